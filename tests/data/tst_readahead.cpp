// The provinces read ahead on a worker while the window is built: what the record sets hold
// when they take those rows is what they hold when they read, and they take nothing from a
// file that was replaced or changed meanwhile, or whose password is wrong.
#include "AppError.h"
#include "Connection.h"
#include "DataFile.h"
#include "DataModule.h"
#include "Failure.h"
#include "Field.h"
#include "Fixture.h"
#include "RecordSet.h"
#include "SqliteShell.h"
#include "StartupReadAhead.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include <cstdio>

namespace {

// Writes a value with its type and whether it is null, so that two reads cannot pass as equal when
// they differ in either: the number 1 gives "int:set:1", the text gives "QString:set:1".
QString describe(const QVariant& value)
{
    // An invalid QVariant has no type name, so the null pointer is replaced by a word of its own.
    const char* type = value.metaType().name();
    // The last two arguments go in with one call, which replaces both places in a single pass. A
    // value that itself contains something like %3 is left as it is.
    return QStringLiteral("%1:%2:%3")
        .arg(QString::fromLatin1(type ? type : "invalid"))
        .arg(value.isNull() ? QStringLiteral("null") : QStringLiteral("set"), value.toString());
}

// Everything a record set holds as its controls, its posts and the change watcher see it:
// counts, position, end flags, and every row's identity and values with their types.
QStringList held(const RecordSet* rs)
{
    // The first entry holds the counts, the position and the flags, so that a difference there
    // shows before the rows do.
    QStringList out{QStringLiteral("%1 rows, at %2, bof %3, eof %4, state %5")
                        .arg(rs->recordCount())
                        .arg(rs->recNo())
                        .arg(rs->bof())
                        .arg(rs->eof())
                        .arg(int(rs->state()))};
    for (int row = 0; row < rs->rowCount(); ++row) {
        // The identity comes first in each line: rows with equal values but different keys must
        // not compare equal, since posts and the change watcher go by the key.
        QStringList cells{describe(rs->rowKey(row))};
        for (const Field* f : rs->fields())
            cells << describe(rs->valueAt(row, f));
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// The three record sets as held, then where the search finds a few names (the folded names
// it keeps), then the districts of the province it moved to.
QStringList opened(DataModule& d)
{
    // Has to be taken before the searches below, because they move the current province and
    // thereby replace the districts.
    QStringList out = held(d.Q_il) + held(d.Q_ilce) + held(d.Q_bucak);
    // Chosen for case folding: "ank" has to match Ankara, while "İST" and "ı" try the dotted and
    // the dotless Turkish letter, which plain case rules mix up.
    for (const QString& name :
         {QStringLiteral("ank"), QStringLiteral("İST"), QStringLiteral("ı"), QStringLiteral("yok")}) {
        // Result and position are both written down, so a search that succeeds on the wrong row is
        // noticed. Both modules compared run the same searches in the same order, each starting
        // where the last one ended.
        const bool found = d.Q_il->locate(QStringLiteral("il_adi"), name,
                                          RecordSet::PartialKey | RecordSet::CaseInsensitive);
        out << QStringLiteral("%1 -> %2 at %3").arg(name).arg(found).arg(d.Q_il->recNo());
    }
    return out + held(d.Q_ilce);
}

QString sample(const char* name)
{
    QFile f(QDir(QStringLiteral(SAMPLE_DIR)).filePath(QString::fromLatin1(name)));
    // Ends the whole run. With an empty text instead, both reads would agree on an empty table and
    // the comparison would prove nothing.
    if (!f.open(QIODevice::ReadOnly))
        qFatal("no sample file %s", name);
    return QString::fromUtf8(f.readAll());
}

QString provinceNames(DataModule& d)
{
    QStringList names;
    for (int row = 0; row < d.Q_il->rowCount(); ++row)
        names << d.Q_il->valueAt(row, d.Q_ilil_adi).toString();
    return names.join(QLatin1Char(','));
}

// Reads the provinces ahead as start-up does and waits until they are read.
void readAhead(StartupReadAhead& ahead)
{
    // start() hands the reading to the worker; wait() makes sure that it has ended, so whatever a
    // test does to the file next falls between reading and opening.
    ahead.start();
    ahead.wait();
}

}   // namespace

// The tests share one pattern: read ahead from the fixture's database, perhaps disturb the file,
// then open a DataModule with that read ahead. tookRowsAhead() tells whether the rows were used,
// and a module opened without a read ahead, or a fixed expectation, tells what they must be. Rows
// taken and rows read must not be distinguishable in any other way.
class ReadAheadTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void takenRowsAreThoseARead_data();
    void takenRowsAreThoseARead();
    void changedBetweenReadAndOpen_data();
    void changedBetweenReadAndOpen();
    void replacedBetweenReadAndOpen_data();
    void replacedBetweenReadAndOpen();
    void wrongPasswordTakesNothing();
    void schemaErrorIsTheSame_data();
    void schemaErrorIsTheSame();
    void failedReadAheadReadsAsAlways_data();
    void failedReadAheadReadsAsAlways();
};

// Qt Test calls this before each test function and each of its data rows, so the rule on warnings
// holds for every run, including those where the read ahead fails.
void ReadAheadTest::init()
{
    // Nothing is said from the worker, whatever happens there.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

// "taken" says whether the open may use the rows read ahead; the contents must agree either way.
// It is false for the server alone.
void ReadAheadTest::takenRowsAreThoseARead_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("taken");
    QTest::newRow("small, with an empty population") << "small" << true;
    QTest::newRow("the sample") << "sample" << true;
    QTest::newRow("a hundred times the sample") << "x100" << true;
    QTest::newRow("null values everywhere but the plate") << "nulls" << true;
    QTest::newRow("no provinces") << "empty" << true;
    QTest::newRow("the plate number as the row identity") << "plaka key" << true;
    QTest::newRow("a table without row identity, keyed by the plate") << "without rowid" << true;
    QTest::newRow("columns in another order") << "reordered" << true;
    QTest::newRow("a column more than the fields") << "more" << true;
    QTest::newRow("on a server") << "server" << false;
}

void ReadAheadTest::takenRowsAreThoseARead()
{
    QFETCH(QString, kind);
    QFETCH(bool, taken);
    // The engine is chosen while the fixture is being built, so the variable is set just before
    // that and removed right after, or the following rows would run on the server too.
    if (kind == QLatin1String("server"))
        qputenv("VELORA_TEST_ENGINE", "postgresql");
    // The remaining kinds begin with an empty fixture and fill it below. "empty" has no branch of
    // its own and stays without provinces.
    Fixture f = kind == QLatin1String("small") || kind == QLatin1String("server") ? smallFixture() : Fixture();
    qunsetenv("VELORA_TEST_ENGINE");
    if (kind == QLatin1String("sample") || kind == QLatin1String("x100")) {
        f.load(QStringLiteral("il"), sample("il.csv"));
        f.load(QStringLiteral("ilce"), sample("ilce.csv"));
    }
    if (kind == QLatin1String("x100")) {
        // Comes before the copying, so that the copies carry these values as well. Plate 34 gets a
        // population of 100000 + 34 * 977 = 133218 and a height of 442.
        f.execute(QStringLiteral("UPDATE il SET nufus_genel = 100000 + plaka * 977, rakim = plaka * 13, "
                                 "aciklama = '{\\rtf1\\ansi ' || il_adi || ' hakkında.}'"));
        // k runs from 1 to 99, and with the original that makes a hundred of each province. Steps
        // of 81 keep the plates apart as long as the originals lie between 1 and 81: plate 34 goes
        // on as 115, 196 and so on. The longer names are cut to the column's 15 characters.
        f.execute(QStringLiteral("WITH RECURSIVE k(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM k WHERE n < 99) "
                                 "INSERT INTO il (plaka, il_adi, bolge, nufus_genel, rakim, tel_kod, aciklama) "
                                 "SELECT plaka + 81 * n, substr(il_adi || n, 1, 15), bolge, nufus_genel, rakim, "
                                 "tel_kod, aciklama FROM il, k"));
        // Shifts the districts by the same steps, so each copied province gets copies of its
        // original's districts.
        f.execute(QStringLiteral("WITH RECURSIVE k(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM k WHERE n < 99) "
                                 "INSERT INTO ilce (plaka, ilce_adi) SELECT plaka + 81 * n, ilce_adi FROM "
                                 "(SELECT * FROM ilce WHERE plaka <= 81), k"));
        // Gives one sub-district to every third district; sira 93 gets a distance of 3.
        f.execute(QStringLiteral("INSERT INTO ilce_bucak (bucak_adi, ilceye_uzaklik, sira) "
                                 "SELECT 'Bucak ' || sira, sira % 90, sira FROM ilce WHERE sira % 3 = 0"));
    }
    // A population of 0 and a height of -5 stand among the empty values, so a null read as 0 would
    // show. The plates come as 3, 1, 2, so the order has to come from the sorting.
    if (kind == QLatin1String("nulls"))
        f.load(QStringLiteral("il"),
               QStringLiteral("plaka,il_adi,bolge,nufus_genel,nufus_merkez,toplam_nufus,aciklama,rakim,tel_kod\n"
                              "3,,,,,,,,\n1,Adana,,0,,,,,322\n2,,Ege,,,,\"\",-5,\n"));
    // INTEGER PRIMARY KEY makes the plate the rowid itself. WITHOUT ROWID leaves the table with no
    // rowid at all, so the identity has to be taken from the key.
    if (kind == QLatin1String("plaka key") || kind == QLatin1String("without rowid")) {
        f.execute(QStringLiteral("DROP TABLE il"));
        f.execute(QStringLiteral("CREATE TABLE il (plaka INTEGER PRIMARY KEY, il_adi VARCHAR(15), bolge VARCHAR(30), "
                                 "nufus_genel INTEGER, nufus_merkez INTEGER, toplam_nufus INTEGER, aciklama MEMO, "
                                 "rakim INTEGER, tel_kod INTEGER)%1")
                      .arg(kind == QLatin1String("without rowid") ? QStringLiteral(" WITHOUT ROWID") : QString()));
        f.load(QStringLiteral("il"), QStringLiteral("plaka,il_adi,tel_kod\n34,İstanbul,212\n6,Ankara,312\n1,Adana,\n"));
        f.load(QStringLiteral("ilce"), QStringLiteral("plaka,ilce_adi\n1,Ceyhan\n"));
    }
    // The columns stand in another order than in the usual table, so values assigned by position
    // would land in the wrong fields.
    if (kind == QLatin1String("reordered")) {
        f.execute(QStringLiteral("DROP TABLE il"));
        f.execute(QStringLiteral("CREATE TABLE il (tel_kod INTEGER, il_adi VARCHAR(15), plaka INTEGER, "
                                 "rakim INTEGER, bolge VARCHAR(30), aciklama MEMO, toplam_nufus INTEGER, "
                                 "nufus_merkez INTEGER, nufus_genel INTEGER)"));
        f.load(QStringLiteral("il"), QStringLiteral("plaka,il_adi,tel_kod,rakim\n34,İstanbul,212,39\n6,Ankara,,\n"));
    }
    // A column that no field asks for must shift nothing and must not keep the rows from being
    // taken.
    if (kind == QLatin1String("more")) {
        f.execute(QStringLiteral("ALTER TABLE il ADD COLUMN ek TEXT"));
        f.load(QStringLiteral("il"), QStringLiteral("plaka,il_adi,ek\n34,İstanbul,x\n6,Ankara,\n"));
    }

    DataModule read;
    // The yardstick: a module that reads for itself, without a read ahead. Its opened() has to run
    // on the same unchanged data as the one below.
    read.open();
    QVERIFY(!read.ADOConnection1->tookRowsAhead());
    const QStringList expected = opened(read);

    StartupReadAhead ahead(f.database());
    readAhead(ahead);
    DataModule d;
    d.open(&ahead);
    QCOMPARE(d.ADOConnection1->tookRowsAhead(), taken);
    // Compared for the server as well, where nothing is taken: the open then reads the rows itself
    // and must arrive at the same state.
    QCOMPARE(opened(d), expected);
    // The next open reads for itself: what was read ahead went with the first.
    DataModule again;
    again.open(&ahead);
    QVERIFY(!again.ADOConnection1->tookRowsAhead());
}

// The expected names are always those of the file after the change; "taken" tells whether the rows
// read before it could still be used.
void ReadAheadTest::changedBetweenReadAndOpen_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("elsewhere");   // in another program; else through a connection of this one
    QTest::addColumn<QString>("names");
    QTest::addColumn<bool>("taken");
    QTest::newRow("a name") << "UPDATE il SET il_adi = 'Seyhan' WHERE plaka = 1" << true << "Seyhan,Ankara,Bursa"
                            << false;
    // A commit by this program's own connection counts as much as a foreign one: the rows read
    // ahead are older than it.
    QTest::newRow("a name, by this program")
        << "UPDATE il SET il_adi = 'Seyhan' WHERE plaka = 1" << false << "Seyhan,Ankara,Bursa" << false;
    QTest::newRow("a province added") << "INSERT INTO il (plaka, il_adi) VALUES (2, 'Adıyaman')" << true
                                      << "Adana,Adıyaman,Ankara,Bursa" << false;
    QTest::newRow("a province removed") << "DELETE FROM il WHERE plaka = 6" << true << "Adana,Bursa" << false;
    // The provinces are the same as before, yet their rows are not taken: any change to the file
    // counts, not just one to their table.
    QTest::newRow("a district") << "UPDATE ilce SET ilce_adi = 'Yüreğir' WHERE sira = 1" << true << "Adana,Ankara,Bursa"
                                << false;
    QTest::newRow("a column added") << "ALTER TABLE il ADD COLUMN yeni INTEGER DEFAULT 7" << true
                                    << "Adana,Ankara,Bursa" << false;
    // Plates 1, 6 and 16 become 99, 94 and 84, which turns the order round.
    QTest::newRow("the plate numbers reordered")
        << "UPDATE il SET plaka = 100 - plaka" << true << "Bursa,Ankara,Adana" << false;
    // SQLite writes no page whose bytes stay the same: the file is as it was read.
    QTest::newRow("values written as they were")
        << "UPDATE il SET il_adi = il_adi" << true << "Adana,Ankara,Bursa" << true;
}

