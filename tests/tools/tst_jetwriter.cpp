// The Jet 4 writer of the test fixtures, checked by reading its files back with mdbtools.
#include <glib.h>   // before mdbtools.h, which would include it inside extern "C"
#include <mdbtools.h>

#include "JetWriter.h"

#include <QDateTime>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <climits>
#include <cstring>
#include <stdexcept>

using JetWriter::Column;
using JetWriter::Table;

// Lets a Table travel inside a QVariant, which is how addColumn and QFETCH hand test data over.
// The macro has to stand outside any namespace and before its first use; QVector<Table>, used by
// the refusal tests, is covered by it as well.
Q_DECLARE_METATYPE(JetWriter::Table)

namespace {

// mdb-export's separators for the checks, chosen to occur in no value.
const QChar kField(0x1F);
const QChar kRecord(0x1E);
// Stands for null in both the exported text and the expected text, so a null can be compared like
// any other string.
const QString kNull = QStringLiteral("\x01");

struct Tool {
    int code = -1;
    QString out;
    QString err;
};

// Runs a command line tool to its end and collects what it printed. The arguments go to the
// process as a list with no shell between, so separators such as 0x1F need no quoting.
Tool run(const QString& tool, const QStringList& args)
{
    QProcess p;
    p.start(tool, args);
    // Five minutes in place of Qt's default of 30 seconds, since the largest table exported here
    // has 200,000 rows. Waiting also drains the output pipes, so a tool that prints a lot does not
    // block on a full one.
    p.waitForFinished(300000);
    // A crashed process has no exit code worth reading, so it is reported as -1 and fails the
    // callers' comparison with 0.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// Reads a table back as rows of strings. The options drop the header line and the quotes, set both
// separators and the null marker, and fix the date format to the one printed() uses; a change to
// one side must be made to the other.
QList<QStringList> exported(const QString& file, const QString& table)
{
    const Tool t = run(QStringLiteral("mdb-export"),
                       {QStringLiteral("-H"), QStringLiteral("-Q"), QStringLiteral("-d"), QString(kField),
                        QStringLiteral("-R"), QString(kRecord), QStringLiteral("-0"), kNull, QStringLiteral("-T"),
                        QStringLiteral("%Y-%m-%d %H:%M:%S"), file, table});
    // The failure is returned as one row with one field, so the comparison in the test fails and
    // its message carries the tool's own error text.
    if (t.code != 0)
        return {{QStringLiteral("mdb-export failed: ") + t.err}};
    QList<QStringList> rows;
    // The separator also follows the last record, and the empty piece after it is dropped. A real
    // record is never empty: even a row of nulls holds null markers and field separators. A table
    // without rows gives an empty list.
    for (const QString& record : t.out.split(kRecord, Qt::SkipEmptyParts))
        rows.append(record.split(kField));
    return rows;
}

// A value as mdb-export prints it. mdbtools takes any empty value for a null one (the null
// mask, which tells them apart, is checked on its own below).
QString printed(const Column& c, const QVariant& v)
{
    // Tested before null because a Jet Boolean cannot be null: a null given for one comes back as
    // 0, as in the last row of otherTypes().
    if (c.type == Column::Boolean)
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    if (v.isNull() || v.toString().isEmpty())
        return kNull;
    switch (c.type) {
    case Column::DateTime: return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Fifteen significant digits with no trailing zeros: 2.5 stays "2.5" and -1234.125 stays
    // "-1234.125".
    case Column::Double: return QString::number(v.toDouble(), 'g', 15);
    default: return v.toString();
    }
}

// The expected counterpart of exported(). Values pair with columns by position, so each row needs
// a value for every column. A null AutoNumber would be expected back as null although the writer
// fills it in, so tables compared this way must have their numbers given.
QList<QStringList> printedRows(const Table& t)
{
    QList<QStringList> rows;
    for (const auto& row : t.rows) {
        QStringList values;
        for (int i = 0; i < t.columns.size(); ++i)
            values.append(printed(t.columns[i], row[i]));
        rows.append(values);
    }
    return rows;
}

// The first difference between what was written and what came back, for the failure message.
QString firstDifference(const QList<QStringList>& got, const QList<QStringList>& want)
{
    // Runs to the longer of the two lists, so surplus rows on either side are reported too.
    for (int r = 0; r < qMax(got.size(), want.size()); ++r) {
        if (r >= got.size() || r >= want.size())
            return QStringLiteral("row %1 is missing on one side").arg(r);
        if (got[r] != want[r]) {
            for (int c = 0; c < qMax(got[r].size(), want[r].size()); ++c) {
                // value() gives an empty string past the end of a row, so rows of different
                // lengths can be compared without an assertion.
                const QString g = got[r].value(c), w = want[r].value(c);
                // Both texts are cut to 80 characters, as a memo can exceed 100,000; the full
                // sizes beside them reveal a value that came back shortened.
                if (g != w)
                    return QStringLiteral("row %1 column %2: got %3 chars \"%4\", want %5 chars \"%6\"")
                        .arg(r)
                        .arg(c)
                        .arg(g.size())
                        .arg(g.left(80))
                        .arg(w.size())
                        .arg(w.left(80));
            }
        }
    }
    return QString();
}

// Only Text columns are given a size here; the other types keep 0. The name is read as Latin-1, so
// it must not hold Turkish letters.
Column col(const char* name, Column::Type type, int size = 0, bool autoNumber = false)
{
    Column c;
    c.name = QString::fromLatin1(name);
    c.type = type;
    c.size = size;
    c.autoNumber = autoNumber;
    return c;
}

// A description as the editor stores it: RTF over Turkish text, about `bytes` characters.
QString rtfDescription(int bytes, const QString& seed)
{
    QString rtf = QStringLiteral("{\\rtf1\\ansi\\ansicpg1254\\deff0{\\fonttbl{\\f0\\fnil\\fcharset162 Tahoma;}}\r\n"
                                 "\\viewkind4\\uc1\\pard\\lang1055\\f0\\fs16 ");
    // The size is counted in characters and tested before each line is added, so the result passes
    // `bytes` by up to one line and the closing brace. The seed and the line number make every
    // line different, so a chunk of a memo that is swapped, repeated or taken from another row
    // shows up in the comparison.
    for (int i = 0; rtf.size() < bytes; ++i)
        rtf +=
            QStringLiteral(
                "%1 %2: \\b Çağlayan, Iğdır, İzmir, Şırnak, Ödemiş, Üsküdar\\b0 \"tırnak\" {\\i eğik} \\\\ \\par\r\n")
                .arg(seed)
                .arg(i);
    return rtf + QStringLiteral("}");
}

// The order is relied on elsewhere: the rows of provinces() follow it, the mdb-schema check lists
// it, and the refusal tests reach il_adi as index 1 and nufus_genel as index 3.
QVector<Column> provinceColumns()
{
    return {col("plaka", Column::Long),       col("il_adi", Column::Text, 15),   col("bolge", Column::Text, 30),
            col("nufus_genel", Column::Long), col("nufus_merkez", Column::Long), col("toplam_nufus", Column::Long),
            col("aciklama", Column::Memo),    col("rakim", Column::Long),        col("tel_kod", Column::Long)};
}

// ilce_adi is index 3 and sira index 6; numberedDistricts() and the AutoNumber and password tests
// use these positions directly.
QVector<Column> districtColumns()
{
    return {col("plaka", Column::Long),
            col("ilce_nufus_merkez", Column::Long),
            col("ilce_nufus_genel", Column::Long),
            col("ilce_adi", Column::Text, 25),
            col("ile_uzaklik", Column::Long),
            col("aciklama", Column::Memo),
            col("sira", Column::Long, 0, true)};
}

// Here sira is a plain Long, not an AutoNumber as in the districts, so its values must always be
// given.
QVector<Column> subDistrictColumns()
{
    return {col("bucak_adi", Column::Text, 25), col("ilceye_uzaklik", Column::Long), col("ile_uzaklik", Column::Long),
            col("sira", Column::Long)};
}

// Provinces with every kind of value: Turkish text up to the column size, empty text
// beside null, integer limits, and memos short enough for the row, as long as one LVAL
// row, and long enough for a chain of LVAL pages.
Table provinces()
{
    Table t{QStringLiteral("il"), provinceColumns(), {}};
    const QVariant null;
    // "Afyonkarahisarı" has exactly 15 characters and fills il_adi, a Text(15); the refusal test
    // uses a name of 16. The same row has empty text in bolge and null in the columns after it,
    // and the last row is null throughout.
    t.rows = {
        {1, QStringLiteral("Adana"), QStringLiteral("Akdeniz"), 2274106, 1816750, 2274106,
         QStringLiteral("{\\rtf1 Çukurova}"), 23, 322},
        {6, QStringLiteral("Ankara"), QStringLiteral("İç Anadolu"), 5747325, 5346518, 5747325,
         rtfDescription(100 * 1024, QStringLiteral("Ankara")), 938, 312},
        {34, QStringLiteral("İstanbul"), QStringLiteral("Marmara"), 15907951, 15462452, 15907951,
         rtfDescription(1900, QStringLiteral("İstanbul")), 39, 212},
        {46, QStringLiteral("Kahramanmaraş"), QStringLiteral("Akdeniz"), 1177436, 443575, 1177436,
         rtfDescription(9000, QStringLiteral("Maraş")), 568, 344},
        {76, QStringLiteral("Iğdır"), QStringLiteral("ĞÜŞİÖÇ ğüşıöç — Doğu Anadolu"), INT_MAX, INT_MIN, -1, QString(),
         0, -32768},
        {3, QStringLiteral("Afyonkarahisarı"), QString(), null, null, null, null, null, null},
        {null, null, null, null, null, null, null, null, null},
    };
    return t;
}

// Districts whose AutoNumber sira is left to the writer where it is null.
Table districts()
{
    Table t{QStringLiteral("ilce"), districtColumns(), {}};
    const QVariant null;
    // Only Çankaya has a number, 10, and it stands between rows without one. The writer must
    // therefore look at the whole table before it numbers the first row.
    t.rows = {
        {1, 1000, 2000, QStringLiteral("Seyhan"), 0, QStringLiteral("{\\rtf1 Seyhan}"), null},
        {1, 300, 400, QStringLiteral("Ceyhan"), 47, null, null},
        {6, 10, 20, QStringLiteral("Çankaya"), 0, rtfDescription(5000, QStringLiteral("Çankaya")), 10},
        {6, 30, 40, QStringLiteral("Keçiören"), 5, null, null},
    };
    return t;
}

// The same districts with every sira given, as 1, 2, 10 and 11, so that printedRows() can tell
// what to expect.
Table numberedDistricts()
{
    Table t = districts();
    const int sira = 6;
    t.rows[0][sira] = 1;
    t.rows[1][sira] = 2;
    t.rows[3][sira] = 11;
    return t;
}

// Many rows over many pages: `count` sub-districts, every one with different values.
Table subDistricts(int count)
{
    Table t{QStringLiteral("ilce_bucak"), subDistrictColumns(), {}};
    static const char* const names[] = {"Çamlıbel", "Gölbaşı", "Işıklı", "İncesu", "Şenköy", "Ünye", "Öğrek"};
    t.rows.reserve(count);
    // For i = 10 the row is "İncesu 10", 10, -4970, 1. The running number in the name keeps the
    // names unique although only seven are used, and the third column is negative up to i = 1666.
    for (int i = 0; i < count; ++i)
        t.rows.append({QStringLiteral("%1 %2").arg(QString::fromUtf8(names[i % 7])).arg(i), i % 97, i * 3 - 5000, i / 10});
    return t;
}

// Districts each with a memo of its own on LVAL pages, interleaved with the data pages.
Table districtsWithDescriptions(int count)
{
    Table t{QStringLiteral("ilce"), districtColumns(), {}};
    t.rows.reserve(count);
    // Every third row has a null memo; the others aim at 200 to 4,400 characters in steps of 700,
    // so i = 1 gives 900 and i = 7 gives 200. As 3 and 7 share no factor, each length occurs among
    // the rows that have a memo.
    for (int i = 0; i < count; ++i)
        t.rows.append({i % 81 + 1, i, 2 * i, QStringLiteral("İlçe %1").arg(i), i % 500,
                       i % 3 == 0 ? QVariant() : QVariant(rtfDescription(200 + (i % 7) * 700, QString::number(i))),
                       i + 1});
    return t;
}

Table otherTypes()
{
    Table t{QStringLiteral("turler"),
            {col("kisa", Column::Integer16), col("ondalik", Column::Double), col("tarih", Column::DateTime),
             col("evet", Column::Boolean), col("ad", Column::Text, 10)},
            {}};
    const QVariant null;
    // Holds both limits of a 16-bit integer, a leap day and a text that fills its ten characters.
    // The two doubles are exact in binary, so rounding plays no part when their printed forms are
    // compared.
    t.rows = {
        {-32768, 2.5, QDateTime(QDate(1923, 10, 29), QTime(10, 30, 0)), true, QStringLiteral("Cumhuriyet")},
        {32767, -1234.125, QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59)), false, QString()},
        {null, null, null, null, null},
    };
    return t;
}

