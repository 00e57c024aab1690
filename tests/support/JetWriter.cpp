#include "JetWriter.h"

#include <QDateTime>
#include <QSaveFile>
#include <QTimeZone>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

// Page layouts follow the Jet 4 format as Access 2000 writes it (and as mdbtools documents
// it): 4 KB pages, little-endian numbers, UCS-2 text, rows packed from the end of a page.

namespace JetWriter {
namespace {

constexpr int kPageSize = 4096;
constexpr int kDataHeaderSize = 14;    // type, 1, free space, owner, write stamp, row count
constexpr int kMaxRowsPerPage = 255;   // a row pointer keeps the row number in one byte
constexpr int kMaxRowSize = kPageSize - kDataHeaderSize - 2;
constexpr int kMapRowSize = 69;                     // map type, then 68 bytes of bitmap or page pointers
constexpr int kMapPageBits = (kPageSize - 4) * 8;   // pages one usage bitmap page covers
constexpr int kMapPagePointers = (kMapRowSize - 1) / 4;
constexpr int kInlineLongValueLimit = 64;   // longer memos go to LVAL pages, as Access does
constexpr int kMemoHeaderSize = 12;
constexpr int kMaxPasswordChars = 20;
constexpr quint32 kStructureTag = 1625;   // repeated at the head of a definition and its columns
constexpr quint16 kSortGeneral = 0x409;
constexpr quint32 kLvalOwner = 0x4C41564C;   // "LVAL" in place of a data page's owner

enum PageType : quint8 { HeaderPage = 0x00, DataPage = 0x01, DefinitionPage = 0x02, BitmapPage = 0x05 };

enum JetType : quint8 {
    JetBoolean = 0x01,
    JetByte = 0x02,
    JetInteger16 = 0x03,
    JetLong = 0x04,
    JetDouble = 0x07,
    JetDateTime = 0x08,
    JetBinary = 0x09,
    JetText = 0x0A,
    JetOle = 0x0B,
    JetMemo = 0x0C
};

enum ColumnFlag : quint8 { FixedLength = 0x01, Updatable = 0x02, AutoLong = 0x04, Hidden = 0x10, Sid = 0x20 };

enum MemoKind : quint32 { MemoInline = 0x80000000u, MemoOneRow = 0x40000000u, MemoChained = 0 };

[[noreturn]] void fail(const QString& message)
{
    throw std::runtime_error(message.toStdString());
}

void put16(QByteArray& b, int at, quint16 v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}

void put32(QByteArray& b, int at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

void putDouble(QByteArray& b, int at, double v)
{
    quint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 8; ++i)
        b[at + i] = char((bits >> (8 * i)) & 0xFF);
}

void append16(QByteArray& b, quint16 v)
{
    b.append(char(v & 0xFF));
    b.append(char(v >> 8));
}

void append32(QByteArray& b, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

QByteArray ucs2(const QString& text)
{
    QByteArray out;
    out.reserve(text.size() * 2);
    for (QChar c : text)
        append16(out, c.unicode());
    return out;
}

// A row's address: page number in the upper three bytes, row number in the lowest.
quint32 rowPointer(int page, int row)
{
    return (quint32(page) << 8) | quint32(row);
}

// Days since 1899-12-30 with the time of day as the fraction, Access's Date/Time value.
double oleDate(const QDateTime& when)
{
    const QDateTime local = when.toTimeZone(QTimeZone::systemTimeZone());
    static const QDate epoch(1899, 12, 30);
    const qint64 days = epoch.daysTo(local.date());
    const double fraction = local.time().msecsSinceStartOfDay() / 86400000.0;
    // Before the epoch the time of day still counts forward from the day's start.
    return days >= 0 ? double(days) + fraction : double(days) - fraction;
}

// ---- the file as a list of pages ----

class PageFile {
public:
    int allocate(PageType type)
    {
        QByteArray page(kPageSize, '\0');
        page[0] = char(type);
        page[1] = 1;
        m_pages.push_back(page);
        return int(m_pages.size()) - 1;
    }
    QByteArray& operator[](int n) { return m_pages[size_t(n)]; }
    int count() const { return int(m_pages.size()); }
    void save(const QString& path) const
    {
        QSaveFile out(path);
        if (!out.open(QIODevice::WriteOnly))
            fail(QStringLiteral("cannot write %1: %2").arg(path, out.errorString()));
        for (const QByteArray& page : m_pages)
            out.write(page);
        if (!out.commit())
            fail(QStringLiteral("cannot write %1: %2").arg(path, out.errorString()));
    }

private:
    std::vector<QByteArray> m_pages;
};

// ---- data pages: rows packed from the end of the page, their offsets after the header ----

int get16(const QByteArray& b, int at)
{
    return quint8(b[at]) | (quint8(b[at + 1]) << 8);
}

void startDataPage(QByteArray& page, quint32 owner)
{
    page.fill('\0');
    page[0] = char(DataPage);
    page[1] = 1;
    put16(page, 2, quint16(kPageSize - kDataHeaderSize));   // free space
    put32(page, 4, owner);
}

int rowCount(const QByteArray& page)
{
    return get16(page, 12);
}

int lowestRow(const QByteArray& page)
{
    const int rows = rowCount(page);
    return rows == 0 ? kPageSize : (get16(page, kDataHeaderSize + 2 * (rows - 1)) & 0x1FFF);
}

bool rowFits(const QByteArray& page, int size)
{
    const int rows = rowCount(page);
    return rows < kMaxRowsPerPage && lowestRow(page) - size >= kDataHeaderSize + 2 * (rows + 1);
}

// Adds a row that fits; gives its row number.
int addRow(QByteArray& page, const QByteArray& row)
{
    const int rows = rowCount(page);
    const int start = lowestRow(page) - row.size();
    std::memcpy(page.data() + start, row.constData(), size_t(row.size()));
    put16(page, kDataHeaderSize + 2 * rows, quint16(start));
    put16(page, 12, quint16(rows + 1));
    put16(page, 2, quint16(start - (kDataHeaderSize + 2 * (rows + 1))));
    return rows;
}

// The rows of one owner (a table's definition page, or LVAL for long values), on pages
// of their own that are added as the rows need them.
class RowPages {
public:
    RowPages(PageFile& file, quint32 owner) : m_file(file), m_owner(owner) {}

    quint32 add(const QByteArray& row)
    {
        if (row.size() > kMaxRowSize)
            fail(QStringLiteral("a row of %1 bytes does not fit on a page").arg(row.size()));
        if (m_pages.isEmpty() || !rowFits(m_file[m_pages.last()], row.size())) {
            m_pages.append(m_file.allocate(DataPage));
            startDataPage(m_file[m_pages.last()], m_owner);
        }
        return rowPointer(m_pages.last(), addRow(m_file[m_pages.last()], row));
    }

    // Overwrites four bytes of a stored row (the link of a chained long value).
    void patch32(quint32 pointer, int offsetInRow, quint32 value)
    {
        QByteArray& page = m_file[int(pointer >> 8)];
        const int row = int(pointer & 0xFF);
        put32(page, (get16(page, kDataHeaderSize + 2 * row) & 0x1FFF) + offsetInRow, value);
    }

    const QVector<int>& pages() const { return m_pages; }

private:
    PageFile& m_file;
    quint32 m_owner;
    QVector<int> m_pages;
};

// ---- usage maps: which pages an object owns ----

// A map row for `pages`: an inline bitmap (type 0) when they all fall within its reach,
// otherwise pointers to bitmap pages (type 1) that each cover a fixed stretch of the file.
QByteArray usageMap(PageFile& file, QVector<int> pages)
{
    std::sort(pages.begin(), pages.end());
    QByteArray map(kMapRowSize, '\0');
    const int inlineBits = (kMapRowSize - 5) * 8;
    if (pages.isEmpty() || pages.last() - pages.first() < inlineBits) {
        const int start = pages.isEmpty() ? 0 : pages.first();
        put32(map, 1, quint32(start));
        for (int p : pages)
            map[5 + (p - start) / 8] = char(quint8(map[5 + (p - start) / 8]) | (1 << ((p - start) % 8)));
        return map;
    }
    map[0] = 1;
    int bitmapPage = -1;
    int stretch = -1;
    for (int p : pages) {
        if (p / kMapPageBits != stretch) {
            stretch = p / kMapPageBits;
            if (stretch >= kMapPagePointers)
                fail(QStringLiteral("the file is too large for a usage map"));
            bitmapPage = file.allocate(BitmapPage);
            put32(map, 1 + 4 * stretch, quint32(bitmapPage));
        }
        const int bit = p % kMapPageBits;
        QByteArray& bitmap = file[bitmapPage];
        bitmap[4 + bit / 8] = char(quint8(bitmap[4 + bit / 8]) | (1 << (bit % 8)));
    }
    return map;
}

// ---- table layouts ----

struct ColumnLayout {
    QString name;
    JetType type = JetLong;
    int length = 0;   // bytes in a row (fixed columns) or the declared maximum (text)
    quint8 flags = 0;
    bool fixed = true;
    int fixedOffset = 0;   // within the fixed part of a row
    int varIndex = 0;      // place among the variable-length columns
    int varBefore = 0;     // variable-length columns defined before this one
    bool autoNumber = false;
    bool longValue() const { return type == JetMemo || type == JetOle; }
};

struct TableLayout {
    QString name;
    bool system = false;
    QVector<ColumnLayout> columns;
    int fixedSize = 0;
    int varCount = 0;
};

int fixedLength(JetType type)
{
    switch (type) {
    case JetBoolean: return 1;   // declared as one byte, but the value lives in the null mask
    case JetByte: return 1;
    case JetInteger16: return 2;
    case JetLong: return 4;
    case JetDouble:
    case JetDateTime: return 8;
    default: return 0;
    }
}

// Places the columns: fixed ones one after the other in the fixed part (booleans take no
// room there), variable ones numbered in order.
void placeColumns(TableLayout& t)
{
    t.fixedSize = 0;
    t.varCount = 0;
    for (ColumnLayout& c : t.columns) {
        c.fixed = fixedLength(c.type) > 0;
        c.varBefore = t.varCount;
        if (c.fixed) {
            c.length = fixedLength(c.type);
            c.fixedOffset = c.type == JetBoolean ? 0 : t.fixedSize;
            if (c.type != JetBoolean)
                t.fixedSize += c.length;
        } else {
            c.varIndex = t.varCount++;
        }
        c.flags |= (c.fixed ? FixedLength : 0) | Updatable | (c.autoNumber ? AutoLong : 0);
    }
}

TableLayout userLayout(const Table& table)
{
    if (table.name.isEmpty() || table.name.size() > 64)
        fail(QStringLiteral("a table name must have 1 to 64 characters: \"%1\"").arg(table.name));
    if (table.columns.isEmpty() || table.columns.size() > 255)
        fail(QStringLiteral("table %1 must have 1 to 255 columns").arg(table.name));
    TableLayout t;
    t.name = table.name;
    for (const Column& col : table.columns) {
        if (col.name.isEmpty() || col.name.size() > 64)
            fail(QStringLiteral("a column name of %1 must have 1 to 64 characters").arg(table.name));
        ColumnLayout c;
        c.name = col.name;
        switch (col.type) {
        case Column::Long: c.type = JetLong; break;
        case Column::Integer16: c.type = JetInteger16; break;
        case Column::Double: c.type = JetDouble; break;
        case Column::DateTime: c.type = JetDateTime; break;
        case Column::Boolean: c.type = JetBoolean; break;
        case Column::Memo: c.type = JetMemo; break;
        case Column::Text:
            if (col.size < 1 || col.size > 255)
                fail(QStringLiteral("text column %1.%2 needs a size of 1 to 255").arg(table.name, col.name));
            c.type = JetText;
            c.length = col.size * 2;   // UCS-2
            break;
        }
        if (col.autoNumber && col.type != Column::Long)
            fail(QStringLiteral("only a Long column can be an AutoNumber: %1.%2").arg(table.name, col.name));
        c.autoNumber = col.autoNumber;
        t.columns.append(c);
    }
    placeColumns(t);
    return t;
}

// ---- row encoding ----

// Stores long values (memos) of one column: short ones inline in the row, others in a
// row of their own on the column's LVAL pages, the longest as a chain of such rows.
class LongValues {
public:
    explicit LongValues(PageFile& file) : m_rows(file, kLvalOwner) {}

    QByteArray field(const QByteArray& data)
    {
        QByteArray header(kMemoHeaderSize, '\0');
        if (data.size() > 0x3FFFFFFF)
            fail(QStringLiteral("a memo of %1 bytes is too long").arg(data.size()));
        if (data.size() <= kInlineLongValueLimit) {
            put32(header, 0, MemoInline | quint32(data.size()));
            return header + data;
        }
        if (data.size() <= kMaxRowSize) {
            put32(header, 0, MemoOneRow | quint32(data.size()));
            put32(header, 4, m_rows.add(data));
            return header;
        }
        // Each link: the address of the next link (0 at the end), then a piece of the value.
        const int piece = kMaxRowSize - 4;
        quint32 first = 0;
        quint32 previous = 0;
        for (int at = 0; at < data.size(); at += piece) {
            const quint32 link = m_rows.add(QByteArray(4, '\0') + data.mid(at, piece));
            if (previous)
                m_rows.patch32(previous, 0, link);
            else
                first = link;
            previous = link;
        }
        put32(header, 0, MemoChained | quint32(data.size()));
        put32(header, 4, first);
        return header;
    }

    const QVector<int>& pages() const { return m_rows.pages(); }

private:
    RowPages m_rows;
};

QString where(const TableLayout& t, const ColumnLayout& c)
{
    return t.name + QLatin1Char('.') + c.name;
}

qint64 wholeNumber(const TableLayout& t, const ColumnLayout& c, const QVariant& v, qint64 lo, qint64 hi)
{
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    if (!ok || n < lo || n > hi)
        fail(QStringLiteral("%1: %2 is not a value of the column").arg(where(t, c), v.toString()));
    return n;
}

QByteArray fixedValue(const TableLayout& t, const ColumnLayout& c, const QVariant& v)
{
    QByteArray out(c.length, '\0');
    switch (c.type) {
    case JetLong:
        put32(out, 0,
              quint32(
                  qint32(wholeNumber(t, c, v, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()))));
        break;
    case JetInteger16: put16(out, 0, quint16(qint16(wholeNumber(t, c, v, -32768, 32767)))); break;
    case JetDouble: {
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok)
            fail(QStringLiteral("%1: %2 is not a number").arg(where(t, c), v.toString()));
        putDouble(out, 0, d);
        break;
    }
    case JetDateTime: {
        const QDateTime when = v.typeId() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
        if (!when.isValid())
            fail(QStringLiteral("%1: %2 is not a date").arg(where(t, c), v.toString()));
        putDouble(out, 0, oleDate(when));
        break;
    }
    default: break;
    }
    return out;
}

QByteArray varValue(const TableLayout& t, const ColumnLayout& c, const QVariant& v, LongValues* longValues)
{
    switch (c.type) {
    case JetText: {
        const QString s = v.toString();
        if (s.size() * 2 > c.length)
            fail(QStringLiteral("%1: \"%2\" is longer than %3 characters").arg(where(t, c), s).arg(c.length / 2));
        return ucs2(s);
    }
    case JetMemo: return longValues->field(ucs2(v.toString()));
    case JetBinary: return v.toByteArray();
    default: fail(QStringLiteral("%1: values of this column type cannot be written").arg(where(t, c)));
    }
}

// One row: column count, fixed part, variable part, its end, the variable columns' offsets
// (last first), their count, then the null mask (a set bit is a value, or a true boolean).
QByteArray encodeRow(const TableLayout& t, const QVector<QVariant>& values, QVector<LongValues*>& longValues)
{
    if (values.size() != t.columns.size())
        fail(QStringLiteral("a row of %1 has %2 values for %3 columns").arg(t.name).arg(values.size()).arg(t.columns.size()));
    const int n = t.columns.size();
    QByteArray nullMask((n + 7) / 8, '\0');
    QByteArray fixed(t.fixedSize, '\0');
    QVector<QByteArray> var(t.varCount);
    for (int i = 0; i < n; ++i) {
        const ColumnLayout& c = t.columns[i];
        const QVariant& v = values[i];
        bool present = !v.isNull();
        if (c.type == JetBoolean) {
            present = present && v.toBool();
        } else if (present && c.fixed) {
            const QByteArray bytes = fixedValue(t, c, v);
            std::memcpy(fixed.data() + c.fixedOffset, bytes.constData(), size_t(bytes.size()));
        } else if (present) {
            var[c.varIndex] = varValue(t, c, v, longValues[i]);
        }
        if (present)
            nullMask[i / 8] = char(quint8(nullMask[i / 8]) | (1 << (i % 8)));
    }
    QByteArray row;
    append16(row, quint16(n));
    row += fixed;
    if (t.varCount > 0) {
        QVector<quint16> offsets;
        for (const QByteArray& value : var) {
            offsets.append(quint16(row.size()));
            row += value;
        }
        append16(row, quint16(row.size()));   // end of the variable part
        for (int i = offsets.size() - 1; i >= 0; --i)
            append16(row, offsets[i]);
        append16(row, quint16(t.varCount));
    }
    row += nullMask;
    return row;
}

// ---- table definition pages ----

struct MapPointers {
    quint32 used = 0;
    quint32 free = 0;
};

QByteArray definitionPage(const TableLayout& t, quint32 rowCount, quint32 lastAutoNumber, MapPointers maps,
                          const QVector<QPair<int, MapPointers>>& longValueMaps)
{
    QByteArray page(kPageSize, '\0');
    page[0] = char(DefinitionPage);
    page[1] = 1;
    QByteArray d(63 - 8, '\0');   // the fixed block, from offset 8 of the page
    put32(d, 12 - 8, kStructureTag);
    put32(d, 16 - 8, rowCount);
    put32(d, 20 - 8, lastAutoNumber);
    d[24 - 8] = 1;   // autonumbering on, as Access sets it on every table
    d[40 - 8] = char(t.system ? 0x53 : 0x4E);
    put16(d, 41 - 8, quint16(t.columns.size()));   // most columns a row has ever had
    put16(d, 43 - 8, quint16(t.varCount));
    put16(d, 45 - 8, quint16(t.columns.size()));
    put32(d, 47 - 8, 0);   // logical indexes
    put32(d, 51 - 8, 0);   // index entries
    put32(d, 55 - 8, maps.used);
    put32(d, 59 - 8, maps.free);
    for (int i = 0; i < t.columns.size(); ++i) {
        const ColumnLayout& c = t.columns[i];
        QByteArray e(25, '\0');
        e[0] = char(c.type);
        put32(e, 1, kStructureTag);
        put16(e, 5, quint16(i));   // column number
        put16(e, 7, quint16(c.fixed ? c.varBefore : c.varIndex));
        put16(e, 9, quint16(i));   // column id
        put16(e, 11, kSortGeneral);
        e[15] = char(c.flags);
        put16(e, 21, quint16(c.fixed ? c.fixedOffset : 0));
        put16(e, 23, quint16(c.longValue() ? 0 : c.length));
        d += e;
    }
    for (const ColumnLayout& c : t.columns) {
        const QByteArray name = ucs2(c.name);
        append16(d, quint16(name.size()));
        d += name;
    }
    // Memo and OLE columns own their LVAL pages through maps of their own.
    for (const auto& [column, lv] : longValueMaps) {
        append16(d, quint16(column));
        append32(d, lv.used);
        append32(d, lv.free);
    }
    append16(d, 0xFFFF);
    if (8 + d.size() > kPageSize)
        fail(QStringLiteral("the definition of %1 does not fit on one page").arg(t.name));
    put32(d, 0, quint32(d.size()));
    std::memcpy(page.data() + 8, d.constData(), size_t(d.size()));
    put16(page, 2, quint16(kPageSize - 8 - d.size()));
    return page;
}

// ---- the system catalog ----

constexpr int kCatalogPage = 2;   // readers find MSysObjects' definition here
constexpr qint32 kTablesFolder = 0x0F000001;
constexpr qint32 kRootFolder = 0x0F000000;
constexpr qint32 kSystemObject = qint32(0x80000000u);
enum CatalogType { CatalogTable = 1, CatalogFolder = 3 };

struct SystemColumn {
    const char* name;
    JetType type;
    int length;   // bytes, for text and binary columns
    quint8 extraFlags;
};

TableLayout systemLayout(const char* name, std::initializer_list<SystemColumn> columns)
{
    TableLayout t;
    t.name = QString::fromLatin1(name);
    t.system = true;
    for (const SystemColumn& def : columns) {
        ColumnLayout c;
        c.name = QString::fromLatin1(def.name);
        c.type = def.type;
        c.length = def.length;
        c.flags = Hidden | def.extraFlags;
        t.columns.append(c);
    }
    placeColumns(t);
    return t;
}

// The system tables as Access 2000 defines them, in their column order. Only MSysObjects
// holds rows here; the others are there, empty, because Access files always have them.
TableLayout catalogLayout()
{
    return systemLayout("MSysObjects", {
                                           {"Id", JetLong, 0, 0},
                                           {"ParentId", JetLong, 0, 0},
                                           {"Name", JetText, 510, 0},
                                           {"Type", JetInteger16, 0, 0},
                                           {"DateCreate", JetDateTime, 0, 0},
                                           {"DateUpdate", JetDateTime, 0, 0},
                                           {"Owner", JetBinary, 510, Sid},
                                           {"Flags", JetLong, 0, 0},
                                           {"Database", JetMemo, 0, 0},
                                           {"Connect", JetMemo, 0, 0},
                                           {"ForeignName", JetText, 510, 0},
                                           {"RmtInfoShort", JetBinary, 510, 0},
                                           {"RmtInfoLong", JetOle, 0, 0},
                                           {"Lv", JetOle, 0, 0},
                                           {"LvProp", JetOle, 0, 0},
                                           {"LvModule", JetOle, 0, 0},
                                           {"LvExtra", JetOle, 0, 0},
                                       });
}

QVector<TableLayout> emptySystemLayouts()
{
    return {
        systemLayout("MSysACEs", {{"ObjectId", JetLong, 0, 0},
                                  {"SID", JetBinary, 510, Sid},
                                  {"ACM", JetLong, 0, 0},
                                  {"FInheritable", JetBoolean, 0, 0}}),
        systemLayout("MSysQueries", {{"ObjectId", JetLong, 0, 0},
                                     {"Attribute", JetByte, 0, 0},
                                     {"Order", JetBinary, 510, 0},
                                     {"Name1", JetText, 510, 0},
                                     {"Name2", JetText, 510, 0},
                                     {"Expression", JetMemo, 0, 0},
                                     {"Flag", JetInteger16, 0, 0},
                                     {"LvExtra", JetLong, 0, 0}}),
        systemLayout("MSysRelationships", {{"szRelationship", JetText, 510, 0},
                                           {"grbit", JetLong, 0, 0},
                                           {"ccolumn", JetLong, 0, 0},
                                           {"icolumn", JetLong, 0, 0},
                                           {"szObject", JetText, 510, 0},
                                           {"szColumn", JetText, 510, 0},
                                           {"szReferencedObject", JetText, 510, 0},
                                           {"szReferencedColumn", JetText, 510, 0}}),
    };
}

QVector<QVariant> catalogRow(qint32 id, qint32 parent, const QString& name, int type, qint32 flags,
                             const QDateTime& created)
{
    QVector<QVariant> row(17);
    row[0] = id;
    row[1] = parent;
    row[2] = name;
    row[3] = type;
    row[4] = created;
    row[5] = created;
    row[7] = flags;
    return row;
}

// ---- the header page ----

// RC4, with which Jet hides part of the header page under a fixed key.
void rc4(QByteArray& data, int from, int length, const QByteArray& key)
{
    quint8 s[256];
    for (int i = 0; i < 256; ++i)
        s[i] = quint8(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + quint8(key[i % key.size()])) & 0xFF;
        std::swap(s[i], s[j]);
    }
    for (int n = 0, i = 0, j = 0; n < length; ++n) {
        i = (i + 1) & 0xFF;
        j = (j + s[i]) & 0xFF;
        std::swap(s[i], s[j]);
        data[from + n] = char(quint8(data[from + n]) ^ s[(s[i] + s[j]) & 0xFF]);
    }
}

QByteArray headerPage(const QString& password, double created)
{
    QByteArray page(kPageSize, '\0');
    page[1] = 1;
    const char engine[] = "Standard Jet DB";
    std::memcpy(page.data() + 4, engine, sizeof engine);
    put32(page, 0x14, 1);   // format: Jet 4
    // 0x18..0x2F as every Access 2000 file has them; their meaning is not known.
    static const quint8 asAccessWrites[24] = {0, 1, 0, 0, 1, 1, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 5, 0, 0, 0};
    std::memcpy(page.data() + 0x18, asAccessWrites, sizeof asAccessWrites);
    put16(page, 0x3C, 1252);   // code page
    put32(page, 0x3E, 0);      // no page encryption
    // The password (UCS-2, 40 bytes) is masked with the whole days of the creation date.
    QByteArray secret = ucs2(password).leftJustified(40, '\0');
    QByteArray mask(4, '\0');
    put32(mask, 0, quint32(qint32(created)));
    for (int i = 0; i < 40; ++i)
        page[0x42 + i] = char(secret[i] ^ mask[i % 4]);
    put32(page, 0x6E, kSortGeneral);
    putDouble(page, 0x72, created);
    QByteArray key(4, '\0');
    put32(key, 0, 0x6B39DAC7);
    rc4(page, 0x18, 128, key);
    return page;
}

// Page 1: the map of free pages, here only those past the end of the file, and an empty map.
void freePageMap(QByteArray& page, int pageCount)
{
    QByteArray map(kMapRowSize, '\0');
    for (int p = pageCount; p < (kMapRowSize - 5) * 8; ++p)
        map[5 + p / 8] = char(quint8(map[5 + p / 8]) | (1 << (p % 8)));
    startDataPage(page, 1);
    addRow(page, map);
    addRow(page, QByteArray(kMapRowSize, '\0'));
}

// ---- one table's pages ----

struct WrittenTable {
    TableLayout layout;
    int definition = 0;
    quint32 rowCount = 0;
    quint32 lastAutoNumber = 0;
    QVector<int> dataPages;
    QVector<QPair<int, QVector<int>>> longValuePages;   // column number, its LVAL pages
};

void writeRows(PageFile& file, WrittenTable& w, QVector<QVector<QVariant>> rows)
{
    const TableLayout& t = w.layout;
    // Numbers an AutoNumber column leaves open are given on from the highest one used.
    for (int i = 0; i < t.columns.size(); ++i) {
        if (!t.columns[i].autoNumber)
            continue;
        qint64 last = 0;
        for (const auto& row : rows)
            if (i < row.size() && !row[i].isNull())
                last = std::max(last, row[i].toLongLong());
        for (auto& row : rows)
            if (i < row.size() && row[i].isNull())
                row[i] = ++last;
        w.lastAutoNumber = quint32(qint32(last));
    }
    std::vector<std::unique_ptr<LongValues>> owners;
    QVector<LongValues*> longValues(t.columns.size(), nullptr);
    for (int i = 0; i < t.columns.size(); ++i)
        if (t.columns[i].longValue()) {
            owners.push_back(std::make_unique<LongValues>(file));
            longValues[i] = owners.back().get();
        }
    RowPages data(file, quint32(w.definition));
    for (const auto& row : rows)
        data.add(encodeRow(t, row, longValues));
    w.rowCount = quint32(rows.size());
    w.dataPages = data.pages();
    for (int i = 0; i < t.columns.size(); ++i)
        if (longValues[i])
            w.longValuePages.append({i, longValues[i]->pages()});
}

// The map rows of a table (and of its long value columns) and then its definition page.
void finishTable(PageFile& file, RowPages& mapRows, const WrittenTable& w)
{
    auto mapsFor = [&](const QVector<int>& pages) {
        MapPointers m;
        m.used = mapRows.add(usageMap(file, pages));
        // Pages with room for more rows: only the last one can have much.
        m.free = mapRows.add(usageMap(file, pages.isEmpty() ? QVector<int>() : QVector<int>{pages.last()}));
        return m;
    };
    const MapPointers maps = mapsFor(w.dataPages);
    QVector<QPair<int, MapPointers>> longValueMaps;
    for (const auto& [column, pages] : w.longValuePages)
        longValueMaps.append({column, mapsFor(pages)});
    file[w.definition] = definitionPage(w.layout, w.rowCount, w.lastAutoNumber, maps, longValueMaps);
}

}   // namespace