// Another commit between the read ahead and the open: the open reads the file again and
// shows what it holds now, as a module opened afterwards does.
void ReadAheadTest::changedBetweenReadAndOpen()
{
    QFETCH(QString, change);
    QFETCH(bool, elsewhere);
    QFETCH(QString, names);
    QFETCH(bool, taken);
    Fixture f = smallFixture();
    StartupReadAhead ahead(f.database());
    // The reading is complete before the change is made, so the rows in hand are surely the old
    // ones.
    readAhead(ahead);
    if (elsewhere)
        f.changeElsewhere(change);
    else
        f.execute(change);

    DataModule d;
    d.open(&ahead);
    QCOMPARE(d.ADOConnection1->tookRowsAhead(), taken);
    QCOMPARE(provinceNames(d), names);
    DataModule read;
    read.open();
    // Besides the names, keys, types and districts have to match those of a module that reads the
    // file afterwards.
    QCOMPARE(opened(d), opened(read));
}

// The first way keeps the content and changes the file, the last keeps the file and changes the
// content. In none of them may the rows be taken.
void ReadAheadTest::replacedBetweenReadAndOpen_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("names");
    QTest::newRow("by a copy of itself") << "copy"
                                         << "Adana,Ankara,Bursa";
    QTest::newRow("by another file moved over it") << "moved"
                                                   << "Yedek";
    QTest::newRow("deleted, another file copied in its place") << "copied"
                                                               << "Yedek";
    QTest::newRow("written over in place with another file") << "in place"
                                                             << "Yedek";
}

