// The Jet reader on files written by Access, and velora-db import on what it refuses.
#include "AppError.h"
#include "Failure.h"
#include "FileBytes.h"
#include "JetFile.h"
#include "VeloraDb.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

namespace {

// The fixtures unpacked into a folder of the test's own, so each case can change its copy.
class JetFiles {
public:
    // Unpacks with `gzip -dc`, so the packed fixture stays as it is. Without `as`, a running
    // number goes in front, so two copies of one fixture never share a file: the first is
    // `1-jet3-1997-types.mdb`. With `as` the name is taken as given, and a second copy under that
    // name would replace the first. A gzip error, or output with no bytes in it, ends the whole
    // program, since no case could go on without its file.
    QString copy(const QString& fixture, const QString& as = QString())
    {
        QProcess gzip;
        gzip.start(QStringLiteral("gzip"), {QStringLiteral("-dc"), QStringLiteral(JET_FIXTURES "/%1.gz").arg(fixture)});
        gzip.waitForFinished();
        const QString path = m_dir.filePath(as.isEmpty() ? QStringLiteral("%1-%2").arg(++m_count).arg(fixture) : as);
        QFile out(path);
        if (gzip.exitCode() != 0 || !out.open(QIODevice::WriteOnly) || out.write(gzip.readAllStandardOutput()) <= 0)
            qFatal("cannot unpack %s", qPrintable(fixture));
        return path;
    }
    QString dir() const { return m_dir.path(); }

private:
    // Lives as long as the test object, so the copies of all cases gather in one folder and go
    // with it at the end.
    QTemporaryDir m_dir;
    int m_count = 0;
};

// Jet masks the start of its first page with a fixed key stream, so a byte there changes from
// `was` to `now` by xor-ing the stored byte with both.
void changeHeader(QByteArray* file, int offset, const QByteArray& was, const QByteArray& now)
{
    // The stored byte is plain ^ key, so xor-ing it with `was` and `now` leaves now ^ key, and the
    // key itself need not be known. `was` must be what the file really holds there; where it is
    // shorter than `now`, the missing bytes count as zero.
    for (int i = 0; i < now.size(); ++i)
        (*file)[offset + i] = char((*file)[offset + i] ^ (i < was.size() ? was[i] : 0) ^ now[i]);
}

// In the Jet 3 types file: the row holding `text` gets `replacement` over it (same length) and
// the null bits of `nullColumns` cleared (a yes/no column's bit is its value: cleared is No).
QByteArray editJet3Row(QByteArray file, const QByteArray& text, const QByteArray& replacement,
                       const QVector<int>& nullColumns = {})
{
    const int pageSize = 2048;
    // The first place where the text occurs decides the row, so the text must not occur earlier in
    // the file. Dividing and multiplying rounds down to the start of its page: 5000 gives 4096.
    const int at = int(file.indexOf(text));
    const int page = at / pageSize * pageSize;
    // Two bytes, low byte first. The casts to uchar keep a byte above 0x7f from turning negative.
    auto u16 = [&](int offset) { return int(uchar(file[offset])) | (int(uchar(file[offset + 1])) << 8); };
    const int rows = u16(page + 8);
    for (int r = 0; r < rows; ++r) {
        // The page has its row count at byte 8 and then one two-byte entry per row from byte 10.
        // The low 13 bits of an entry are the row's offset in the page; the mask drops the flag
        // bits above them.
        const int start = page + (u16(page + 10 + 2 * r) & 0x1fff);
        // Rows are laid from the end of the page towards its start, so row 0 ends with the page
        // and each later row ends where the one before it begins. For r = 1 the end is read at
        // page + 10, which is the entry of row 0.
        const int end = page + (r == 0 ? pageSize : (u16(page + 8 + 2 * r) & 0x1fff));
        if (at < start || at >= end)
            continue;
        // With equal lengths nothing in the page moves, so the row entries and `mask` below still
        // hold.
        file.replace(at, replacement.size(), replacement);
        const int mask = end - 2;   // nine columns: two bytes of null bits end the row
        // Column 4 is bit 4 of the first mask byte, column 8 is bit 0 of the second. A set bit
        // means the column has a value.
        for (int c : nullColumns)
            file[mask + c / 8] = char(file[mask + c / 8] & ~(1 << (c % 8)));
    }
    return file;
}

// Given for files that have no password of their own. As it is not empty, each such read also
// checks that a password nobody asked for does no harm.
const QString noPassword = QStringLiteral("ok-tava");

}   // namespace

