#include "JetFile.h"
#include "JetFileReader.h"
#include "LibraryCalls.h"

#include "AppError.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// mdbtools.h includes glib inside its extern "C" block, where glib's C++ parts do not
// compile; included first, glib's own guards keep it out of there.
#include <glib.h>
#include <iconv.h>
#include <mdbtools.h>

namespace {

// libmdb's calls, looked up when an Access file is first opened (see LibraryCalls): most
// starts never read one. Looked up before the reader's child process is forked, which uses them.
struct LibMdb {
    // Each pointer takes its type from the header's declaration. decltype does not evaluate its
    // operand, so this creates no link-time reference to libmdb.
    decltype(&::mdb_bind_column_by_name) bind_column_by_name = nullptr;
    decltype(&::mdb_rewind_table) rewind_table = nullptr;
    decltype(&::mdb_fetch_row) fetch_row = nullptr;
    decltype(&::mdb_read_table) read_table = nullptr;
    decltype(&::mdb_read_pg) read_pg = nullptr;
    decltype(&::mdb_read_columns) read_columns = nullptr;
    decltype(&::mdb_open) open = nullptr;
    decltype(&::mdb_iconv_close) iconv_close = nullptr;
    decltype(&::mdb_find_row) find_row = nullptr;
    decltype(&::mdb_find_pg_row) find_pg_row = nullptr;
    decltype(&::mdb_crack_row) crack_row = nullptr;
    decltype(&::mdb_close) close = nullptr;
    bool complete = false;
};

const LibMdb& libmdb()
{
    // The lookup runs once, at the first call. An incomplete result is kept as well, so later
    // calls throw again without searching a second time.
    static const LibMdb library = [] {
        LibMdb l;
        LibraryCalls mdb(QStringLiteral("mdb"), 3);
        mdb.take(l.bind_column_by_name, "mdb_bind_column_by_name");
        mdb.take(l.rewind_table, "mdb_rewind_table");
        mdb.take(l.fetch_row, "mdb_fetch_row");
        mdb.take(l.read_table, "mdb_read_table");
        mdb.take(l.read_pg, "mdb_read_pg");
        mdb.take(l.read_columns, "mdb_read_columns");
        mdb.take(l.open, "mdb_open");
        mdb.take(l.iconv_close, "mdb_iconv_close");
        mdb.take(l.find_row, "mdb_find_row");
        mdb.take(l.find_pg_row, "mdb_find_pg_row");
        mdb.take(l.crack_row, "mdb_crack_row");
        mdb.take(l.close, "mdb_close");
        l.complete = mdb.complete();
        return l;
    }();
    if (!library.complete)
        throw AppError::engine(QStringLiteral("Access files cannot be read here: libmdb (mdbtools) is not installed."));
    return library;
}

// Object names as Access compares them: letter case aside in ASCII only.
bool sameAsciiName(const char* a, const char* b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    // Stops at the first difference or at the end of the shorter name. The last comparison holds
    // only when both ended together, so "il" and "ilce" differ. Bytes outside A-Z must match
    // exactly.
    for (; *a && *b; ++a, ++b)
        if (lower(*a) != lower(*b))
            return false;
    return *a == *b;
}

} // namespace


using Jet::detail::SourceColumn;
using Jet::detail::SourceTable;

namespace {

// ---------------------------------------------------------------------------------------
// Messages

QString unrecognized(const QString& path)
{
    return QStringLiteral("Unrecognized database format '%1'.").arg(path);
}

QString accdb(const QString& path)
{
    return QStringLiteral("The file '%1' is an Access 2007 or later (ACCDB) database, which cannot be read here: "
                          "open it in Access and save it as an Access 2000 database (.mdb).").arg(path);
}

QString damaged(const QString& path, const QString& why)
{
    return QStringLiteral("The Jet file '%1' is damaged or truncated: %2.").arg(path, why);
}

// Bytes are joined by shifts, so the result depends neither on the machine's byte order nor on
// alignment: 34 12 gives 0x1234.
quint16 le16(const unsigned char* p) { return quint16(p[0] | (p[1] << 8)); }
quint32 le32(const unsigned char* p) { return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24); }
quint64 le64(const unsigned char* p) { return quint64(le32(p)) | (quint64(le32(p + 4)) << 32); }

