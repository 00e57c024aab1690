// velora-db: create, seed and check, as a user runs them.
#include "VeloraDb.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

namespace {

// Another program's statements on the data file, through a connection of its own.
bool changeFile(const QString& file, const QStringList& statements)
{
    // Stays true only while the open and the statements so far succeeded; `done &&` skips the
    // statements after a failure, so a half-made change reaches the test as false.
    bool done = true;
    {
        // A named connection leaves Qt's default connection alone. The inner block exists for the
        // removal after it: the QSqlDatabase and QSqlQuery must be destroyed before
        // removeDatabase, or Qt warns that the connection is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("change"));
        db.setDatabaseName(file);
        done = db.open();
        QSqlQuery q(db);
        for (const QString& sql : statements)
            done = done && q.exec(sql);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("change"));
    return done;
}

}   // namespace

// QtTest runs the private slots in the order declared. They share no state: a test that needs a
// data file makes one in a temporary directory of its own, so one can be run, moved or removed
// alone.
class VeloraDbTest : public QObject {
    Q_OBJECT
private slots:
    void createSeedCheck();
    void theSampleCarriesTheOfficialPopulations();
    void checkReportsRefusals();
    void checkFindsDamage();
    void checkWarnsOfRowsNoViewShows();
    void usage();
};

void VeloraDbTest::createSeedCheck()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("data.dat"));
    QCOMPARE(velora_db({QStringLiteral("create"), file}).code, 0);
    // A second create on the same path is refused with exit code 1; the seed that follows shows
    // the first file is still usable.
    const Run again = velora_db({QStringLiteral("create"), file});
    QCOMPARE(again.code, 1);
    QVERIFY(again.err.contains(QStringLiteral("already exists")));
    const Run seed = velora_db({QStringLiteral("seed"), file});
    QCOMPARE(seed.code, 0);
    QVERIFY2(seed.out.contains(QStringLiteral("81 provinces, 973 districts")), qPrintable(seed.out));
    const Run check = velora_db({QStringLiteral("check"), file});
    QCOMPARE(check.code, 0);
    QVERIFY(check.out.contains(QStringLiteral("81 provinces")));

    {
        // Reads the file through plain SQLite rather than through velora-db, so the tool's own
        // reading code cannot hide what it wrote.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("read"));
        db.setDatabaseName(file);
        QVERIFY(db.open());
        QSqlQuery q(db);
        // SQLite keeps WAL mode in the file itself, so a fresh connection would answer "wal" here
        // if create had left the file in that mode.
        QVERIFY(q.exec(QStringLiteral("PRAGMA journal_mode")) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("delete"));   // no journal files between changes
        QVERIFY(q.exec(QStringLiteral("SELECT il_adi, bolge, tel_kod FROM il WHERE plaka=34")) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("İstanbul"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("Marmara"));
        QCOMPARE(q.value(2).toInt(), 212);
        QVERIFY(q.exec(QStringLiteral("SELECT count(*) FROM ilce WHERE plaka=6")) && q.next());
        QCOMPARE(q.value(0).toInt(), 25);   // Ankara's districts
        QVERIFY(q.exec(QStringLiteral("SELECT count(DISTINCT bolge) FROM il")) && q.next());
        QCOMPARE(q.value(0).toInt(), 7);
        // There is no q.next() here because the loop below takes the first row itself. The list
        // may also hold indexes SQLite makes on its own, so the test looks for two names instead
        // of comparing the whole list.
        QVERIFY(q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type='index' ORDER BY name")));
        QStringList indexes;
        while (q.next())
            indexes << q.value(0).toString();
        QVERIFY(indexes.contains(QStringLiteral("ilce_plaka")));
        QVERIFY(indexes.contains(QStringLiteral("ilce_bucak_sira")));
        db.close();
    }
    // Possible only after the block has destroyed db and q. The next test registers the name
    // "read" again.
    QSqlDatabase::removeDatabase(QStringLiteral("read"));
}

// TÜİK's figures for 31 December 2023 as seeded: the provinces add up to Turkey's total,
// each province's districts to the province, every district has its figures, and altitude
// and distances stay empty.
void VeloraDbTest::theSampleCarriesTheOfficialPopulations()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("data.dat"));
    QCOMPARE(velora_db({QStringLiteral("create"), file}).code, 0);
    QCOMPARE(velora_db({QStringLiteral("seed"), file}).code, 0);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("read"));
        db.setDatabaseName(file);
        QVERIFY(db.open());
        QSqlQuery q(db);
        // Runs a query and returns the first column of its first row. It stops the program with
        // qFatal because QVERIFY leaves by a bare return, which a lambda returning a value cannot
        // contain. A NULL result comes back as 0, so a count that must be 0 is written with
        // count(*), which yields no NULL.
        const auto one = [&](const char* sql) {
            if (!q.exec(QString::fromUtf8(sql)) || !q.next())
                qFatal("%s", sql);
            return q.value(0).toLongLong();
        };
        QCOMPARE(one("SELECT sum(nufus_genel) FROM il"), 85372377);
        // Counts the rows that break a rule, so 0 means all provinces pass. IS NOT treats NULL as
        // a value: a missing toplam_nufus counts as a difference, where <> would give NULL and let
        // the row through.
        QCOMPARE(one("SELECT count(*) FROM il WHERE nufus_genel IS NULL OR nufus_merkez IS NULL "
                     "OR toplam_nufus IS NOT nufus_genel OR nufus_merkez > nufus_genel"),
                 0);
        QCOMPARE(one("SELECT count(*) FROM il WHERE nufus_merkez = nufus_genel"), 30);   // the metropolitan provinces
        // A province without districts gets a NULL sum, which IS NOT still counts as different
        // from its population.
        QCOMPARE(one("SELECT count(*) FROM il WHERE nufus_genel IS NOT "
                     "(SELECT sum(ilce_nufus_genel) FROM ilce WHERE ilce.plaka = il.plaka)"),
                 0);
        QCOMPARE(one("SELECT count(*) FROM ilce WHERE ilce_nufus_genel IS NULL OR ilce_nufus_merkez IS NULL "
                     "OR ilce_nufus_merkez > ilce_nufus_genel OR ilce_nufus_merkez <= 0"),
                 0);
        QCOMPARE(one("SELECT count(*) FROM il WHERE rakim IS NOT NULL"), 0);
        QCOMPARE(one("SELECT count(*) FROM ilce WHERE ile_uzaklik IS NOT NULL"), 0);
        QCOMPARE(one("SELECT nufus_genel FROM il WHERE plaka = 34"), 15655924);
        // Not one of the 30 above: its centre is smaller than the whole province, so a seed that
        // copied nufus_genel into nufus_merkez would fail here.
        QCOMPARE(one("SELECT nufus_merkez FROM il WHERE plaka = 2"), 230671);   // Adıyaman's own municipality
        QCOMPARE(one("SELECT ilce_nufus_genel FROM ilce WHERE plaka = 1 AND ilce_adi = 'Aladağ'"), 16954);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("read"));
}