// Runs the Jet reader directly on unpacked copies, and velora-db as a separate process for its
// exit codes, messages and files. A slot with a `_data` partner runs once per row that the partner
// adds. Most cases take a copy from the shared `m_files`, change its bytes with the helpers above
// and then read it. Since all cases use one folder, a case that looks at the folder's contents has
// to allow for files that others left there.
class ImportTest : public QObject {
    Q_OBJECT
private slots:
    void valuesOfEachType_data();
    void valuesOfEachType();
    void nullsStayNull();
    void jet3CodePages_data();
    void jet3CodePages();
    void passwords_data();
    void passwords();
    void badFilesRefused_data();
    void badFilesRefused();
    void strayBytesAfterTheLastPage_data();
    void strayBytesAfterTheLastPage();
    void damagedPagesNeverCrash_data();
    void damagedPagesNeverCrash();
    void toolRefusesWithoutWriting();
    void toolNamesAnAccdbFile();
    void toolUsage_data();
    void toolUsage();

private:
    JetFiles m_files;
};

// Text, byte, integer, long, double, date, currency and yes/no, as Access 97 and Access 2000
// wrote them.
void ImportTest::valuesOfEachType_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::newRow("Jet 3") << QStringLiteral("jet3-1997-types.mdb");
    QTest::newRow("Jet 4") << QStringLiteral("jet4-2000-types.mdb");
}

void ImportTest::valuesOfEachType()
{
    QFETCH(QString, fixture);
    const QString path = m_files.copy(fixture);
    QVERIFY(Jet::isJetFile(path));
    // The table is asked for in lower case here and as `Table1` in the other tests of the same Jet
    // 3 file, so the lookup has to ignore case.
    const Jet::TableRows t = Jet::readTable(path, QStringLiteral("table1"), noPassword);

    // Byte and integer both become SmallInt (C and D), and currency becomes Bcd (H).
    const QVector<QPair<QString, FieldType>> columns = {
        {QStringLiteral("A"), FieldType::WideString}, {QStringLiteral("B"), FieldType::WideString},
        {QStringLiteral("C"), FieldType::SmallInt},   {QStringLiteral("D"), FieldType::SmallInt},
        {QStringLiteral("E"), FieldType::Integer},    {QStringLiteral("F"), FieldType::Float},
        {QStringLiteral("G"), FieldType::DateTime},   {QStringLiteral("H"), FieldType::Bcd},
        {QStringLiteral("I"), FieldType::Boolean}};
    QCOMPARE(t.columns.size(), columns.size());
    for (int i = 0; i < columns.size(); ++i) {
        QCOMPARE(t.columns[i].name, columns[i].first);
        QCOMPARE(t.columns[i].type, columns[i].second);
    }
    // Jet 4 stores text in two-byte units, so a size left in bytes would come out as 100.
    QCOMPARE(t.columns[0].size, 50);   // characters, in Jet 4 as in Jet 3

    // Sorted by the first column, so this test does not depend on the order in which the reader
    // returns the rows.
    QVector<QVector<QVariant>> rows = t.rows;
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a[0].toString() < b[0].toString(); });
    const QVector<QVector<QVariant>> expected = {{QStringLiteral("a"), QStringLiteral("b"), 0, 0, 0, 0.0,
                                                  QDateTime(QDate(1981, 12, 12), QTime(0, 0), Qt::UTC), 0.0, false},
                                                 {QStringLiteral("abcdefg"), QStringLiteral("hijklmnop"), 2, 222,
                                                  333333333, 444.555,
                                                  QDateTime(QDate(1974, 9, 21), QTime(0, 0), Qt::UTC), 3.5, true}};
    QCOMPARE(rows, expected);
    // QVariant compares numbers of different types by value, so the comparison above would also
    // pass for an integer column returned as a double. The types are therefore checked apart.
    QCOMPARE(rows[1][4].typeId(), QMetaType::Int);
    QCOMPARE(rows[1][5].typeId(), QMetaType::Double);
    QCOMPARE(rows[1][8].typeId(), QMetaType::Bool);
}