// The database password of a file, read back from its header with libmdb (which removes
// the header's RC4 layer) and unmasked with the whole days of the creation date, as Jet 4
// masks it.
QString passwordInHeader(const QString& file)
{
    // Held in a variable because mdb_open takes a non-const char pointer, which must stay valid
    // during the call.
    QByteArray name = QFile::encodeName(file);
    MdbHandle* mdb = mdb_open(name.data(), MDB_NOFLAGS);
    if (!mdb)
        return QStringLiteral("<libmdb cannot open the file>");
    double created = 0;
    // Copied bytewise because offset 0x72 is not a multiple of 8, so reading a double there
    // through a pointer would be misaligned.
    std::memcpy(&created, mdb->pg_buf + 0x72, sizeof created);
    const qint32 days = qint32(created);
    QString password;
    // The four bytes of the day count, lowest first, repeat over the 40 bytes of the password.
    // With 45000 days (0xAFC8) the first character is masked with C8 and AF, the second with 00
    // and 00, and the third with C8 and AF again.
    for (int i = 0; i < 40; i += 2) {
        const quint8 lo = mdb->pg_buf[0x42 + i] ^ quint8(days >> (8 * (i % 4)));
        const quint8 hi = mdb->pg_buf[0x43 + i] ^ quint8(days >> (8 * ((i + 1) % 4)));
        const QChar c(char16_t(lo | (hi << 8)));
        // A shorter password ends at a zero character, which is zero only after unmasking. One of
        // twenty characters fills all 40 bytes and has no terminator, so the loop's bound ends it.
        if (c.isNull())
            break;
        password += c;
    }
    mdb_close(mdb);
    return password;
}