void ReadAheadTest::replacedBetweenReadAndOpen()
{
    QFETCH(QString, how);
    QFETCH(QString, names);
    Fixture f = smallFixture();
    StartupReadAhead ahead(f.database());
    readAhead(ahead);
    // Lies in the same directory as the data file, so it can be renamed onto it without crossing a
    // file system.
    const QString other = QDir(f.dir()).filePath(QStringLiteral("other.dat"));
    if (how == QLatin1String("copy")) {
        // The copy has to be made while the original is still there; it takes the original's place
        // further down.
        QVERIFY(QFile::copy(f.path(), other));
    } else {
        DataFile::create(other, QStringLiteral("ok-tava"), 500);
        DataFile::loadCsv(other, QStringLiteral("il"), QStringLiteral("plaka,il_adi\n1,Yedek\n"));
    }
    if (how == QLatin1String("moved")) {
        // QFile::rename() refuses to replace an existing file, so the C function is used.
        QCOMPARE(std::rename(QFile::encodeName(other).constData(), QFile::encodeName(f.path()).constData()), 0);
    } else if (how == QLatin1String("in place")) {
        QFile source(other);
        QFile target(f.path());
        QVERIFY(source.open(QIODevice::ReadOnly));
        QVERIFY(target.open(QIODevice::WriteOnly | QIODevice::Truncate));   // the same file, new content
        QVERIFY(target.write(source.readAll()) > 0);
    } else {
        // QFile::copy() does not overwrite, so the old file has to go first. "copy" and "copied"
        // both come through here.
        QVERIFY(QFile::remove(f.path()));
        QVERIFY(QFile::copy(other, f.path()));
    }

    DataModule d;
    d.open(&ahead);
    QVERIFY(!d.ADOConnection1->tookRowsAhead());
    QCOMPARE(provinceNames(d), names);
}