void ImportTest::nullsStayNull()
{
    const QString path = m_files.copy(QStringLiteral("jet3-1997-types.mdb"));
    store(path, editJet3Row(contents(path), "abcdefg", "abcdefg", {1, 4, 8}));
    const Jet::TableRows t = Jet::readTable(path, QStringLiteral("Table1"), noPassword);
    // Not sorted here: the edited row is the second one in the reader's order.
    const QVector<QVariant>& row = t.rows[1];
    QCOMPARE(row[0], QVariant(QStringLiteral("abcdefg")));
    QVERIFY(row[1].isNull());
    QCOMPARE(row[3], QVariant(222));
    QVERIFY(row[4].isNull());
    QCOMPARE(row[8], QVariant(false));
    QVERIFY(!t.rows[0][1].isNull());
}

// Jet 3 keeps text in a code page: the one its header names, else the one the caller gives.
void ImportTest::jet3CodePages_data()
{
    QTest::addColumn<int>("header");   // the code page the file's header names, 0 for none
    QTest::addColumn<int>("given");
    QTest::addColumn<QString>("text");
    const QString turkish = QStringLiteral("çğıİöşü");
    const QString western = QStringLiteral("çðýÝöþü");   // the same bytes in code page 1252
    // `header` and `given` differ wherever the header names a page, so the result shows which of
    // the two was used.
    QTest::newRow("header 1254") << 1254 << 1252 << turkish;
    QTest::newRow("header 1252 (as written)") << 1252 << 1254 << western;
    QTest::newRow("none, 1254 given") << 0 << 1254 << turkish;
    QTest::newRow("none, 1252 given") << 0 << 1252 << western;
}

void ImportTest::jet3CodePages()
{
    QFETCH(int, header);
    QFETCH(int, given);
    QFETCH(QString, text);
    const QString path = m_files.copy(QStringLiteral("jet3-1997-types.mdb"));
    // Seven bytes for seven, as editJet3Row needs. In code page 1254 they are the Turkish letters
    // of the data rows; 1252 has other letters for five of them.
    QByteArray file = editJet3Row(contents(path), "abcdefg", "\xe7\xf0\xfd\xdd\xf6\xfe\xfc");
    QByteArray codePage;
    // Low byte first: 1254 is 0x04e6 and goes in as e6 04, and 0 as two zero bytes.
    codePage.append(char(header & 0xff)).append(char(header >> 8));
    // The old value, e4 04, is 1252, which the fixture's header names. The length is passed so
    // that the array holds exactly these two bytes.
    changeHeader(&file, 0x3c, QByteArray("\xe4\x04", 2), codePage);
    store(path, file);
    const Jet::TableRows t = Jet::readTable(path, QStringLiteral("Table1"), noPassword, given);
    QCOMPARE(t.rows[1][0].toString(), text);
    // Plain ASCII text reads the same in both code pages, so this column shows that the edit
    // stayed within the first one.
    QCOMPARE(t.rows[1][1].toString(), QStringLiteral("hijklmnop"));
}

// The database password is checked as the Jet provider checks it: exactly, letter case
// included; a file without one opens with any.
void ImportTest::passwords_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QByteArray>("jet3Password");   // set into a Jet 3 copy's header
    QTest::addColumn<QString>("given");
    QTest::addColumn<bool>("opens");
    const QString p2000 = QStringLiteral("jet4-2000-password.mdb");
    const QString p2003 = QStringLiteral("jet4-2003-password.mdb");
    const QString none = QStringLiteral("jet4-2000-no-password.mdb");
    const QString jet3 = QStringLiteral("jet3-1997-types.mdb");
    QTest::newRow("2000, right") << p2000 << QByteArray() << QStringLiteral("password") << true;
    QTest::newRow("2000, other case") << p2000 << QByteArray() << QStringLiteral("Password") << false;
    // Starts with the right password, so a comparison that stops at the stored length would let it
    // in.
    QTest::newRow("2000, longer") << p2000 << QByteArray() << QStringLiteral("password1") << false;
    QTest::newRow("2000, empty") << p2000 << QByteArray() << QString() << false;
    QTest::newRow("2003, right") << p2003 << QByteArray() << QStringLiteral("password") << true;
    QTest::newRow("2003, wrong") << p2003 << QByteArray() << QStringLiteral("ok-tava") << false;
    QTest::newRow("none, any") << none << QByteArray() << QStringLiteral("ok-tava") << true;
    QTest::newRow("none, empty") << none << QByteArray() << QString() << true;
    QTest::newRow("Jet 3, right") << jet3 << QByteArray("Gizli") << QStringLiteral("Gizli") << true;
    QTest::newRow("Jet 3, other case") << jet3 << QByteArray("Gizli") << QStringLiteral("gizli") << false;
    QTest::newRow("Jet 3, none") << jet3 << QByteArray() << QStringLiteral("ok-tava") << true;
}