// Which values of each row are null by the row's null mask, as libmdb reads it.
QList<QList<bool>> nullMasks(const QString& file, const char* table)
{
    QByteArray name = QFile::encodeName(file);
    QList<QList<bool>> rows;
    MdbHandle* mdb = mdb_open(name.data(), MDB_NOFLAGS);
    if (!mdb)
        return rows;
    // The catalog must be read first, since the lookup by name searches it; likewise the columns
    // must be read before any row is fetched.
    mdb_read_catalog(mdb, MDB_TABLE);
    if (MdbTableDef* t = mdb_read_table_by_name(mdb, const_cast<char*>(table), MDB_TABLE)) {
        mdb_read_columns(t);
        mdb_rewind_table(t);
        while (mdb_fetch_row(t)) {
            int start = 0;
            size_t size = 0;
            // mdb_fetch_row has already moved cur_row past the row it fetched, so that row is one
            // back.
            mdb_find_row(mdb, int(t->cur_row) - 1, &start, &size);
            // A Jet table has at most 255 columns, so the array holds any row.
            MdbField fields[256];
            // The high bits of a row's offset are flags, such as the one for a deleted row; the
            // low 13 bits are the position within the page.
            const int n = mdb_crack_row(t, start & 0x1FFF, size, fields);
            QList<bool> nulls;
            for (int i = 0; i < n; ++i)
                nulls.append(fields[i].is_null != 0);
            rows.append(nulls);
        }
        // Freed before the handle is closed, because the table definition refers to it.
        mdb_free_tabledef(t);
    }
    mdb_close(mdb);
    return rows;
}

}   // namespace