// The rows of a file whose password is wrong reach no record set, neither in the open that
// refused the file nor in a later one that the user's right password opens.
void ReadAheadTest::wrongPasswordTakesNothing()
{
    Fixture f(QStringLiteral("plaka,il_adi\n1,Adana\n6,Ankara\n"), QString(), QString(), QStringLiteral("gizli-şifre"));
    StartupReadAhead ahead(f.database());
    // Without wait(): the open may meet the worker while it is still reading, as can happen at
    // start-up.
    ahead.start();
    DataModule d;
    QCOMPARE(failure([&] { d.open(&ahead); }), QStringLiteral("Not a valid password."));
    // The refused open must leave no trace: no active set and no rows.
    QVERIFY(!d.Q_il->isActive());
    QCOMPARE(d.Q_il->rowCount(), 0);
    QVERIFY(!d.ADOConnection1->tookRowsAhead());

    d.ADOConnection1->setPassword(QStringLiteral("gizli-şifre"));
    // The same read ahead is offered again, this time with a password that opens the file. Its
    // rows must not be taken now either; the open reads for itself.
    d.open(&ahead);
    QVERIFY(!d.ADOConnection1->tookRowsAhead());
    QCOMPARE(provinceNames(d), QStringLiteral("Adana,Ankara"));
}