void ImportTest::passwords()
{
    QFETCH(QString, fixture);
    QFETCH(QByteArray, jet3Password);
    QFETCH(QString, given);
    QFETCH(bool, opens);
    const QString path = m_files.copy(fixture);
    if (!jet3Password.isEmpty()) {
        QByteArray file = contents(path);
        // The fixture has no password, so the unmasked bytes here are zero and `was` can be empty.
        // The zeros after the five letters of the new password end it.
        changeHeader(&file, 0x42, QByteArray(), jet3Password);
        store(path, file);
    }
    // Declared outside the lambda so that the rows can be checked after the call.
    Jet::TableRows t;
    const QString refused = failure([&] { t = Jet::readTable(path, QStringLiteral("Table1"), given); });
    if (!opens) {
        QCOMPARE(refused, QStringLiteral("Not a valid password."));
        return;
    }
    QVERIFY2(refused.isEmpty(), qPrintable(refused));
    // `jet4-2000-no-password.mdb` matches too, so it must hold the same three rows. Only the Jet 3
    // file takes the other branch.
    if (fixture.contains(QLatin1String("password")))
        QCOMPARE(t.rows, (QVector<QVector<QVariant>>{
                             {1, QStringLiteral("One")}, {2, QStringLiteral("Two")}, {3, QStringLiteral("Three")}}));
    else
        QVERIFY(!t.rows.isEmpty());
}

void ImportTest::badFilesRefused_data()
{
    // `change` is a small command that badFilesRefused carries out on the bytes; `message` only
    // has to be part of the error text.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("message");
    QTest::newRow("text") << QStringLiteral("text") << QStringLiteral("Unrecognized database format");
    QTest::newRow("empty") << QStringLiteral("empty") << QStringLiteral("Unrecognized database format");
    const QString accdb = QStringLiteral(
        "is an Access 2007 or later (ACCDB) database, which cannot be read here: open it in Access and save it "
        "as an Access 2000 database (.mdb).");
    QTest::newRow("ACE version") << QStringLiteral("version 2") << accdb;
    QTest::newRow("ACE name and version") << QStringLiteral("ACE 3") << accdb;
    // An incomplete last page is no error in itself, as strayBytesAfterTheLastPage shows. This one
    // is refused because rows of the table lie in it.
    QTest::newRow("cut inside a page it needs")
        << QStringLiteral("cut in Three")
        << QStringLiteral("damaged or truncated: a row of table 'Table1' is unreadable");
    QTest::newRow("cut at a page") << QStringLiteral("pages 40") << QStringLiteral("damaged or truncated");
    // Leaves pages 0 and 1, while the catalog starts at page 2.
    QTest::newRow("cut before the catalog")
        << QStringLiteral("pages 2") << QStringLiteral("damaged or truncated: it ends before its catalog");
    QTest::newRow("data page zeroed") << QStringLiteral("zero Three") << QStringLiteral("damaged or truncated");
}

void ImportTest::badFilesRefused()
{
    QFETCH(QString, change);
    QFETCH(QString, message);
    const QString path = m_files.copy(QStringLiteral("jet4-2000-password.mdb"));
    QByteArray file = contents(path);
    const int pageSize = 4096;
    // The cuts work on whole pages: `pages 40` keeps 40 * 4096 = 163840 bytes, while `cut in
    // Three` goes to the start of the page holding that text and keeps 1000 bytes of it. The bytes
    // ff fe mark compressed text in Jet 4, stored with one byte per letter, which is why the word
    // can be searched for as plain ASCII.
    if (change == QLatin1String("text"))
        file = "plaka,il_adi\n1,Adana\n";
    else if (change == QLatin1String("empty"))
        file.clear();
    else if (change == QLatin1String("version 2"))
        file[0x14] = 2;
    else if (change == QLatin1String("ACE 3"))
        file = asAccdb(file, 3);
    else if (change == QLatin1String("cut in Three"))
        file.truncate(int(file.indexOf("\xff\xfeThree")) / pageSize * pageSize + 1000);
    else if (change.startsWith(QLatin1String("pages ")))
        file.truncate(change.mid(6).toInt() * pageSize);
    else if (change == QLatin1String("zero Three")) {
        const int page = int(file.indexOf("\xff\xfeThree")) / pageSize * pageSize;
        // Also catches a text that was not found: -1 / 4096 * 4096 is 0, and zeroing page 0 would
        // test the header instead.
        QVERIFY(page > 0);
        file.replace(page, pageSize, QByteArray(pageSize, '\0'));
    }
    store(path, file);
    const QString refused = failure([&] { Jet::readTable(path, QStringLiteral("Table1"), QStringLiteral("password")); });
    QVERIFY2(refused.contains(message), qPrintable(refused));
    // A damaged file still has a Jet header and counts as a Jet file; text, an empty file and
    // ACCDB do not. The word in the expected message tells the two groups apart.
    QCOMPARE(Jet::isJetFile(path), message.contains(QLatin1String("damaged")));
}