void write(const QString& path, const QVector<Table>& tables, const QString& password)
{
    if (password.size() > kMaxPasswordChars)
        fail(QStringLiteral("a database password has at most %1 characters").arg(kMaxPasswordChars));
    QStringList names;
    for (const Table& table : tables) {
        if (names.contains(table.name, Qt::CaseInsensitive)
            || table.name.startsWith(QLatin1String("MSys"), Qt::CaseInsensitive))
            fail(QStringLiteral("table name %1 is taken").arg(table.name));
        names.append(table.name);
    }

    const QDateTime now = QDateTime::currentDateTime();
    PageFile file;
    file.allocate(HeaderPage);                     // page 0
    const int freeMap = file.allocate(DataPage);   // page 1
    file.allocate(DefinitionPage);                 // page 2, the catalog's definition

    WrittenTable catalog;
    catalog.layout = catalogLayout();
    catalog.definition = kCatalogPage;

    // Definition pages first, so the catalog can name them.
    QVector<WrittenTable> system;
    for (const TableLayout& layout : emptySystemLayouts()) {
        WrittenTable w;
        w.layout = layout;
        w.definition = file.allocate(DefinitionPage);
        system.append(w);
    }
    QVector<WrittenTable> user;
    for (const Table& table : tables) {
        WrittenTable w;
        w.layout = userLayout(table);
        w.definition = file.allocate(DefinitionPage);
        user.append(w);
    }

    QVector<QVector<QVariant>> catalogRows = {
        catalogRow(kTablesFolder, kRootFolder, QStringLiteral("Tables"), CatalogFolder, kSystemObject, now),
        catalogRow(0x0F000002, kRootFolder, QStringLiteral("Databases"), CatalogFolder, kSystemObject, now),
        catalogRow(0x0F000003, kRootFolder, QStringLiteral("Relationships"), CatalogFolder, kSystemObject, now),
        catalogRow(kCatalogPage, kTablesFolder, catalog.layout.name, CatalogTable, kSystemObject, now),
    };
    for (const WrittenTable& w : system)
        catalogRows.append(catalogRow(w.definition, kTablesFolder, w.layout.name, CatalogTable, kSystemObject, now));
    for (const WrittenTable& w : user)
        catalogRows.append(catalogRow(w.definition, kTablesFolder, w.layout.name, CatalogTable, 0, now));
    writeRows(file, catalog, catalogRows);
    for (WrittenTable& w : system)
        writeRows(file, w, {});
    for (int i = 0; i < tables.size(); ++i)
        writeRows(file, user[i], tables[i].rows);

    RowPages mapRows(file, 0);
    finishTable(file, mapRows, catalog);
    for (const QVector<WrittenTable>* group : {&system, &user})
        for (const WrittenTable& w : *group)
            finishTable(file, mapRows, w);

    freePageMap(file[freeMap], file.count());
    file[0] = headerPage(password, oleDate(now));
    file.save(path);
}

}   // namespace JetWriter