// Qt Test runs the private slots in order, each test once for every row of its _data function. The
// tests share only the temporary folder, and each writes under a file name of its own.
class JetWriterTest : public QObject {
    Q_OBJECT
private slots:
    void exportsEveryValue_data();
    void exportsEveryValue();
    void autoNumbersFillTheGaps();
    void nullMaskTellsEmptyFromNull();
    void catalogAndSchema_data();
    void catalogAndSchema();
    void headerPassword_data();
    void headerPassword();
    void refusesWhatJetCannotHold_data();
    void refusesWhatJetCannotHold();

private:
    // Deleted with everything in it when the test object goes.
    QTemporaryDir m_dir;
};

void JetWriterTest::exportsEveryValue_data()
{
    QTest::addColumn<Table>("table");
    QTest::newRow("il: Turkish text, nulls, limits, memos inline, on one LVAL row, over many pages") << provinces();
    // The numbers are given here because the expected values are taken from the input; numbers
    // filled in by the writer are checked in autoNumbersFillTheGaps.
    QTest::newRow("ilce: every AutoNumber given") << numberedDistricts();
    QTest::newRow("ilce: 8,100 rows with memos on LVAL pages") << districtsWithDescriptions(8100);
    QTest::newRow("ilce_bucak: 200,000 rows, a usage map of bitmap pages") << subDistricts(200000);
    QTest::newRow("ilce_bucak: 300 rows, an inline usage map") << subDistricts(300);
    // An empty result counts as success here, yet a failed export still shows, because exported()
    // then returns a row with the error.
    QTest::newRow("ilce_bucak: no rows") << subDistricts(0);
    QTest::newRow("Integer, Double, Date/Time, Yes/No") << otherTypes();
}