// Some copies carry a few bytes after their last whole page, which mdbtools reads past: the
// whole pages are the database, and the rows are those of the file without the tail.
void ImportTest::strayBytesAfterTheLastPage_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("tail");
    QTest::newRow("Jet 3, a few bytes") << QStringLiteral("jet3-1997-types.mdb") << noPassword << 5;
    // The longest tail possible for a page of 2048 bytes: one more byte would make a whole page.
    QTest::newRow("Jet 3, a page but one byte") << QStringLiteral("jet3-1997-types.mdb") << noPassword << 2047;
    QTest::newRow("Jet 4, one byte") << QStringLiteral("jet4-2000-no-password.mdb") << noPassword << 1;
    QTest::newRow("Jet 4 with a password, 1000 bytes")
        << QStringLiteral("jet4-2000-password.mdb") << QStringLiteral("password") << 1000;
}

void ImportTest::strayBytesAfterTheLastPage()
{
    QFETCH(QString, fixture);
    QFETCH(QString, password);
    QFETCH(int, tail);
    const QString whole = m_files.copy(fixture);
    const QString tailed = m_files.copy(fixture);
    // A fixed seed gives the same tail in every run, so a failure can be repeated.
    QRandomGenerator random(2027);
    QByteArray bytes(tail, Qt::Uninitialized);
    for (char& b : bytes)
        b = char(random.bounded(256));
    store(tailed, contents(whole) + bytes);

    const Jet::TableRows expected = Jet::readTable(whole, QStringLiteral("Table1"), password);
    const Jet::TableRows got = Jet::readTable(tailed, QStringLiteral("Table1"), password);
    // Without this, two reads that both found nothing would pass as equal.
    QVERIFY(!expected.rows.isEmpty());
    QCOMPARE(got.rows, expected.rows);
    QCOMPARE(got.columns.size(), expected.columns.size());

    // mdbtools, the other reader, gives the same first column in the same order.
    QProcess exported;
    // mdb-export gets no password, also for the file that has one, and must still succeed.
    exported.start(QStringLiteral("mdb-export"), {tailed, QStringLiteral("Table1")});
    QVERIFY(exported.waitForFinished(30000));
    QCOMPARE(exported.exitCode(), 0);
    QStringList lines = QString::fromUtf8(exported.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    lines.removeFirst();   // the column names
    QStringList firstColumn;
    // Takes what stands before the first comma and drops the quotes, which is enough because no
    // first-column value in these fixtures contains either.
    for (const QString& line : lines)
        firstColumn << line.section(QLatin1Char(','), 0, 0).remove(QLatin1Char('"'));
    QStringList ours;
    for (const QVector<QVariant>& row : got.rows)
        ours << row[0].toString();
    // Neither list is sorted, so the order of the rows is compared as well.
    QCOMPARE(ours, firstColumn);
}

// Whatever page is damaged, the reader answers with rows or a message, and the program goes on.
void ImportTest::damagedPagesNeverCrash_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("pageSize");
    QTest::newRow("Jet 3") << QStringLiteral("jet3-1997-types.mdb") << 2048;
    QTest::newRow("Jet 4") << QStringLiteral("jet4-2000-no-password.mdb") << 4096;
}