// Passwords, a missing column and a missing file: each refusal gives exit code 1 and a message on
// the error stream. The steps share one file, so the column is dropped only after the check with
// the right password has passed.
void VeloraDbTest::checkReportsRefusals()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("data.dat"));
    // The second argument of velora_db is the password. The check after it gives none and is
    // refused; the one with "gizli" passes, so the refusal comes from the password and not from
    // the file.
    QCOMPARE(velora_db({QStringLiteral("create"), file}, QStringLiteral("gizli")).code, 0);
    const Run wrong = velora_db({QStringLiteral("check"), file});
    QCOMPARE(wrong.code, 1);
    QCOMPARE(wrong.err.trimmed(), QStringLiteral("Not a valid password."));
    QVERIFY(!wrong.err.contains(QStringLiteral("gizli")) && !wrong.out.contains(QStringLiteral("gizli")));
    QCOMPARE(velora_db({QStringLiteral("check"), file}, QStringLiteral("gizli")).code, 0);

    // From here on the file lacks a field that the query Q_bucak expects. The password is right in
    // the next run, so the message can only be about the field.
    QVERIFY(changeFile(file, {QStringLiteral("ALTER TABLE ilce_bucak DROP COLUMN ile_uzaklik")}));
    const Run missing = velora_db({QStringLiteral("check"), file}, QStringLiteral("gizli"));
    QCOMPARE(missing.code, 1);
    QCOMPARE(missing.err.trimmed(), QStringLiteral("Q_bucak: Field 'ile_uzaklik' not found"));

    // SQLite creates a missing file when it opens one, so a check that simply opened the path
    // would leave an empty none.dat behind; the last line makes sure it does not.
    const Run absent = velora_db({QStringLiteral("check"), dir.filePath(QStringLiteral("none.dat"))});
    QCOMPARE(absent.code, 1);
    QVERIFY(absent.err.startsWith(QStringLiteral("Could not find file")));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("none.dat"))));
}

