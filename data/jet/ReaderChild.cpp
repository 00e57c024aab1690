#include "ReaderChild.h"

#include "AppError.h"
#include "Bytes.h"
#include "ColumnTypes.h"
#include "FirstPage.h"
#include "Frames.h"
#include "LibMdb.h"
#include "Messages.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include <iconv.h>
#include <unistd.h>

namespace {

using namespace Jet::detail;

// The codes the importer reads the reader's columns by are libmdb's.
static_assert(JetType::Bool == MDB_BOOL && JetType::Byte == MDB_BYTE && JetType::Int == MDB_INT
              && JetType::LongInt == MDB_LONGINT && JetType::Money == MDB_MONEY && JetType::Float == MDB_FLOAT
              && JetType::Double == MDB_DOUBLE && JetType::DateTime == MDB_DATETIME && JetType::Binary == MDB_BINARY
              && JetType::Text == MDB_TEXT && JetType::Ole == MDB_OLE && JetType::Memo == MDB_MEMO
              && JetType::RepId == MDB_REPID && JetType::Numeric == MDB_NUMERIC);

// Object names as Access compares them: letter case aside in ASCII only.
bool sameAsciiName(const char* a, const char* b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    for (; *a && *b; ++a, ++b)
        if (lower(*a) != lower(*b))
            return false;
    return *a == *b;
}

// The reader process: libmdb over the open handle, nothing of Qt. It writes frames to `fd`
// and ends with _exit; any crash of libmdb ends only this process.
class ReaderChild {
public:
    ReaderChild(MdbHandle* mdb, qint64 pageCount, int fd) : m_mdb(mdb), m_pageCount(pageCount), m_fd(fd) {}

    [[noreturn]] void run(const std::vector<std::string>& names)
    {
        readCatalog();
        std::vector<MdbTableDef*> tables;
        for (const std::string& name : names)
            tables.push_back(describe(name));
        flush();
        for (MdbTableDef* table : tables)
            if (table)
                sendRows(table);
        send(DoneFrame, std::string());
        flush();
        _exit(0);
    }

private:
    // The user tables listed in MSysObjects. Read here rather than by mdb_read_catalog, which
    // also parses every object's properties and runs in circles over damaged ones.
    void readCatalog()
    {
        MdbCatalogEntry& objects = m_objects;
        objects.mdb = m_mdb;
        std::strcpy(objects.object_name, "MSysObjects");
        objects.object_type = MDB_TABLE;
        objects.table_pg = catalogPage;
        MdbTableDef* table = definition(&objects);
        const size_t size = m_mdb->bind_size;
        std::vector<char> name(size), type(size), id(size), flags(size);
        if (libmdb().bind_column_by_name(table, const_cast<gchar*>("Name"), name.data(), nullptr) < 0
            || libmdb().bind_column_by_name(table, const_cast<gchar*>("Type"), type.data(), nullptr) < 0
            || libmdb().bind_column_by_name(table, const_cast<gchar*>("Id"), id.data(), nullptr) < 0
            || libmdb().bind_column_by_name(table, const_cast<gchar*>("Flags"), flags.data(), nullptr) < 0)
            fail("its catalog cannot be read");
        libmdb().rewind_table(table);
        unsigned rows = 0;
        while (libmdb().fetch_row(table)) {
            ++rows;
            const long objectFlags = std::strtol(flags.data(), nullptr, 10);
            if (std::atoi(type.data()) != 1 || (objectFlags & 0x80000002))
                continue;   // not a local table, or a system one
            auto entry = std::make_unique<MdbCatalogEntry>();
            std::memset(entry.get(), 0, sizeof(MdbCatalogEntry));
            entry->mdb = m_mdb;
            qstrncpy(entry->object_name, name.data(), sizeof(entry->object_name));
            entry->object_type = MDB_TABLE;
            entry->table_pg = std::strtoul(id.data(), nullptr, 10) & 0x00ffffff;
            entry->flags = int(objectFlags);
            m_catalog.push_back(std::move(entry));
        }
        if (rows != table->num_rows)
            fail("its catalog is damaged");
    }