void JetWriterTest::exportsEveryValue()
{
    QFETCH(Table, table);
    // Every data row writes to this same path, so the writer has to replace the file of the row
    // before.
    const QString file = m_dir.filePath(QStringLiteral("values.mdb"));
    JetWriter::write(file, {table});
    const QList<QStringList> got = exported(file, table.name);
    const QList<QStringList> want = printedRows(table);
    QVERIFY2(got == want, qPrintable(firstDifference(got, want)));
}

void JetWriterTest::autoNumbersFillTheGaps()
{
    const QString file = m_dir.filePath(QStringLiteral("autonumber.mdb"));
    JetWriter::write(file, {districts()});
    QList<QStringList> sira;
    // Keeps ilce_adi and sira. value() is used so that the single-field row of a failed export
    // ends in a failed comparison and not in an assertion.
    for (const QStringList& row : exported(file, QStringLiteral("ilce")))
        sira.append({row.value(3), row.value(6)});
    // Numbering goes on from the highest number given, in row order: with 10 present the three
    // nulls become 11, 12 and 13, and the unused numbers 1 to 9 are left alone.
    const QList<QStringList> want = {{QStringLiteral("Seyhan"), QStringLiteral("11")},
                                     {QStringLiteral("Ceyhan"), QStringLiteral("12")},
                                     {QStringLiteral("Çankaya"), QStringLiteral("10")},
                                     {QStringLiteral("Keçiören"), QStringLiteral("13")}};
    QCOMPARE(sira, want);
}

void JetWriterTest::nullMaskTellsEmptyFromNull()
{
    const QString file = m_dir.filePath(QStringLiteral("empty.mdb"));
    // No Boolean column here: Jet keeps a Boolean's value in the null mask itself, so its bit
    // would not tell whether the value was null.
    Table t{QStringLiteral("bos"), {col("ad", Column::Text, 10), col("not", Column::Memo), col("sayi", Column::Long)}, {}};
    // QString() stands for empty text and QVariant() for null. The number 0 in the first row must
    // not be taken for null either.
    t.rows = {
        {QString(), QString(), 0}, {QVariant(), QVariant(), QVariant()}, {QStringLiteral("ğ"), QStringLiteral("ş"), 1}};
    JetWriter::write(file, {t});
    const QList<QList<bool>> want = {{false, false, false}, {true, true, true}, {false, false, false}};
    QCOMPARE(nullMasks(file, "bos"), want);
}