void ReadAheadTest::schemaErrorIsTheSame_data()
{
    QTest::addColumn<QString>("table");   // the provinces' table as the file declares it; empty: none
    QTest::addColumn<QString>("message");
    QTest::newRow("no plate number") << "CREATE TABLE il (il_adi VARCHAR(15), bolge VARCHAR(30))"
                                     << "Q_il: Field 'plaka' not found";
    QTest::newRow("a name that is a number")
        << "CREATE TABLE il (plaka INTEGER, il_adi INTEGER, bolge VARCHAR(30), nufus_genel INTEGER, "
           "nufus_merkez INTEGER, toplam_nufus INTEGER, aciklama MEMO, rakim INTEGER, tel_kod INTEGER)"
        << "Q_il: Type mismatch for field 'il_adi', expecting: String actual: Integer";
    // An empty declaration leaves the table dropped, so the file has no provinces' table at all.
    QTest::newRow("no provinces' table") << ""
                                         << "Q_il: Table 'il' not found";
}

// A file that the schema check refuses is refused with the same words, read ahead or not.
void ReadAheadTest::schemaErrorIsTheSame()
{
    QFETCH(QString, table);
    QFETCH(QString, message);
    Fixture f;
    f.execute(QStringLiteral("DROP TABLE il"));
    if (!table.isEmpty()) {
        f.execute(table);
        // Both declarations above have the column bolge, so one insert fits either and gives the
        // read ahead a row to find.
        f.execute(QStringLiteral("INSERT INTO il (bolge) VALUES ('Ege')"));
    }
    // The inner block destroys the first module, and its connection with it, before the reading
    // ahead begins.
    QString plain;
    {
        DataModule d;
        plain = failure([&] { d.open(); });
    }
    QCOMPARE(plain, message);
    StartupReadAhead ahead(f.database());
    readAhead(ahead);
    DataModule d;
    // The error has to come from the open and name the same field in the same words, although the
    // worker met this table first.
    QCOMPARE(failure([&] { d.open(&ahead); }), message);
    QVERIFY(!d.Q_il->isActive());
}