    // A table's definition and columns, checked first: libmdb trusts the definition page's
    // counts, and a damaged one would run it off its buffers.
    MdbTableDef* definition(MdbCatalogEntry* entry)
    {
        const std::string what = std::string("the definition of table '") + entry->object_name + "'";
        if (!isTableDefinition(entry->table_pg))
            fail(what + " is missing");
        const int columns = le16(m_mdb->pg_buf + m_mdb->fmt->tab_num_cols_offset);
        const quint32 indexes = le32(m_mdb->pg_buf + m_mdb->fmt->tab_num_ridxs_offset);
        if (columns > MDB_MAX_COLS || indexes > 1000)
            fail(what + " is unreadable");
        MdbTableDef* table = libmdb().read_table(entry);
        if (!table || !libmdb().read_columns(table) || table->num_cols > MDB_MAX_COLS)
            fail(what + " is unreadable");
        return table;
    }

    [[noreturn]] void fail(const std::string& why)
    {
        send(ErrorFrame, why);
        flush();
        _exit(1);
    }

    bool isTableDefinition(unsigned long page)
    {
        return page < static_cast<unsigned long>(m_pageCount) && libmdb().read_pg(m_mdb, page) == m_mdb->fmt->pg_size
               && m_mdb->pg_buf[0] == MDB_PAGE_TABLE;
    }

    MdbTableDef* describe(const std::string& name)
    {
        MdbCatalogEntry* entry = nullptr;
        for (const auto& e : m_catalog)
            if (sameAsciiName(e->object_name, name.c_str()))
                entry = e.get();
        std::string info;
        if (!entry) {
            put8(info, 0);
            send(TableFrame, info);
            return nullptr;
        }
        MdbTableDef* table = definition(entry);
        put8(info, 1);
        put32(info, table->num_rows);
        put16(info, table->num_cols);
        for (unsigned i = 0; i < table->num_cols; ++i) {
            auto* c = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
            putBytes(info, c->name, strnlen(c->name, sizeof(c->name)));
            put8(info, unsigned(c->col_type));
            put16(info, unsigned(c->col_size));
            put8(info, c->is_long_auto ? 1 : 0);
            put8(info, unsigned(c->col_scale));
        }
        send(TableFrame, info);
        return table;
    }

    void sendRows(MdbTableDef* table)
    {
        std::vector<MdbField> fields(MDB_MAX_COLS);
        std::vector<const MdbField*> byColumn(table->num_cols);
        quint32 count = 0;
        const int pageSize = int(m_mdb->fmt->pg_size);
        libmdb().rewind_table(table);
        while (libmdb().fetch_row(table)) {
            int start = 0;
            size_t size = 0;
            if (libmdb().find_row(m_mdb, int(table->cur_row) - 1, &start, &size) != 0)
                fail("a row of table '" + std::string(table->name) + "' cannot be found");
            start &= 0x1fff;
            const int cracked = libmdb().crack_row(table, start, size, fields.data());
            if (cracked < 0 || unsigned(cracked) < table->num_cols)
                fail("a row of table '" + std::string(table->name) + "' is unreadable");
            std::fill(byColumn.begin(), byColumn.end(), nullptr);
            for (unsigned i = 0; i < table->num_cols; ++i)
                if (fields[i].colnum >= 0 && unsigned(fields[i].colnum) < table->num_cols)
                    byColumn[fields[i].colnum] = &fields[i];
            std::string row;
            for (unsigned i = 0; i < table->num_cols; ++i) {
                auto* c = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
                const MdbField* f = byColumn[i];
                if (!f)
                    fail("a row of table '" + std::string(table->name) + "' lacks a column");
                if (c->col_type == MDB_BOOL) {
                    // A yes/no value is its null bit.
                    put8(row, 1);
                    const unsigned char yes = f->is_null ? 0 : 1;
                    putBytes(row, &yes, 1);
                    continue;
                }
                if (f->is_null) {
                    put8(row, 0);
                    continue;
                }
                if (f->start < 0 || f->siz < 0 || f->start + f->siz > pageSize)
                    fail("a value of table '" + std::string(table->name) + "' lies outside its page");
                put8(row, 1);
                const unsigned char* value = m_mdb->pg_buf + f->start;
                if (c->col_type == MDB_MEMO || c->col_type == MDB_OLE) {
                    const std::string bytes = longValue(value, f->siz, table->name);
                    putBytes(row, bytes.data(), bytes.size());
                } else {
                    putBytes(row, value, size_t(f->siz));
                }
            }
            send(RowFrame, row);
            ++count;
        }
        std::string end;
        put32(end, count);
        send(EndFrame, end);
    }