void JetWriterTest::catalogAndSchema_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("lines");
    // Must be the same path as in catalogAndSchema(), which writes the file only after these
    // arguments have been built.
    const QString file = m_dir.filePath(QStringLiteral("schema.mdb"));
    QTest::newRow("mdb-ver") << QStringList{QStringLiteral("mdb-ver"), file} << QStringList{QStringLiteral("JET4")};
    QTest::newRow("mdb-tables") << QStringList{QStringLiteral("mdb-tables"), QStringLiteral("-1"), file}
                                << QStringList{QStringLiteral("il"), QStringLiteral("ilce"),
                                               QStringLiteral("ilce_bucak"), QStringLiteral("turler")};
    QTest::newRow("mdb-tables, system tables too")
        << QStringList{QStringLiteral("mdb-tables"), QStringLiteral("-1"), QStringLiteral("-S"), file}
        << QStringList{QStringLiteral("MSysObjects"),       QStringLiteral("MSysACEs"), QStringLiteral("MSysQueries"),
                       QStringLiteral("MSysRelationships"), QStringLiteral("il"),       QStringLiteral("ilce"),
                       QStringLiteral("ilce_bucak"),        QStringLiteral("turler")};
    // One column line as mdb-schema prints it: the name in brackets, three tabs, the type. Callers
    // add the comma and space that follow every column but the last.
    auto access = [](const char* name, const char* type) {
        return QStringLiteral("\t[%1]\t\t\t%2").arg(QLatin1String(name), QString::fromUtf8(type));
    };
    QTest::newRow("mdb-schema il") << QStringList{QStringLiteral("mdb-schema"), QStringLiteral("-T"),
                                                  QStringLiteral("il"), file}
                                   << QStringList{access("plaka", "Long Integer, "),
                                                  access("il_adi", "Text (15), "),
                                                  access("bolge", "Text (30), "),
                                                  access("nufus_genel", "Long Integer, "),
                                                  access("nufus_merkez", "Long Integer, "),
                                                  access("toplam_nufus", "Long Integer, "),
                                                  access("aciklama", "Memo/Hyperlink (255), "),
                                                  access("rakim", "Long Integer, "),
                                                  access("tel_kod", "Long Integer")};
    QTest::newRow("mdb-schema ilce_bucak")
        << QStringList{QStringLiteral("mdb-schema"), QStringLiteral("-T"), QStringLiteral("ilce_bucak"), file}
        << QStringList{access("bucak_adi", "Text (25), "), access("ilceye_uzaklik", "Long Integer, "),
                       access("ile_uzaklik", "Long Integer, "), access("sira", "Long Integer")};
    // For PostgreSQL an AutoNumber is printed as SERIAL and a plain Long as INTEGER, so the last
    // line shows that the flag reached the file.
    QTest::newRow("mdb-schema ilce for PostgreSQL: sira is an AutoNumber")
        << QStringList{QStringLiteral("mdb-schema"), QStringLiteral("-T"), QStringLiteral("ilce"), file,
                       QStringLiteral("postgres")}
        << QStringList{QStringLiteral("\t\"plaka\"\t\t\tINTEGER, "),
                       QStringLiteral("\t\"ilce_nufus_merkez\"\t\t\tINTEGER, "),
                       QStringLiteral("\t\"ilce_nufus_genel\"\t\t\tINTEGER, "),
                       QStringLiteral("\t\"ilce_adi\"\t\t\tVARCHAR (25), "),
                       QStringLiteral("\t\"ile_uzaklik\"\t\t\tINTEGER, "),
                       QStringLiteral("\t\"aciklama\"\t\t\tTEXT, "),
                       QStringLiteral("\t\"sira\"\t\t\tSERIAL")};
    QTest::newRow("mdb-schema for other types")
        << QStringList{QStringLiteral("mdb-schema"), QStringLiteral("-T"), QStringLiteral("turler"), file}
        << QStringList{access("kisa", "Integer, "), access("ondalik", "Double, "), access("tarih", "DateTime, "),
                       access("evet", "Boolean NOT NULL, "), access("ad", "Text (10)")};
}