float leFloat(const unsigned char* p)
{
    const quint32 bits = le32(p);
    float f;
    // memcpy carries the bit pattern over without breaking the language's aliasing rules.
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

double leDouble(const unsigned char* p)
{
    const quint64 bits = le64(p);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// ---------------------------------------------------------------------------------------
// Text

// Jet 4 keeps text as UTF-16, often "compressed": after FF FE, runs of one byte per
// character (Latin-1) and of two, switched by a zero byte. Jet 3 keeps it in a code page.
class TextCodec {
public:
    // Unicode text needs no converter, so m_iconv keeps the -1 that the destructor tests for. When
    // iconv_open fails, the throw leaves an unfinished object, whose destructor does not run.
    TextCodec(bool unicode, int codePage) : m_unicode(unicode), m_codePage(codePage)
    {
        if (unicode)
            return;
        m_iconv = iconv_open("UTF-16LE", iconvName().constData());
        if (m_iconv == iconv_t(-1))
            throw AppError(QStringLiteral("The code page %1 of the Jet file is not known here.").arg(codePage));
    }
    ~TextCodec()
    {
        if (m_iconv != iconv_t(-1))
            iconv_close(m_iconv);
    }
    // A copy would close the same iconv handle a second time.
    TextCodec(const TextCodec&) = delete;
    TextCodec& operator=(const TextCodec&) = delete;

    // libmdb's names for a code page: ours, so column names come out as UTF-8.
    QByteArray iconvName() const
    {
        return m_unicode ? QByteArray("UCS-2LE") : QByteArray("CP") + QByteArray::number(m_codePage);
    }

    QString decode(const unsigned char* data, int size) const
    {
        const QString text = m_unicode ? decodeUnicode(data, size) : decodeCodePage(data, size);
        // Empty, not null: a zero-length text is a value of its own.
        return text.isNull() ? QStringLiteral("") : text;
    }

private:
    static QString decodeUnicode(const unsigned char* data, int size)
    {
        QString text;
        if (size >= 2 && data[0] == 0xff && data[1] == 0xfe) {
            text.reserve(size);
            // Text after the mark starts in one-byte mode. FF FE 41 42 00 31 01 00 43 gives 'A'
            // and 'B', the zero switches to two bytes, 31 01 gives U+0131, the next zero switches
            // back and 43 gives 'C'.
            bool compressed = true;
            for (int i = 2; i < size;) {
                if (data[i] == 0) {
                    compressed = !compressed;
                    ++i;
                } else if (compressed) {
                    text += QChar(data[i]);
                    ++i;
                } else if (i + 1 < size) {
                    text += QChar(le16(data + i));
                    i += 2;
                } else {
                    // A single byte left over in two-byte mode is no character and is dropped.
                    break;
                }
            }
            return text;
        }
        // Without the mark this is plain UTF-16LE; the division leaves out an odd last byte.
        text.resize(size / 2);
        for (int i = 0; i < size / 2; ++i)
            text[i] = QChar(le16(data + 2 * i));
        return text;
    }

    QString decodeCodePage(const unsigned char* data, int size) const
    {
        // A replacement character takes two bytes, so even text made up of undefined bytes fits:
        // 10 of them need 20 of the 44 bytes allotted.
        QByteArray out(size * 4 + 4, Qt::Uninitialized);
        char* in = const_cast<char*>(reinterpret_cast<const char*>(data));
        size_t inLeft = size_t(size);
        char* o = out.data();
        size_t outLeft = size_t(out.size());
        // Null arguments put the shared converter back into its initial state, since an earlier
        // text may have left it in the middle of a sequence.
        iconv(m_iconv, nullptr, nullptr, nullptr, nullptr);
        while (inLeft > 0) {
            // Success means all input was converted. On EILSEQ or EINVAL iconv leaves `in` at the
            // offending byte, so the loop can replace that byte and go on behind it.
            if (iconv(m_iconv, &in, &inLeft, &o, &outLeft) != size_t(-1))
                break;
            if (errno != EILSEQ && errno != EINVAL)
                break;
            // A byte the code page does not define: shown as U+FFFD rather than dropped.
            ++in;
            --inLeft;
            if (outLeft >= 2) {
                *o++ = char(0xfd);
                *o++ = char(0xff);
                outLeft -= 2;
            }
        }
        const int bytes = int(o - out.data());
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(out.constData()), bytes / 2);
    }

    bool m_unicode;
    int m_codePage;
    iconv_t m_iconv = iconv_t(-1);
};

// ---------------------------------------------------------------------------------------
// The first page

constexpr int jet3PageSize = 2048;
constexpr int jet4PageSize = 4096;
// Offsets count from the start of the page. The masked stretch runs to 0x98 for Jet 4 (128 bytes)
// and to 0x96 for Jet 3 (126 bytes), so code page, password and creation date all lie inside it
// and can be read only after unmaskHeader().
constexpr int maskedStart = 0x18;
constexpr int passwordOffset = 0x42;
constexpr int creationDateOffset = 0x72;
constexpr int catalogPage = 2;    // the table definition of MSysObjects

// Jet masks the start of its first page with RC4 under a fixed key.
void unmaskHeader(unsigned char* data, int size)
{
    const unsigned char key[4] = {0xc7, 0xda, 0x39, 0x6b};
    unsigned char s[256];
    for (int i = 0; i < 256; ++i)
        s[i] = static_cast<unsigned char>(i);
    // The key shuffles the table, then each data byte is XORed with the next byte of the key
    // stream. XOR undoes itself, so a second run over the same page would mask it again.
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + key[i % 4]) & 0xff;
        std::swap(s[i], s[j]);
    }
    for (int n = 0, i = 0, j = 0; n < size; ++n) {
        i = (i + 1) & 0xff;
        j = (j + s[i]) & 0xff;
        std::swap(s[i], s[j]);
        data[n] ^= s[(s[i] + s[j]) & 0xff];
    }
}

// The first page names the engine ("Standard Jet DB" or, from Access 2007 on, "Standard ACE DB")
// and its version: 0 Jet 3, 1 Jet 4, 2 and later ACE.
constexpr int versionOffset = 0x14;
const QByteArray fileStart = QByteArray("\x00\x01\x00\x00", 4);

bool startsLikeJet(const QByteArray& head)
{
    static const QByteArray magic = fileStart + QByteArray("Standard Jet DB", 16);
    return head.size() > versionOffset && head.startsWith(magic)
           && (head[versionOffset] == 0 || head[versionOffset] == 1);
}

bool startsLikeAccdb(const QByteArray& head)
{
    static const QByteArray jet = fileStart + QByteArray("Standard Jet DB", 16);
    static const QByteArray ace = fileStart + QByteArray("Standard ACE DB", 16);
    return head.size() > versionOffset
           && (head.startsWith(ace) || (head.startsWith(jet) && uchar(head[versionOffset]) >= 2));
}