void ImportTest::damagedPagesNeverCrash()
{
    QFETCH(QString, fixture);
    QFETCH(int, pageSize);
    const QByteArray file = contents(m_files.copy(fixture));
    QRandomGenerator random(1997);
    // Starts at 1 because page 0 holds the header that marks the file as a Jet database; without
    // it the answer would be a different message from the one expected below.
    for (int page = 1; page < file.size() / pageSize; ++page) {
        // 0xff makes counts and offsets as large as they can be, and zero empties them. 'r' is no
        // fill byte but stands for random ones, drawn from the fixed seed.
        for (const char fill : {'\xff', '\0', 'r'}) {
            // A fresh copy each time, so exactly one page is damaged in each read.
            QByteArray broken = file;
            for (int i = 0; i < pageSize; ++i)
                broken[page * pageSize + i] = fill == 'r' ? char(random.bounded(256)) : fill;
            const QString path = m_files.dir() + QStringLiteral("/broken.mdb");
            store(path, broken);
            // Rows are accepted whatever they hold, as damage may hit a page the table does not
            // use. Only an AppError is caught; another exception would fail the test.
            try {
                Jet::readTable(path, QStringLiteral("Table1"), noPassword);
            } catch (const AppError& e) {
                QVERIFY2(e.message().contains(QStringLiteral("is damaged or truncated: ")),
                         qPrintable(QStringLiteral("page %1: %2").arg(page).arg(e.message())));
            }
        }
    }
}

void ImportTest::toolRefusesWithoutWriting()
{
    const QString source = m_files.copy(QStringLiteral("jet4-2000-no-password.mdb"), QStringLiteral("data.dat"));
    const QString target = m_files.dir() + QStringLiteral("/new.dat");
    // The file opens, but has no table `il`, so the import fails after reading has begun. The
    // target must not exist even then.
    const Run into = velora_db({QStringLiteral("import"), source, target});
    QCOMPARE(into.code, 1);
    QCOMPARE(into.err.trimmed(), QStringLiteral("Q_il: Table 'il' not found"));
    QVERIFY(!QFile::exists(target));

    const QByteArray before = contents(source);
    // With no target the source itself is to be replaced, so after a failure it must be the same
    // byte for byte.
    const Run inPlace = velora_db({QStringLiteral("import"), source});
    QCOMPARE(inPlace.code, 1);
    QCOMPARE(contents(source), before);
    // Hidden files are listed too, so a temporary file left beside the source would show. The
    // filter leaves out the copies of other cases, whose names do not contain `data`.
    QCOMPARE(QDir(m_files.dir()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("data")),
             QStringList{QStringLiteral("data.dat")});
}

// velora-db says what an Access 2007 file is and what to do with it, and writes nothing.
void ImportTest::toolNamesAnAccdbFile()
{
    const QString source = m_files.copy(QStringLiteral("jet4-2000-no-password.mdb"), QStringLiteral("yeni.accdb"));
    store(source, asAccdb(contents(source)));
    const QString target = m_files.dir() + QStringLiteral("/yeni.dat");
    const Run r = velora_db({QStringLiteral("import"), source, target});
    QCOMPARE(r.code, 1);
    // The message has to name the file by the path given on the command line.
    QVERIFY2(
        r.err.contains(QStringLiteral("The file '%1' is an Access 2007 or later (ACCDB) database, which cannot be "
                                      "read here: open it in Access and save it as an Access 2000 database (.mdb).")
                           .arg(source)),
        qPrintable(r.err));
    QVERIFY(!QFile::exists(target));
}

void ImportTest::toolUsage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("no source") << QStringList{QStringLiteral("import")};
    QTest::newRow("three files") << QStringList{QStringLiteral("import"), QStringLiteral("a"), QStringLiteral("b"),
                                                QStringLiteral("c")};
    QTest::newRow("code page missing") << QStringList{QStringLiteral("import"), QStringLiteral("a"),
                                                      QStringLiteral("--codepage")};
    QTest::newRow("code page not a number") << QStringList{QStringLiteral("import"), QStringLiteral("a"),
                                                           QStringLiteral("--codepage"), QStringLiteral("tr")};
    QTest::newRow("unknown option") << QStringList{QStringLiteral("import"), QStringLiteral("a"),
                                                   QStringLiteral("--force")};
}

void ImportTest::toolUsage()
{
    QFETCH(QStringList, args);
    const Run r = velora_db(args);
    // Wrong arguments end with 2, a failed import with 1. No file `a` is made for these rows, so
    // the arguments must be judged before the source is opened.
    QCOMPARE(r.code, 2);
    QVERIFY2(r.err.contains(QStringLiteral("import SOURCE [TARGET] [--codepage N]")), qPrintable(r.err));
}

// Runs with a QCoreApplication, so no display or platform plugin is needed.
QTEST_GUILESS_MAIN(ImportTest)
#include "tst_import.moc"