void JetWriterTest::catalogAndSchema()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, lines);
    const QString file = m_dir.filePath(QStringLiteral("schema.mdb"));
    // The order of the tables here is the order the mdb-tables checks expect.
    JetWriter::write(file, {provinces(), districts(), subDistricts(10), otherTypes()});
    // The first entry is the tool itself. run() takes the list by reference, so by the time its
    // body runs takeFirst has removed that entry, whichever argument is evaluated first.
    const Tool t = run(args.takeFirst(), args);
    QCOMPARE(t.code, 0);
    // mdb-schema says so of every file whose tables are not related.
    const QString err = QString(t.err).remove(QStringLiteral("No MSysRelationships\n"));
    QVERIFY2(err.isEmpty(), qPrintable(err));
    const QStringList out = t.out.split(QLatin1Char('\n'));
    // The mdb-tables listings take this branch too, having one name to a line. The other branch
    // serves mdb-ver, with its single expected word, and any output that lacks the first expected
    // line; there the comparison fails and shows what was printed.
    if (lines.size() > 1 && out.contains(lines.first())) {
        // A schema: the lines, in their order, one after the other.
        const int at = out.indexOf(lines.first());
        // Output that ends too early gives a shorter slice, which fails as well.
        QCOMPARE(out.mid(at, lines.size()), lines);
    } else {
        QCOMPARE(t.out.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts), lines);
    }
}

void JetWriterTest::headerPassword_data()
{
    QTest::addColumn<QString>("password");
    // An empty password must read back as empty, so the very first character has to unmask to
    // zero.
    QTest::newRow("none") << QString();
    QTest::newRow("the program's default") << QStringLiteral("ok-tava");
    // Letters such as Ş (U+015E) have a high byte that is not zero, so both bytes of a character
    // are put to the test.
    QTest::newRow("Turkish letters") << QStringLiteral("Şifre-ğüıİöç");
    QTest::newRow("twenty characters, the most Access takes") << QStringLiteral("abcdefghij0123456789");
}

void JetWriterTest::headerPassword()
{
    QFETCH(QString, password);
    const QString file = m_dir.filePath(QStringLiteral("password.mdb"));
    JetWriter::write(file, {districts()}, password);
    QCOMPARE(passwordInHeader(file), password);
    // The password hides nothing else: the tables read as without one.
    QCOMPARE(exported(file, QStringLiteral("ilce")).value(2).value(3), QStringLiteral("Çankaya"));
}

void JetWriterTest::refusesWhatJetCannotHold_data()
{
    QTest::addColumn<QVector<Table>>("tables");
    QTest::addColumn<QString>("password");
    // Each case starts from a table that the other tests write successfully and spoils one thing,
    // so a refusal can only come from that change.
    Table tooLong = provinces();
    tooLong.rows[0][1] = QStringLiteral("Afyonkarahisarlı");   // 16 characters in a Text(15)
    QTest::newRow("text over its size") << QVector<Table>{tooLong} << QString();
    Table notNumber = provinces();
    notNumber.rows[0][0] = QStringLiteral("bir");
    QTest::newRow("a word in a Long") << QVector<Table>{notNumber} << QString();
    Table tooBig = provinces();
    // Widened to 64 bits before adding, as INT_MAX + 1 would overflow an int. The value is
    // 2147483648, one above the largest Long.
    tooBig.rows[0][3] = qint64(INT_MAX) + 1;
    QTest::newRow("a Long out of range") << QVector<Table>{tooBig} << QString();
    Table shortRow = provinces();
    // Leaves eight values for nine columns.
    shortRow.rows[0].removeLast();
    QTest::newRow("a row short of a value") << QVector<Table>{shortRow} << QString();
    Table textAutoNumber = subDistricts(1);
    // Column 0 is bucak_adi, a Text, while Jet counts AutoNumbers in a Long.
    textAutoNumber.columns[0].autoNumber = true;
    QTest::newRow("an AutoNumber text") << QVector<Table>{textAutoNumber} << QString();
    QTest::newRow("the same table twice") << QVector<Table>{districts(), districts()} << QString();
    QTest::newRow("a password over twenty characters")
        << QVector<Table>{districts()} << QStringLiteral("abcdefghij0123456789X");
}

void JetWriterTest::refusesWhatJetCannotHold()
{
    QFETCH(QVector<Table>, tables);
    QFETCH(QString, password);
    const QString file = m_dir.filePath(QStringLiteral("refused.mdb"));
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, JetWriter::write(file, tables, password));
    // A refusal must leave no file behind, whether it came before or during writing. All cases
    // share this path, so a file left by one would also fail those after it.
    QVERIFY(!QFile::exists(file));
}

// Runs with a QCoreApplication, so no display is needed. The moc file is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(JetWriterTest)
#include "tst_jetwriter.moc"