struct Header {
    bool jet4 = false;
    int pageSize = 0;
    qint64 pageCount = 0;
    int codePage = 0;             // what the file states; 0 when nothing
    QByteArray password;          // as stored: UTF-16LE (Jet 4) or code page bytes (Jet 3)
};

Header readHeader(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        throw AppError::engine(QStringLiteral("Could not find file '%1'.").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        throw AppError::engine(QStringLiteral("Could not open '%1': %2").arg(path, file.errorString()));
    const QByteArray head = file.read(jet4PageSize);
    if (startsLikeAccdb(head))
        throw AppError::engine(accdb(path));
    if (!startsLikeJet(head))
        throw AppError::engine(unrecognized(path));
    Header h;
    h.jet4 = head[versionOffset] == 1;
    h.pageSize = h.jet4 ? jet4PageSize : jet3PageSize;
    // Bytes after the last whole page are no part of the database (some copies carry a few);
    // a page cut off there is missing, and refused as such where the file needs it.
    h.pageCount = file.size() / h.pageSize;
    if (h.pageCount <= catalogPage)
        throw AppError::engine(damaged(path, QStringLiteral("it ends before its catalog")));

    QByteArray page = head.left(h.pageSize);
    auto* p = reinterpret_cast<unsigned char*>(page.data());
    unmaskHeader(p + maskedStart, h.jet4 ? 128 : 126);
    h.codePage = le16(p + 0x3c);
    if (h.jet4) {
        // Access 2000 and later mask the password once more with the creation date's days.
        const double created = leDouble(p + creationDateOffset);
        const qint32 days = (created > INT_MIN && created < INT_MAX) ? qint32(created) : 0;
        unsigned char mask[4];
        for (int i = 0; i < 4; ++i)
            mask[i] = static_cast<unsigned char>(quint32(days) >> (8 * i));
        for (int i = 0; i < 40; ++i)
            p[passwordOffset + i] ^= mask[i % 4];
        h.password = page.mid(passwordOffset, 40);
    } else {
        h.password = page.mid(passwordOffset, 20);
    }
    return h;
}

// The text ends at the first zero character or at the end of the field: a pair of zero bytes at an
// even offset for Jet 4, one zero byte for Jet 3. A field that starts with zero gives a null
// string, which Source takes to mean that the file has no password.
QString storedPassword(const Header& h, const TextCodec& codec)
{
    const auto* p = reinterpret_cast<const unsigned char*>(h.password.constData());
    int length = 0;
    if (h.jet4) {
        while (length + 1 < h.password.size() && (p[length] || p[length + 1]))
            length += 2;
    } else {
        while (length < h.password.size() && p[length])
            ++length;
    }
    return length == 0 ? QString() : codec.decode(p, length);
}

// ---------------------------------------------------------------------------------------
// What the reader process sends: frames of a kind byte, a 32-bit length and the payload.

enum Kind : unsigned char { TableFrame = 1, RowFrame, EndFrame, DoneFrame, ErrorFrame };

// Numbers are written lowest byte first, the order le16() and le32() expect on the other side:
// put32 of 0x12345678 appends 78 56 34 12.
void put8(std::string& s, unsigned v) { s.push_back(char(v & 0xff)); }
void put16(std::string& s, unsigned v) { put8(s, v); put8(s, v >> 8); }
void put32(std::string& s, quint32 v) { put16(s, v & 0xffff); put16(s, v >> 16); }
void putBytes(std::string& s, const void* data, size_t size)
{
    // The length goes in front of the bytes, so the receiver knows how many to take.
    put32(s, quint32(size));
    s.append(static_cast<const char*>(data), size);
}

// ---------------------------------------------------------------------------------------
// The reader process: libmdb over the open handle, nothing of Qt. It writes frames to `fd`
// and ends with _exit; any crash of libmdb ends only this process.

class ReaderChild {
public:
    ReaderChild(MdbHandle* mdb, qint64 pageCount, int fd) : m_mdb(mdb), m_pageCount(pageCount), m_fd(fd) {}

    [[noreturn]] void run(const std::vector<std::string>& names)
    {
        readCatalog();
        // All tables are described before any row is sent, so the importer knows every column
        // before data arrives. A name that was not found leaves a null pointer and gets neither
        // rows nor an EndFrame.
        std::vector<MdbTableDef*> tables;
        for (const std::string& name : names)
            tables.push_back(describe(name));
        flush();
        for (MdbTableDef* table : tables)
            if (table)
                sendRows(table);
        send(DoneFrame, std::string());
        flush();
        // _exit skips static destructors and the flushing of stdio buffers, both of which the
        // child merely inherited from its parent.
        _exit(0);
    }

private:
    // The user tables listed in MSysObjects. Read here rather than by mdb_read_catalog, which
    // also parses every object's properties and runs in circles over damaged ones.
    void readCatalog()
    {
        // The catalog cannot be looked up in itself, so its entry is made by hand with its fixed
        // page number. Being a member, it stays in place for as long as the table made from it is
        // used.
        MdbCatalogEntry& objects = m_objects;
        objects.mdb = m_mdb;
        std::strcpy(objects.object_name, "MSysObjects");
        objects.object_type = MDB_TABLE;
        objects.table_pg = catalogPage;
        MdbTableDef* table = definition(&objects);
        // libmdb writes bound values as text, at most bind_size bytes each; the numbers are parsed
        // back from that text below.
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
            // The flags may come as a negative number. -2147483648 keeps the bit 0x80000000 when
            // it is widened to long, so the mask in the next test still finds it.
            const long objectFlags = std::strtol(flags.data(), nullptr, 10);
            if (std::atoi(type.data()) != 1 || (objectFlags & 0x80000002))
                continue;   // not a local table, or a system one
            auto entry = std::make_unique<MdbCatalogEntry>();
            std::memset(entry.get(), 0, sizeof(MdbCatalogEntry));
            entry->mdb = m_mdb;
            // qstrncpy cuts the name to the array and ends it with a zero.
            qstrncpy(entry->object_name, name.data(), sizeof(entry->object_name));
            entry->object_type = MDB_TABLE;
            // The low 24 bits of an object's id are the page number of its table definition.
            entry->table_pg = std::strtoul(id.data(), nullptr, 10) & 0x00ffffff;
            entry->flags = int(objectFlags);
            // Entries are held by pointer, so their addresses stay the same when the vector grows;
            // table definitions are made from those addresses.
            m_catalog.push_back(std::move(entry));
        }
        // fetch_row gives the same answer at the end of the rows and at a page it cannot use, so
        // the count is what shows whether the catalog was read whole.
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
        // isTableDefinition() has left the definition page in pg_buf, where these counts are read.
        // No other page may be loaded in between.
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
        // The message travels as an ErrorFrame, which frame() raises as an exception in the
        // importer. Frames already waiting go out ahead of it, so the order is kept.
        send(ErrorFrame, why);
        flush();
        _exit(1);
    }

    bool isTableDefinition(unsigned long page)
    {
        // The page number is tested before anything is read, and a page that comes back short
        // counts as no definition.
        return page < static_cast<unsigned long>(m_pageCount) && libmdb().read_pg(m_mdb, page) == m_mdb->fmt->pg_size
               && m_mdb->pg_buf[0] == MDB_PAGE_TABLE;
    }

    MdbTableDef* describe(const std::string& name)
    {
        MdbCatalogEntry* entry = nullptr;
        // The loop does not stop at a match, so among names that differ only in ASCII case the
        // last catalog entry is taken.
        for (const auto& e : m_catalog)
            if (sameAsciiName(e->object_name, name.c_str()))
                entry = e.get();
        std::string info;
        if (!entry) {
            // This zero byte is the whole payload; nextTable() reads it as "not found" and expects
            // nothing behind it.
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
            // strnlen keeps to the array even if the name fills it without a closing zero.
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
        // Sized for libmdb's largest number of columns; definition() has already refused tables
        // with more.
        std::vector<MdbField> fields(MDB_MAX_COLS);
        std::vector<const MdbField*> byColumn(table->num_cols);
        quint32 count = 0;
        const int pageSize = int(m_mdb->fmt->pg_size);
        libmdb().rewind_table(table);
        while (libmdb().fetch_row(table)) {
            int start = 0;
            size_t size = 0;
            // fetch_row has moved cur_row past the row it found, hence the minus one.
            if (libmdb().find_row(m_mdb, int(table->cur_row) - 1, &start, &size) != 0)
                fail("a row of table '" + std::string(table->name) + "' cannot be found");
            // The upper bits of a row's offset are flags and the lower 13 its place in the page:
            // 0x4F80 becomes 0x0F80.
            start &= 0x1fff;
            const int cracked = libmdb().crack_row(table, start, size, fields.data());
            if (cracked < 0 || unsigned(cracked) < table->num_cols)
                fail("a row of table '" + std::string(table->name) + "' is unreadable");
            // crack_row need not list the values in the order of the table's columns. They are put
            // in place by colnum, because nextRow() matches values to columns by position alone. A
            // column without a value stays null here and is reported below.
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
                // A null is a single zero byte with no length after it; any other value is a one,
                // its length and its bytes.
                if (f->is_null) {
                    put8(row, 0);
                    continue;
                }
                // Position and size come from the file. On a 4096-byte page a value of 120 bytes
                // at 4000 would end at 4120, so it is refused before the copy.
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
        // nextRow() compares this count with the one from the table's definition, so rows lost on
        // the way become an error, not a shorter table.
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
        // The head is copied out before lookUpRow() goes on to load other pages.
        std::memcpy(head, field, MDB_MEMO_OVERHEAD);
        const quint32 word = le32(head);
        // One word holds both the form, in its top two bits, and the length, in the other 30.
        // 0x80000005 means five bytes right behind the head, 0x40000005 five bytes in one row
        // elsewhere, and 0x00000005 five bytes spread over a chain of rows.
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
            // A zero pointer ends a chain. Reaching it while bytes are still owed means the value
            // is incomplete.
            if (pageRow == 0)
                fail(where + " ends early");
            const unsigned char* row = nullptr;
            size_t rowSize = 0;
            lookUpRow(pageRow, &row, &rowSize, where);
            if (chained) {
                // A chained row begins with four bytes that point to the next one. Refusing rows
                // with nothing behind them makes each pass add at least one byte, so the loop ends
                // even when damaged pointers form a circle.
                if (rowSize <= 4)
                    fail(where + " has an empty part");
                pageRow = gint32(le32(row));
                row += 4;
                rowSize -= 4;
            } else if (rowSize < length) {
                fail(where + " is cut short");
            }
            // The last row may hold more than is needed. For a length of 5000 and chained rows of
            // 2004, 2004 and 1500 bytes, the parts added are 2000, 2000 and 1000.
            out.append(reinterpret_cast<const char*>(row), std::min(rowSize, length - out.size()));
        }
        return out;
    }

    void lookUpRow(gint32 pageRow, const unsigned char** row, size_t* size, const std::string& where)
    {
        // The upper 24 bits are the page and the lowest 8 the row: 0x00012305 is row 5 on page
        // 0x123. The unsigned cast keeps a set top bit from spreading in the shift.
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
        // Frames gather in m_out and go out together once more than 64 KiB wait, which saves write
        // calls. What is left at the end goes out through the explicit flush in run() or fail().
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
            // A pipe may take only part of the data, so the loop goes on from what was written,
            // and a call interrupted by a signal is repeated.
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

// ---------------------------------------------------------------------------------------
// The importer's side of the reader process.

FieldType fieldTypeOf(int jetType, bool autoNumber)
{
    // autoNumber counts only for long integers. A Jet byte runs from 0 to 255 and so needs the
    // 16-bit type. MDB_REPID has no case and becomes Unknown, while decodeValue() still turns its
    // value into a QUuid.
    switch (jetType) {
    case MDB_BOOL: return FieldType::Boolean;
    case MDB_BYTE:
    case MDB_INT: return FieldType::SmallInt;
    case MDB_LONGINT: return autoNumber ? FieldType::AutoInc : FieldType::Integer;
    case MDB_MONEY:
    case MDB_NUMERIC: return FieldType::Bcd;
    case MDB_FLOAT:
    case MDB_DOUBLE: return FieldType::Float;
    case MDB_DATETIME: return FieldType::DateTime;
    case MDB_BINARY:
    case MDB_OLE: return FieldType::Blob;
    case MDB_TEXT: return FieldType::WideString;   // the Jet provider hands all text over as Unicode
    case MDB_MEMO: return FieldType::WideMemo;
    default: return FieldType::Unknown;
    }
}

// Days since 1899-12-30; the fraction is the time of day, also before that day.
QDateTime fromOleDate(double value)
{
    // The fraction counts forward from midnight even for negative values: -1.25 splits into day -1
    // and 0.25, which is 1899-12-29 06:00.
    const double days = std::trunc(value);
    qint64 ms = qint64(std::llround(std::fabs(value - days) * 86400000.0));
    QDate date = QDate(1899, 12, 30).addDays(qint64(days));
    // Rounding can reach a full day, which QTime cannot hold: 1.999999999999 gives 86400000 ms and
    // becomes midnight of the next day. For negative values the next whole number lies a day
    // earlier, hence the -1.
    if (ms >= 86400000) {
        ms -= 86400000;
        date = date.addDays(value < 0 ? -1 : 1);
    }
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(ms)), Qt::UTC);
}

// A Jet 4 decimal: a sign byte, then a 96-bit magnitude as four 32-bit words, highest first.
QString decimalText(const unsigned char* p, int scale)
{
    // The 128-bit integer takes all four words, and the result stays text because a double would
    // round long numbers.
    unsigned __int128 magnitude = 0;
    for (int word = 0; word < 4; ++word)
        magnitude = (magnitude << 32) | le32(p + 1 + 4 * word);
    QString digits;
    // Tested at the end, so that zero still gives one digit.
    do {
        digits.prepend(QChar(u'0' + int(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude != 0);
    if (scale > 0) {
        // Pads until a digit stands before the point: magnitude 5 with scale 2 grows to "005" and
        // becomes "0.05".
        while (digits.size() <= scale)
            digits.prepend(QLatin1Char('0'));
        digits.insert(digits.size() - scale, QLatin1Char('.'));
    }
    return (p[0] & 0x80) ? QLatin1Char('-') + digits : digits;
}

// The bytes a value of a fixed-size type needs; 0 for the others.
int fixedSize(int jetType)
{
    switch (jetType) {
    case MDB_BOOL:
    case MDB_BYTE: return 1;
    case MDB_INT: return 2;
    case MDB_LONGINT:
    case MDB_FLOAT: return 4;
    case MDB_MONEY:
    case MDB_DOUBLE:
    case MDB_DATETIME: return 8;
    case MDB_REPID: return 16;
    case MDB_NUMERIC: return 17;
    default: return 0;
    }
}

// One value as the reader sent it; false when it is too short for its type.
bool decodeValue(const SourceColumn& c, const unsigned char* p, int n, const TextCodec& codec, QVariant* value)
{
    // Makes sure that the fixed-size reads below stay within the n bytes received. Types of
    // variable size need 0 bytes, so an empty text passes.
    if (n < fixedSize(c.jetType))
        return false;
    switch (c.jetType) {
    case MDB_BOOL: *value = p[0] != 0; break;
    case MDB_BYTE: *value = int(p[0]); break;
    case MDB_INT: *value = int(qint16(le16(p))); break;
    case MDB_LONGINT: *value = int(qint32(le32(p))); break;
    // Currency is stored as a whole number of ten-thousandths: 123400 is 12.34.
    case MDB_MONEY: *value = double(qint64(le64(p))) / 10000.0; break;
    case MDB_FLOAT: *value = double(leFloat(p)); break;
    case MDB_DOUBLE: *value = leDouble(p); break;
    case MDB_DATETIME: *value = fromOleDate(leDouble(p)); break;
    case MDB_TEXT:
    case MDB_MEMO: *value = codec.decode(p, n); break;
    case MDB_NUMERIC: *value = decimalText(p, c.scale); break;
    case MDB_REPID:
        *value = QUuid(le32(p), le16(p + 4), le16(p + 6), p[8], p[9], p[10], p[11], p[12], p[13], p[14], p[15]);
        break;
    // Binary and OLE values, and types without a case of their own, are handed over as raw bytes.
    default: *value = QByteArray(reinterpret_cast<const char*>(p), n); break;
    }
    return true;
}

// An open Jet file: the checked header, the password checked, libmdb's handle.
class Source {
public:
    // The members are built in the order of their declaration, and each needs the one before: the
    // header is read from the path, and the codec is chosen from the header. The caller's code
    // page counts only when the file states none.
    Source(const QString& path, const QString& password, int codePage)
        : m_path(path), m_header(readHeader(path)),
          m_codec(m_header.jet4, m_header.codePage ? m_header.codePage : codePage)
    {
        const QString stored = storedPassword(m_header, m_codec);
        // As the Jet provider checks it: exactly, letter case included; a file without one
        // opens with any.
        if (!stored.isEmpty() && stored != password)
            throw AppError::engine(QStringLiteral("Not a valid password."));
        // Opened in the parent, before Reader forks, so that a failure is an ordinary exception
        // and the child inherits a ready handle.
        m_mdb = libmdb().open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
        if (!m_mdb)
            throw AppError::engine(unrecognized(path));
        // Names come through libmdb's own conversion: make that UTF-8 from the file's text.
        libmdb().iconv_close(m_mdb);
        // Other code depends on this: describe() compares names with the UTF-8 made by
        // toStdString(), and nextTable() reads them with fromUtf8().
        m_mdb->iconv_in = iconv_open("UTF-8", m_codec.iconvName().constData());
        m_mdb->iconv_out = iconv_open(m_codec.iconvName().constData(), "UTF-8");
    }
    ~Source() { libmdb().close(m_mdb); }
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    const QString& path() const { return m_path; }
    const Header& header() const { return m_header; }
    const TextCodec& codec() const { return m_codec; }
    MdbHandle* handle() const { return m_mdb; }

private:
    QString m_path;
    Header m_header;
    TextCodec m_codec;
    MdbHandle* m_mdb = nullptr;
};

// Runs the reader in a child process and hands its tables and rows over as they come.
// While waiting it calls `idle`, which may throw to stop; the child is then ended.
class Reader {
public:
    Reader(const Source& source, const QStringList& tables, std::function<void()> idle = {})
        : m_source(source), m_idle(std::move(idle))
    {
        std::vector<std::string> names;
        for (const QString& t : tables)
            names.push_back(t.toStdString());
        int data[2];
        int messages[2];
        // O_CLOEXEC keeps these ends out of programs started from here; a forked child that does
        // not exec, as below, still has them.
        if (pipe2(data, O_CLOEXEC) != 0)
            throw AppError(QStringLiteral("The Jet file cannot be read: %1").arg(QString::fromLocal8Bit(strerror(errno))));
        if (pipe2(messages, O_CLOEXEC) != 0) {
            ::close(data[0]);
            ::close(data[1]);
            throw AppError(QStringLiteral("The Jet file cannot be read: %1").arg(QString::fromLocal8Bit(strerror(errno))));
        }
        // Output still in the buffers would be copied by fork and could come out a second time,
        // among libmdb's messages.
        fflush(stdout);
        fflush(stderr);
        m_pid = fork();
        if (m_pid == 0) {
            ::close(data[0]);
            ::close(messages[0]);
            // What libmdb prints goes to the importer, which quotes it when the reader fails.
            dup2(messages[1], STDOUT_FILENO);
            dup2(messages[1], STDERR_FILENO);
            limitChild();
            // No exception may leave this block, or the child would unwind through its copies of
            // the parent's objects and carry on as a second importer.
            try {
                ReaderChild(source.handle(), source.header().pageCount, data[1]).run(names);
            } catch (...) {
            }
            _exit(2);
        }
        ::close(data[1]);
        ::close(messages[1]);
        // The parent has given up its copies of the write ends. A read reports the end of the data
        // only when no process holds one any more, and that is how fill() notices that the child
        // is gone.
        m_data = data[0];
        m_messages = messages[0];
        m_quiet.start();
        if (m_pid < 0) {
            closeFds();
            throw AppError(QStringLiteral("The Jet file cannot be read: %1").arg(QString::fromLocal8Bit(strerror(errno))));
        }
    }

    // A damaged file that sends libmdb round in circles, or growing without end, ends the
    // reader, not the program: a limit on its processor time and on its memory.
    static void limitChild()
    {
        // Only processor time counts, so a child that waits for a slow importer to empty the pipe
        // does not use it up.
        const rlimit cpu = {300, 300};
        setrlimit(RLIMIT_CPU, &cpu);
#if !defined(__SANITIZE_ADDRESS__)
        // The address space it has from its parent, and room for its own.
        unsigned long pages = 0;
        if (FILE* statm = fopen("/proc/self/statm", "r")) {
            if (fscanf(statm, "%lu", &pages) != 1)
                pages = 0;
            fclose(statm);
        }
        if (pages > 0) {
            // statm's first number is the size in pages. With 100000 pages of 4096 bytes the limit
            // is 409600000 bytes plus 2 GiB. If the number cannot be read, no memory limit is set.
            const rlim_t bytes = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t(2) << 30);
            const rlimit memory = {bytes, bytes};
            setrlimit(RLIMIT_AS, &memory);
        }
#endif
    }

    ~Reader()
    {
        // finish() and failEnded() set m_pid to -1 once they have collected the child, so no
        // signal goes to a number the system may have given to another process. In all other
        // cases, such as a read given up halfway, the child is ended and collected here.
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        closeFds();
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // Has to be called once for each requested name, in the order given to the constructor, since
    // the frame does not carry the table's name. `name` is only copied into the result.
    SourceTable nextTable(const QString& name)
    {
        const QByteArray payload = frame(TableFrame);
        Cursor c{reinterpret_cast<const unsigned char*>(payload.constData()), int(payload.size()), 0};
        SourceTable t;
        t.name = name;
        t.found = c.u8(this) != 0;
        if (!t.found)
            return t;
        t.rowCount = c.u32(this);
        const int columns = c.u16(this);
        for (int i = 0; i < columns; ++i) {
            // The fields are read in the order and widths in which describe() writes them: name,
            // type, size, auto-number mark, scale. A change on one side needs the same change on
            // the other.
            SourceColumn col;
            const int length = int(c.u32(this));
            col.name = QString::fromUtf8(reinterpret_cast<const char*>(c.take(length, this)), length);
            col.jetType = c.u8(this);
            col.size = c.u16(this);
            col.autoNumber = c.u8(this) != 0;
            col.scale = c.u8(this);
            col.type = fieldTypeOf(col.jetType, col.autoNumber);
            if (col.jetType == MDB_TEXT && m_source.header().jet4)
                col.size /= 2;   // Jet 4 counts text sizes in bytes of UTF-16
            t.columns.append(col);
        }
        return t;
    }

    // The next row of `table` into `values`; false after its last row, when the count sent
    // is checked against the count the table claims.
    bool nextRow(const SourceTable& table, QVector<QVariant>* values)
    {
        char kind = 0;
        const QByteArray payload = frame(0, &kind);
        Cursor c{reinterpret_cast<const unsigned char*>(payload.constData()), int(payload.size()), 0};
        if (kind == EndFrame) {
            const qint64 sent = c.u32(this);
            if (sent != table.rowCount)
                fail(QStringLiteral("table '%1' claims %2 rows, %3 can be read").arg(table.name).arg(table.rowCount).arg(sent));
            return false;
        }
        if (kind != RowFrame)
            fail(QStringLiteral("the reader sent no rows"));
        // Each element is assigned below, so a vector that the caller uses again carries nothing
        // over from the row before.
        values->resize(table.columns.size());
        for (int i = 0; i < table.columns.size(); ++i) {
            if (c.u8(this) == 0) {
                (*values)[i] = QVariant();
                continue;
            }
            const int length = int(c.u32(this));
            const unsigned char* bytes = c.take(length, this);
            if (!decodeValue(table.columns[i], bytes, length, m_source.codec(), &(*values)[i]))
                fail(QStringLiteral("a value of column '%1' in table '%2' is cut short").arg(table.columns[i].name, table.name));
        }
        return true;
    }

    // The reader's last word: it must have finished and ended well.
    void finish()
    {
        // The child sends DoneFrame just before it exits, so the wait is short. Its exit status is
        // checked as well, because it could still crash after the last frame. Rows not yet fetched
        // would make frame() refuse here.
        frame(DoneFrame);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            fail(QStringLiteral("its reader ended badly"));
    }

private:
    struct Cursor {
        const unsigned char* p;
        int size;
        int pos;
        const unsigned char* take(int n, Reader* r)
        {
            if (n < 0 || pos + n > size)
                r->fail(QStringLiteral("its reader sent a broken message"));
            const unsigned char* at = p + pos;
            pos += n;
            return at;
        }
        unsigned u8(Reader* r) { return *take(1, r); }
        unsigned u16(Reader* r) { return le16(take(2, r)); }
        quint32 u32(Reader* r) { return le32(take(4, r)); }
    };

    [[noreturn]] void fail(const QString& why) const { throw AppError::engine(damaged(m_source.path(), why)); }

    // The next frame's payload; `expected` 0 takes any kind and reports it in `kind`.
    QByteArray frame(char expected, char* kind = nullptr)
    {
        fill(5);
        // `head` points into m_buffer, which the next fill() may move or shorten. Kind and length
        // are therefore copied out first, and later accesses start again from m_pos.
        const auto* head = reinterpret_cast<const unsigned char*>(m_buffer.constData() + m_pos);
        const char got = char(head[0]);
        const int length = int(le32(head + 1));
        if (got == ErrorFrame) {
            fill(5 + length);
            fail(QString::fromUtf8(m_buffer.constData() + m_pos + 5, length));
        }
        if ((expected && got != expected) || length < 0)
            fail(QStringLiteral("its reader sent a broken message"));
        fill(5 + length);
        // The payload is a QByteArray of its own, so it stays valid when fill() changes the buffer
        // later.
        QByteArray payload = m_buffer.mid(m_pos + 5, length);
        m_pos += 5 + length;
        if (kind)
            *kind = got;
        return payload;
    }

    // Reads until `bytes` are buffered past the current position.
    void fill(int bytes)
    {
        while (m_buffer.size() - m_pos < bytes) {
            // Consumed bytes are removed only after more than 1 MiB has piled up; doing so for
            // each frame would shift the rest of the buffer every time.
            if (m_pos > (1 << 20)) {
                m_buffer.remove(0, m_pos);
                m_pos = 0;
            }
            pollfd fds[2] = {{m_data, POLLIN, 0}, {m_messages, POLLIN, 0}};
            // poll returns after 250 ms at the latest, so on quiet rounds m_idle gets its turn and
            // the stall is checked. Once the message pipe is closed, only the data pipe is
            // watched.
            const int ready = poll(fds, m_messages >= 0 ? 2 : 1, 250);
            if (ready < 0 && errno != EINTR)
                fail(QString::fromLocal8Bit(strerror(errno)));
            if (ready <= 0) {
                if (m_idle)
                    m_idle();
                // m_quiet starts anew whenever data arrives, so the 20 seconds measure silence,
                // not the whole import. The kill comes first so that the wait in failEnded()
                // returns at once.
                if (m_quiet.elapsed() > stallMs) {
                    kill(m_pid, SIGKILL);
                    failEnded(QStringLiteral("its reader stopped answering"));
                }
                continue;
            }
            // Messages are also read while data flows; a child that filled this pipe would block
            // in its own output and send no more rows.
            if (m_messages >= 0 && (fds[1].revents & (POLLIN | POLLHUP)))
                readMessages();
            if (fds[0].revents & (POLLIN | POLLHUP)) {
                char chunk[1 << 16];
                const ssize_t n = ::read(m_data, chunk, sizeof chunk);
                if (n < 0 && errno == EINTR)
                    continue;
                // More bytes are still expected here, so the end of the data means that the child
                // stopped early.
                if (n <= 0)
                    failEnded();
                m_buffer.append(chunk, int(n));
                m_quiet.start();
            }
        }
    }

    void readMessages()
    {
        char chunk[4096];
        const ssize_t n = ::read(m_messages, chunk, sizeof chunk);
        if (n <= 0) {
            ::close(m_messages);
            // -1 takes the pipe out of the poll above and ends the loop in failEnded().
            m_messages = -1;
            return;
        }
        m_stderr.append(chunk, int(n));
        // Only the tail is kept, as failEnded() quotes just the last line.
        if (m_stderr.size() > 8192)
            m_stderr = m_stderr.right(4096);
    }

    // The reader stopped before it finished: why, in libmdb's words when it left any.
    [[noreturn]] void failEnded(QString why = QString())
    {
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
        // The child has been collected and its end of the pipe is closed, so this loop reaches the
        // end of the messages and does not wait for more.
        while (m_messages >= 0)
            readMessages();
        if (why.isEmpty())
            why = WIFSIGNALED(status)
                      ? QStringLiteral("its reader stopped (%1)").arg(QString::fromLocal8Bit(strsignal(WTERMSIG(status))))
                      : QStringLiteral("its reader stopped");
        const QStringList said = QString::fromLocal8Bit(m_stderr).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (!said.isEmpty())
            why += QStringLiteral("; libmdb said: ") + said.last().trimmed();
        fail(why);
    }

    void closeFds()
    {
        if (m_data >= 0)
            ::close(m_data);
        if (m_messages >= 0)
            ::close(m_messages);
        m_data = m_messages = -1;
    }

    const Source& m_source;
    std::function<void()> m_idle;
    // -1 when there is no child left to collect.
    pid_t m_pid = -1;
    int m_data = -1;
    int m_messages = -1;
    QByteArray m_buffer;
    // Where the unread bytes of m_buffer begin.
    int m_pos = 0;
    QByteArray m_stderr;
    QElapsedTimer m_quiet;   // since the reader last sent something
    static constexpr qint64 stallMs = 20000;
};

} // namespace

int Jet::detail::SourceTable::indexOf(const QString& column) const
{
    // Gives the first match, or -1 when no column has that name. Unlike sameAsciiName(), this
    // ignores letter case beyond ASCII too.
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

struct Jet::detail::TableReader::Private {
    Private(const QString& path, const QString& password, int codePage, const QStringList& tables,
            std::function<void()> idle)
        : source(path, password, codePage), reader(source, tables, std::move(idle)), names(tables)
    {
    }
    // The order of these two matters. The reader is built from the source and keeps a reference to
    // it, and since members are destroyed in reverse, the child is ended before libmdb's handle is
    // closed.
    Source source;
    Reader reader;
    QStringList names;
    int described = 0;
};

Jet::detail::TableReader::TableReader(const QString& path, const QString& password, int codePage,
                                      const QStringList& tables, std::function<void()> idle)
    : d(std::make_unique<Private>(path, password, codePage, tables, std::move(idle)))
{
}

// Defined where Private is complete, because unique_ptr needs the full type to delete it.
Jet::detail::TableReader::~TableReader() = default;

SourceTable Jet::detail::TableReader::nextTable()
{
    // `described` walks through the names in the order the child received them. A call beyond the
    // last one gets an empty name, and the reader then refuses the frame it finds, which is no
    // TableFrame.
    return d->reader.nextTable(d->names.value(d->described++));
}

bool Jet::detail::TableReader::nextRow(const SourceTable& table, QVector<QVariant>* values)
{
    return d->reader.nextRow(table, values);
}

void Jet::detail::TableReader::finish()
{
    d->reader.finish();
}

bool Jet::isJetFile(const QString& path)
{
    QFile file(path);
    // The test looks no further than the byte at 0x14, so 0x20 bytes are enough. A file that
    // cannot be opened counts as no Jet file.
    return file.open(QIODevice::ReadOnly) && startsLikeJet(file.read(0x20));
}

void Jet::refuseAccdbFile(const QString& path)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly) && startsLikeAccdb(file.read(0x20)))
        throw AppError::engine(accdb(path));
}

Jet::TableRows Jet::readTable(const QString& path, const QString& table, const QString& password, int codePage)
{
    detail::TableReader reader(path, password, codePage, {table});
    const SourceTable t = reader.nextTable();
    // The throw destroys the reader, which ends the child process.
    if (!t.found)
        throw AppError(QStringLiteral("Table '%1' not found").arg(table));
    TableRows result;
    for (const SourceColumn& c : t.columns)
        result.columns.append({c.name, c.type, c.size});
    QVector<QVariant> row;
    while (reader.nextRow(t, &row))
        result.rows.append(row);
    // Reached only after nextRow() has returned false, when DoneFrame is the next frame due. Until
    // this returns, the rows are not known to come from a child that ended well.
    reader.finish();
    return result;
}