// A file that opens but whose index no longer matches its table: check says so, in the
// engine's words.
void VeloraDbTest::checkFindsDamage()
{
    // Seeding comes first because the damage needs rows: an index without entries would agree with
    // whatever definition it is given.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("data.dat"));
    QCOMPARE(velora_db({QStringLiteral("create"), file}).code, 0);
    QCOMPARE(velora_db({QStringLiteral("seed"), file}).code, 0);
    // writable_schema holds for one connection, so both statements must go through the same
    // changeFile call, in this order. The update changes only the index's definition; its stored
    // entries are not rebuilt and no longer fit the column it now names.
    QVERIFY(changeFile(file, {QStringLiteral("PRAGMA writable_schema=ON"),
                              QStringLiteral("UPDATE sqlite_master SET sql='CREATE INDEX ilce_plaka ON ilce(ilce_adi)' "
                                             "WHERE name='ilce_plaka'")}));
    const Run damaged = velora_db({QStringLiteral("check"), file});
    QCOMPARE(damaged.code, 1);
    QVERIFY2(damaged.err.contains(QStringLiteral("ilce_plaka")), qPrintable(damaged.err));
    QVERIFY(!damaged.out.contains(QStringLiteral("ok")));
}

// Districts of no province and sub-districts of no district, as older programs left them: a
// warning with how many and the first few; the file is still one the program opens.
void VeloraDbTest::checkWarnsOfRowsNoViewShows()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("data.dat"));
    QCOMPARE(velora_db({QStringLiteral("create"), file}).code, 0);
    QCOMPARE(velora_db({QStringLiteral("seed"), file}).code, 0);
    // The baseline: one line and no warning on the seeded file, so the warnings further down come
    // from the rows inserted next.
    const Run sound = velora_db({QStringLiteral("check"), file});
    QCOMPARE(sound.out, QStringLiteral("%1: ok, 81 provinces\n").arg(file));
    // Plate 91 is past the 81 provinces, so 'Ilce91' is the one stray district. Of the eight
    // sub-districts, 1 has a district in the sample and 8 belongs to 'Ilce91', which is a row of
    // ilce even though it has no province. Rows 2 to 7 remain, six in all: five with sira NULL and
    // one with 99999.
    QVERIFY(changeFile(file, {QStringLiteral("INSERT INTO ilce (sira, plaka, ilce_adi) VALUES (2000, 91, 'Ilce91')"),
                              QStringLiteral("INSERT INTO ilce_bucak (rowid, bucak_adi, ilceye_uzaklik, sira) VALUES "
                                             "(1, 'Feke', 5, 1), (2, 'YetimBucak', 4, NULL), (3, 'Uzak', 1, 99999), "
                                             "(4, 'B4', 1, NULL), (5, 'B5', 1, NULL), (6, 'B6', 1, NULL), "
                                             "(7, NULL, 1, NULL), (8, 'Ilce91 bucağı', 1, 2000)")}));
    const Run check = velora_db({QStringLiteral("check"), file});
    // Warnings are no failure: the exit code stays 0, the error stream stays empty and the text
    // goes to standard output.
    QCOMPARE(check.code, 0);
    QCOMPARE(check.err, QString());
    // Five of the six strays are listed and the sixth, the one with a NULL name, falls under "1
    // more". The empty string at the end stands for the final line end.
    QCOMPARE(check.out.split(QLatin1Char('\n')),
             (QStringList{
                 QStringLiteral("%1: ok, 81 provinces").arg(file),
                 "warning: 1 district (ilce) belongs to no province: its plaka names no row of il; no view shows it",
                 "  sira 2000 'Ilce91' (plaka 91)",
                 "warning: 6 sub-districts (ilce_bucak) belong to no district: their sira names no row of ilce; "
                 "no view shows them",
                 "  rowid 2 'YetimBucak' (sira NULL)", "  rowid 3 'Uzak' (sira 99999)", "  rowid 4 'B4' (sira NULL)",
                 "  rowid 5 'B5' (sira NULL)", "  rowid 6 'B6' (sira NULL)", "  ... and 1 more", ""}));
}

// A command line that makes no sense gives 2, apart from the 1 of a refused file: no command, an
// unknown command, update without a CSV file, and an unknown option.
void VeloraDbTest::usage()
{
    QCOMPARE(velora_db({}).code, 2);
    QCOMPARE(velora_db({QStringLiteral("drop"), QStringLiteral("x")}).code, 2);
    QCOMPARE(velora_db({QStringLiteral("update"), QStringLiteral("data.dat")}).code, 2);
    QCOMPARE(velora_db({QStringLiteral("update"), QStringLiteral("data.dat"), QStringLiteral("il.csv"),
                        QStringLiteral("--force")})
                 .code,
             2);
}

// Needs no display: the main function sets up a QCoreApplication, which is enough for running a
// program and reading SQLite.
QTEST_GUILESS_MAIN(VeloraDbTest)
#include "VeloraDb.h"
#include "tst_velora_db.moc"