// Three states in which the worker cannot read the provinces; each is put right before the open.
void ReadAheadTest::failedReadAheadReadsAsAlways_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("held by another program meanwhile") << "held";
    QTest::newRow("not there yet") << "missing";
    QTest::newRow("not a data file yet") << "not data";
}

// A read ahead that fails says nothing and leaves nothing: the open reads as always.
void ReadAheadTest::failedReadAheadReadsAsAlways()
{
    QFETCH(QString, how);
    Fixture f = smallFixture();
    const QString kept = QDir(f.dir()).filePath(QStringLiteral("kept.dat"));
    // Created while the file is still in place; the reading starts later, when the file is held,
    // gone or unreadable.
    StartupReadAhead ahead(f.database());
    if (how == QLatin1String("held")) {
        // Held for the whole read ahead and released at the end of this block, so the open below
        // finds the file free.
        SqliteShell::ExclusiveHolder holder(f.path());
        QVERIFY(holder.held());
        readAhead(ahead);
    } else {
        QVERIFY(QFile::rename(f.path(), kept));
        if (how == QLatin1String("not data")) {
            QFile text(f.path());
            QVERIFY(text.open(QIODevice::WriteOnly));
            text.write(QByteArray(4096, 'x'));
        }
        readAhead(ahead);
        // Clears the place for the real file, since QFile::rename() does not overwrite. In the
        // "missing" case there is nothing to remove, so the result is not checked.
        QFile::remove(f.path());
        QVERIFY(QFile::rename(kept, f.path()));
    }
    DataModule d;
    d.open(&ahead);
    // Even with the file back as it was, a read ahead that failed offers nothing; the open does
    // the reading.
    QVERIFY(!d.ADOConnection1->tookRowsAhead());
    QCOMPARE(provinceNames(d), QStringLiteral("Adana,Ankara,Bursa"));
    // Adana is current after opening, and its two districts show that the detail sets were filled
    // as well.
    QCOMPARE(d.Q_ilce->recordCount(), 2);
}

// A QCoreApplication is enough: the window built meanwhile at start-up plays no part here.
QTEST_GUILESS_MAIN(ReadAheadTest)
#include "tst_readahead.moc"