    // A memo or OLE value: inline in the row, or in one or a chain of long-value rows.
    std::string longValue(const unsigned char* field, int size, const char* table)
    {
        const std::string where = std::string("a memo of table '") + table + "'";
        if (size < MDB_MEMO_OVERHEAD)
            fail(where + " is cut short");
        unsigned char head[MDB_MEMO_OVERHEAD];
        std::memcpy(head, field, MDB_MEMO_OVERHEAD);
        const quint32 word = le32(head);
        const size_t length = word & 0x3fffffff;
        const quint32 flags = word & 0xc0000000;
        std::string out;
        if (flags == 0x80000000) {
            if (length > size_t(size - MDB_MEMO_OVERHEAD))
                fail(where + " is cut short");
            out.assign(reinterpret_cast<const char*>(field + MDB_MEMO_OVERHEAD), length);
            return out;
        }
        if (flags != 0x40000000 && flags != 0)
            fail(where + " has an unknown form");
        gint32 pageRow = gint32(le32(head + 4));
        const bool chained = flags == 0;
        out.reserve(length);
        while (out.size() < length) {
            if (pageRow == 0)
                fail(where + " ends early");
            const unsigned char* row = nullptr;
            size_t rowSize = 0;
            lookUpRow(pageRow, &row, &rowSize, where);
            if (chained) {
                if (rowSize <= 4)
                    fail(where + " has an empty part");
                pageRow = gint32(le32(row));
                row += 4;
                rowSize -= 4;
            } else if (rowSize < length) {
                fail(where + " is cut short");
            }
            out.append(reinterpret_cast<const char*>(row), std::min(rowSize, length - out.size()));
        }
        return out;
    }

    void lookUpRow(gint32 pageRow, const unsigned char** row, size_t* size, const std::string& where)
    {
        const quint32 page = quint32(pageRow) >> 8;
        if (page == 0 || page >= quint64(m_pageCount))
            fail(where + " points past the end of the file");
        void* buffer = nullptr;
        int start = 0;
        if (libmdb().find_pg_row(m_mdb, pageRow, &buffer, &start, size) != 0)
            fail(where + " points to a missing row");
        const auto* page_ = static_cast<const unsigned char*>(buffer);
        if (page_[0] != MDB_PAGE_DATA || start < 0 || size_t(start) + *size > size_t(m_mdb->fmt->pg_size))
            fail(where + " points to a damaged page");
        *row = page_ + start;
    }

    void send(Kind kind, const std::string& payload)
    {
        put8(m_out, kind);
        put32(m_out, quint32(payload.size()));
        m_out += payload;
        if (m_out.size() > (1u << 16))
            flush();
    }

    void flush()
    {
        size_t done = 0;
        while (done < m_out.size()) {
            const ssize_t n = ::write(m_fd, m_out.data() + done, m_out.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                _exit(3);   // the importer stopped listening
            done += size_t(n);
        }
        m_out.clear();
    }

    MdbHandle* m_mdb;
    qint64 m_pageCount;
    int m_fd;
    std::string m_out;
    MdbCatalogEntry m_objects = {};
    std::vector<std::unique_ptr<MdbCatalogEntry>> m_catalog;
};

}   // namespace

Jet::detail::MdbFile::MdbFile(const QString& path, const QByteArray& iconvName)
{
    MdbHandle* mdb = libmdb().open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    if (!mdb)
        throw AppError::engine(unrecognized(path));
    // Names come through libmdb's own conversion: make that UTF-8 from the file's text.
    libmdb().iconv_close(mdb);
    mdb->iconv_in = iconv_open("UTF-8", iconvName.constData());
    mdb->iconv_out = iconv_open(iconvName.constData(), "UTF-8");
    m_mdb = mdb;
}

Jet::detail::MdbFile::~MdbFile()
{
    libmdb().close(static_cast<MdbHandle*>(m_mdb));
}

void Jet::detail::MdbFile::runReader(qint64 pageCount, int fd, const std::vector<std::string>& names) const
{
    ReaderChild(static_cast<MdbHandle*>(m_mdb), pageCount, fd).run(names);
}
