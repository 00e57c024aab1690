// velora-db update, as a user runs it each February: a table's figures from a CSV file
// compared with the data, written with --apply, refused as a whole when the file does not
// fit; and a window open on the data shows what it wrote. On a data file or, with
// VELORA_TEST_ENGINE=postgresql, on a database of the test server.
#include "DataModule.h"
#include "Field.h"
#include "Fixture.h"
#include "GridInput.h"
#include "TForm1.h"
#include "VeloraDb.h"

#include <QFile>
#include <QtTest>

namespace {

// A missing sample ends the whole run through qFatal, since no test here could say anything useful
// without it.
QByteArray sampleFile(const char* name)
{
    QFile f(QDir(QStringLiteral(SAMPLE_DIR)).filePath(QString::fromLatin1(name)));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("no sample file %s", name);
    return f.readAll();
}

// Writes `bytes` as `name` into `dir`; returns its path.
QString written(const QString& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = QDir(dir).filePath(name);
    QFile f(path);
    // A short write counts as a failure too. The QFile is closed, and so flushed, when the
    // function returns, so velora-db finds the complete file.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// The sample's rows in the update's form: the key columns and the `kept` ones, the names in
// Turkish capitals with spaces around them, as a spreadsheet of the official tables has them.
QByteArray updateForm(const char* sample, const QStringList& keys, const QStringList& kept)
{
    const QVector<QStringList> rows = DataFile::parseCsv(QString::fromUtf8(sampleFile(sample)));
    // Positions of the wanted columns in the sample's header, in the order of the output. indexOf
    // gives -1 for an unknown name, and rows[r][-1] is out of range, so keys and kept may name
    // only columns the sample has.
    QVector<int> take;
    for (const QString& c : keys + kept)
        take << rows[0].indexOf(c);
    QString out = (keys + kept).join(QLatin1Char(',')) + QLatin1Char('\n');
    // Starts at 1 because row 0 is the header, already written above from the names.
    for (int r = 1; r < rows.size(); ++r) {
        QStringList values;
        for (int i = 0; i < take.size(); ++i) {
            const QString& v = rows[r][take[i]];
            // Only the keys after the first are changed, so the first must be the number plaka.
            // With keys plaka and ilce_adi, İskenderun in province 31 becomes "31, İSKENDERUN ,".
            // The Turkish locale matters: i becomes İ and ı becomes I. Values are joined without
            // quotes, so the chosen columns must hold no comma.
            values << (i > 0 && i < keys.size() ? QStringLiteral(" %1 ").arg(QLocale(QLocale::Turkish).toUpper(v)) : v);
        }
        out += values.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
    return out.toUtf8();
}

// What the figures of the small fixture hold, to see that a refused file wrote nothing.
QString figures(const Fixture& f)
{
    // coalesce does two jobs: it tells an empty field (-1) from a real 0, and it keeps || from
    // turning the whole text into NULL. The ORDER BY makes two snapshots comparable, since an
    // update may change the order in which rows come back. A column missing from these queries is
    // not watched: rakim, for one, could change unnoticed.
    return f.storedColumn(QStringLiteral("SELECT coalesce(nufus_genel, -1) || ' ' || il_adi FROM il ORDER BY plaka"))
               .join(QLatin1Char(';'))
           + QLatin1Char('|')
           + f.storedColumn(QStringLiteral("SELECT coalesce(ile_uzaklik, -1) || ' ' || coalesce(ilce_nufus_genel, -1) "
                                           "FROM ilce ORDER BY sira"))
                 .join(QLatin1Char(';'))
           + QLatin1Char('|')
           + f.storedColumn(QStringLiteral("SELECT coalesce(ilceye_uzaklik, -1) FROM ilce_bucak ORDER BY bucak_adi"))
                 .join(QLatin1Char(';'));
}

}   // namespace

// Each test builds its own Fixture and passes f.database() to velora-db, so the same code serves a
// data file and the test server. Results are read back through the fixture instead of from the
// tool's report alone.
class UpdateTest : public QObject {
    Q_OBJECT
private slots:
    void theOfficialTablesMatchTheSample();
    void lastYearsFiguresAreShownThenWritten();
    // QtTest pairs this with filesOfEveryShape by the _data suffix: it fills the table once, then
    // the test runs once per row. Renaming one without the other breaks the pair.
    void filesOfEveryShape_data();
    void filesOfEveryShape();
    void aKeyNamingTwoRowsRefusesTheFile();
    void aWindowShowsTheNewFigures();
};

// The 2023 tables rewritten as update files match every row of the seeded sample: nothing
// to change, nothing unmatched, capitals and spaces notwithstanding.
void UpdateTest::theOfficialTablesMatchTheSample()
{
    Fixture f;
    QCOMPARE(velora_db({QStringLiteral("seed"), f.database()}).code, 0);
    const QString il = written(f.dir(), QStringLiteral("il.csv"),
                               updateForm("il.csv", {"plaka"}, {"nufus_genel", "nufus_merkez", "toplam_nufus"}));
    const QByteArray districts = updateForm("ilce.csv", {"plaka", "ilce_adi"}, {"ilce_nufus_genel", "ilce_nufus_merkez"});
    // Makes sure the file really is in the hard form. If updateForm stopped changing the names,
    // the match below would still succeed and prove nothing about capitals and spaces.
    QVERIFY(districts.contains(QStringLiteral("\n31, İSKENDERUN ,").toUtf8()));
    const QString ilce = written(f.dir(), QStringLiteral("ilce.csv"), districts);
    // The provinces go with --apply and the districts as a dry run, so both wordings of the
    // summary, "changed" and "would change", are seen with nothing to do.
    Run r = velora_db({QStringLiteral("update"), f.database(), il, QStringLiteral("--apply")});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QVERIFY2(r.out.contains(QStringLiteral("0 rows changed (0 values), 0 rows not found, 81 rows unchanged")),
             qPrintable(r.out));
    r = velora_db({QStringLiteral("update"), f.database(), ilce});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QVERIFY2(r.out.contains(QStringLiteral("0 rows would change (0 values), 0 rows not found, 973 rows unchanged")),
             qPrintable(r.out));
}

// A file of last year's figures: the dry run lists each difference and writes nothing;
// --apply writes them and prints the same; a second run finds nothing left to change.
void UpdateTest::lastYearsFiguresAreShownThenWritten()
{
    Fixture f;
    QCOMPARE(velora_db({QStringLiteral("seed"), f.database()}).code, 0);
    const QString il = QStringLiteral(FIXTURES "/update/2022/il.csv");
    const QString ilce = QStringLiteral(FIXTURES "/update/2022/ilce.csv");
    // Seven of the nine changed values. The name Ankara -> ANKARA is among them because il_adi is
    // not the key of il: a plain field is compared letter for letter, while a key matches in spite
    // of its case.
    const QStringList provinceChanges{"line 2: plaka 6: nufus_genel 5803482 -> 5782285",
                                      "line 2: plaka 6: toplam_nufus 5803482 -> 5782285",
                                      "line 3: plaka 34: nufus_genel 15655924 -> 15907951",
                                      "line 3: plaka 34: toplam_nufus 15655924 -> 15907951",
                                      "line 4: plaka 35: nufus_genel 4479525 -> 4462056",
                                      "line 4: plaka 35: toplam_nufus 4479525 -> 4462056",
                                      "line 2: plaka 6: il_adi Ankara -> ANKARA"};
    Run dry = velora_db({QStringLiteral("update"), f.database(), il});
    QVERIFY2(dry.code == 0, qPrintable(dry.err));
    for (const QString& line : provinceChanges)
        QVERIFY2(dry.out.contains(line), qPrintable(dry.out));
    QVERIFY2(dry.out.contains(QStringLiteral("3 rows would change (9 values), 0 rows not found, 0 rows unchanged")),
             qPrintable(dry.out));
    // Still the seeded figure, although the dry run has just announced 15907951.
    QCOMPARE(f.stored(QStringLiteral("SELECT nufus_genel FROM il WHERE plaka = 34")).toLongLong(), 15655924);

    const Run applied = velora_db({QStringLiteral("update"), f.database(), il, QStringLiteral("--apply")});
    QVERIFY2(applied.code == 0, qPrintable(applied.err));
    // Apart from two phrases the applied run must print exactly what the dry run promised. The
    // copy is needed because replace changes the string it is called on.
    QCOMPARE(applied.out, QString(dry.out)
                              .replace(QStringLiteral("would change"), QStringLiteral("changed"))
                              .replace(QStringLiteral("nothing written: --apply writes these changes"),
                                       QStringLiteral("written in one transaction")));
    QCOMPARE(f.stored(QStringLiteral("SELECT nufus_genel FROM il WHERE plaka = 34")).toLongLong(), 15907951);
    QCOMPARE(f.stored(QStringLiteral("SELECT il_adi FROM il WHERE plaka = 6")).toString(), QStringLiteral("ANKARA"));
    // Only nufus_genel went up to 15907951; a column the file lacks keeps its value and is neither
    // emptied nor derived from the others.
    QCOMPARE(f.stored(QStringLiteral("SELECT nufus_merkez FROM il WHERE plaka = 34")).toLongLong(),
             15655924);   // not in the file
    QCOMPARE(f.stored(QStringLiteral("SELECT count(*) FROM il")).toInt(), 81);
    // The file now equals the data, so all three rows count as unchanged: running the same update
    // twice does no harm.
    const Run again = velora_db({QStringLiteral("update"), f.database(), il});
    QVERIFY2(again.out.contains(QStringLiteral("0 rows would change (0 values), 0 rows not found, 3 rows unchanged")),
             qPrintable(again.out));

    const Run districts = velora_db({QStringLiteral("update"), f.database(), ilce, QStringLiteral("--apply")});
    QVERIFY2(districts.code == 0, qPrintable(districts.err));
    QVERIFY2(
        districts.out.contains(QStringLiteral("line 2: plaka 1, ilce_adi Aladağ: ilce_nufus_genel 16954 -> 16487")),
        qPrintable(districts.out));
    QVERIFY2(
        districts.out.contains(QStringLiteral("line 3: plaka 6, ilce_adi Çankaya: ilce_nufus_genel 937546 -> 942553")),
        qPrintable(districts.out));
    QVERIFY2(districts.out.contains(QStringLiteral("3 rows changed (3 values)")), qPrintable(districts.out));
    // The third changed row, checked in the data because the output checks above name only the
    // first two.
    QCOMPARE(f.stored(QStringLiteral("SELECT ilce_nufus_genel FROM ilce WHERE plaka = 34 AND ilce_adi = 'Kadıköy'"))
                 .toLongLong(),
             481983);
    // The count of districts is the seeded one: an update changes rows and adds none.
    QCOMPARE(f.stored(QStringLiteral("SELECT count(*) FROM ilce")).toInt(), 973);
}

void UpdateTest::filesOfEveryShape_data()
{
    QTest::addColumn<QString>("name");
    // The bytes column needs an explicit QByteArray in the rows below: QtTest turns a bare literal
    // into a QString, which does not fit this column's type. The same conversion is what lets the
    // QString columns take plain literals.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("said");    // in the output (code 0) or the message (code 1)
    QTest::addColumn<QString>("check");   // SQL whose value afterwards is `value`; none: nothing changed
    QTest::addColumn<QString>("value");

    // Plate 1 starts at 2237940 in the small fixture, the old value in several rows below.
    const QString adana = QStringLiteral("SELECT nufus_genel FROM il WHERE plaka = 1");
    // Left in place, the mark would become part of the first name and the key column plaka would
    // not be found. In the literal, \xBF ends only because p is no hex digit; a column name
    // starting with a to f would be swallowed by the escape.
    QTest::newRow("a UTF-8 byte order mark is skipped")
        << "il.csv" << QByteArray("\xEF\xBB\xBFplaka,nufus_genel\n1,2270298\n") << 0
        << "line 2: plaka 1: nufus_genel 2237940 -> 2270298" << adana << "2270298";
    // With a carriage return left on, the last value of a line would read "2270298\r" and not be a
    // number. The row also shows how a NULL is reported: as "(empty)".
    QTest::newRow("Windows line ends") << "il.csv" << QByteArray("plaka,nufus_genel\r\n1,2270298\r\n16,3214571\r\n")
                                       << 0 << "line 3: plaka 16: nufus_genel (empty) -> 3214571"
                                       << "SELECT nufus_genel FROM il WHERE plaka = 16"
                                       << "3214571";
    // One value and not two: rakim takes 24, while the empty nufus_genel neither clears the
    // 2237940 nor counts as a change.
    QTest::newRow("an empty cell leaves the field") << "il.csv" << QByteArray("plaka,nufus_genel,rakim\n1,,24\n") << 0
                                                    << "1 row changed (1 value)" << adana << "2237940";
    QTest::newRow("unmatched rows by line and key")
        << "ilce.csv" << QByteArray("plaka,ilce_adi,ile_uzaklik\n1,CEYHAN,44\n\n1,Yok,5\n99,Ceyhan,5\n")
        << 0 << "line 4: no row of ilce has the key plaka 1, ilce_adi Yok\nline 5: no row of ilce has the key plaka 99, ilce_adi Ceyhan"
        << "SELECT ile_uzaklik FROM ilce WHERE ilce_adi = 'Ceyhan'"
        << "44";
    QTest::newRow("sub-districts by province, district and name")
        << "ilce_bucak.csv"
        << QByteArray("plaka,ilce_adi,bucak_adi,ilceye_uzaklik\n1,ceyhan,YUMURTALIK,21\n1,Kozan,Yumurtalık,9\n")
        << 0 << "line 2: plaka 1, ilce_adi Ceyhan, bucak_adi Yumurtalık: ilceye_uzaklik 20 -> 21\nline 3: no row of ilce_bucak"
        << "SELECT ilceye_uzaklik FROM ilce_bucak WHERE bucak_adi = 'Yumurtalık'"
        << "21";
    // Accepted with nothing to do, unlike the file of no bytes in the next row, which is refused.
    // The empty check makes the test compare the figures before and after.
    QTest::newRow("a header only") << "il.csv" << QByteArray("plaka,nufus_genel\n") << 0
                                   << "0 rows changed (0 values), 0 rows not found, 0 rows unchanged" << QString()
                                   << QString();

    QTest::newRow("an empty file") << "il.csv" << QByteArray() << 1 << "il.csv is empty" << QString() << QString();
    QTest::newRow("semicolons") << "il.csv" << QByteArray("plaka;nufus_genel\n1;2270298\n") << 1
                                << "il.csv, line 1: the columns are separated by ';'" << QString() << QString();
    QTest::newRow("text among numbers, after a good row")
        << "il.csv" << QByteArray("plaka,nufus_genel\n1,2270298\n6,yaklaşık 5 milyon\n") << 1
        << "il.csv, line 3, column nufus_genel: 'yaklaşık 5 milyon' is not a whole number" << QString() << QString();
    // Quoted, so the value arrives as one cell; its points are not dropped to make a number of it.
    QTest::newRow("thousands separators")
        << "il.csv" << QByteArray("plaka,nufus_genel\n1,\"2.270.298\"\n") << 1
        << "line 2, column nufus_genel: '2.270.298' is not a whole number" << QString() << QString();
    // 2147483648 is one more than the largest signed 32-bit number, 2147483647. It is a whole
    // number, so the message differs from the one for text.
    QTest::newRow("past 32 bits") << "il.csv" << QByteArray("plaka,nufus_genel\n1,2147483648\n") << 1
                                  << "line 2, column nufus_genel: 2147483648 does not fit the field" << QString()
                                  << QString();
    QTest::newRow("a plate that is no number")
        << "il.csv" << QByteArray("plaka,nufus_genel\n1,5\nAdana,5\n") << 1
        << "line 3, column plaka: 'Adana' is not a whole number" << QString() << QString();
    // Six letters, a space and ten letters make 17, two over the limit of 15. The name is refused
    // instead of being cut.
    QTest::newRow("too long for the field")
        << "il.csv" << QByteArray("plaka,il_adi\n6,Ankara Büyükşehir\n") << 1
        << "line 2, column il_adi: 'Ankara Büyükşehir' is longer than the field's 15 characters" << QString()
        << QString();
    QTest::newRow("an unknown column") << "il.csv" << QByteArray("plaka,nufus\n1,5\n") << 1
                                       << "line 1, column nufus: table il has no such field" << QString() << QString();
    QTest::newRow("a missing key column")
        << "ilce.csv" << QByteArray("plaka,ile_uzaklik\n1,5\n") << 1
        << "line 1, column ilce_adi: the key column is missing" << QString() << QString();
    QTest::newRow("the numbered identity")
        << "ilce.csv" << QByteArray("plaka,ilce_adi,sira\n1,Ceyhan,9\n") << 1
        << "column sira: the database numbers this field itself" << QString() << QString();
    // Both lines come down to the same key once case and the space after CEYHAN are ignored. Their
    // values differ, 5 and 6, so accepting both would let the order of the lines decide.
    QTest::newRow("a row named twice") << "ilce.csv"
                                       << QByteArray("plaka,ilce_adi,ile_uzaklik\n1,Ceyhan,5\n1,CEYHAN ,6\n") << 1
                                       << "line 3, column ilce_adi: line 2 names the same row" << QString() << QString();
    QTest::newRow("a row of other values")
        << "il.csv" << QByteArray("plaka,nufus_genel\n1,5,6\n") << 1
        << "il.csv, line 2: 3 values, the header names 2 columns" << QString() << QString();
    QTest::newRow("a file named after no table")
        << "nufus.csv" << QByteArray("plaka,nufus_genel\n1,5\n") << 1 << "the file's name says the table it changes"
        << QString() << QString();
}

// Accepted files change what they say and nothing else; a refused one names its line and
// column and leaves every row as it was, even those before the bad line.
void UpdateTest::filesOfEveryShape()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(int, code);
    QFETCH(QString, said);
    QFETCH(QString, check);
    QFETCH(QString, value);
    // A new fixture for each data row, so a file that is written cannot change the starting
    // figures of the next one.
    Fixture f = smallFixture();
    const QString before = figures(f);
    const QString file = written(f.dir(), name, bytes);
    const Run r = velora_db({QStringLiteral("update"), f.database(), file, QStringLiteral("--apply")});
    QCOMPARE(r.code, code);
    // `said` is looked for in the stream that belongs to the expected code; on failure both are
    // printed, since the cause may be in the other.
    QVERIFY2((code == 0 ? r.out : r.err).contains(said), qPrintable(r.out + r.err));
    // An empty check stands for "nothing may have changed" and covers the refused files and the
    // accepted one with only a header. Otherwise one stored value is compared as text.
    if (check.isEmpty())
        QCOMPARE(figures(f), before);
    else
        QCOMPARE(f.stored(check).toString(), value);
}

// Two districts of one province whose names differ only in letter case: a key names both,
// and the file is refused before any row is written, in a dry run as with --apply.
void UpdateTest::aKeyNamingTwoRowsRefusesTheFile()
{
    Fixture f = smallFixture();
    // Adds KOZAN to province 1, which already has Kozan in the small fixture; that is why the
    // message below speaks of 2 rows.
    f.load(QStringLiteral("ilce"), QStringLiteral("plaka,ilce_adi\n1,KOZAN\n"));
    const QString before = figures(f);
    const QString file = written(f.dir(), QStringLiteral("ilce.csv"),
                                 "plaka,ilce_adi,ile_uzaklik\n1,Ceyhan,50\n1,kozan,70\n");
    for (const QStringList& options : {QStringList{}, QStringList{QStringLiteral("--apply")}}) {
        const Run r = velora_db(QStringList{QStringLiteral("update"), f.database(), file} + options);
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(
                     QStringLiteral("ilce.csv, line 3, column ilce_adi: plaka 1, ilce_adi kozan names 2 rows of ilce; "
                                    "nothing was written")),
                 qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
        QCOMPARE(figures(f), before);
    }
}

// A window open on the data shows the written figures as another program's change, without
// the user doing anything.
void UpdateTest::aWindowShowsTheNewFigures()
{
    Fixture f = smallFixture();
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    DataModule* data = form.data();
    // The starting point: the window stands on Adana and Ceyhan, and the district's population is
    // still empty, so the figure seen later can only come from the update.
    QCOMPARE(data->Q_ilil_adi->displayText(), QStringLiteral("Adana"));
    QCOMPARE(data->Q_ilceilce_adi->displayText(), QStringLiteral("Ceyhan"));
    QVERIFY(data->Q_ilceilce_nufus_genel->isNull());
    const QString il = written(f.dir(), QStringLiteral("il.csv"), "plaka,nufus_genel\n1,2270298\n");
    const QString ilce = written(f.dir(), QStringLiteral("ilce.csv"),
                                 "plaka,ilce_adi,ilce_nufus_genel\n1,CEYHAN,156610\n");
    QCOMPARE(velora_db({QStringLiteral("update"), f.database(), il, QStringLiteral("--apply")}).code, 0);
    QCOMPARE(velora_db({QStringLiteral("update"), f.database(), ilce, QStringLiteral("--apply")}).code, 0);
    // The window notices the change from its event loop, so the test has to let events run until
    // both figures arrive. The compares below repeat the condition to show the value found if the
    // wait ends without them.
    runUntil(
        [&] {
            return data->Q_ilnufus_genel->value().toLongLong() == 2270298
                   && data->Q_ilceilce_nufus_genel->value().toLongLong() == 156610;
        },
        5000);
    QCOMPARE(data->Q_ilnufus_genel->value().toLongLong(), 2270298);
    QCOMPARE(data->Q_ilceilce_nufus_genel->value().toLongLong(), 156610);
    // The refresh must not move the user: the window still stands on the same province and
    // district as before.
    QCOMPARE(data->Q_ilil_adi->displayText(), QStringLiteral("Adana"));
    QCOMPARE(data->Q_ilceilce_adi->displayText(), QStringLiteral("Ceyhan"));
}

// The full main function and not the guiless one, because TForm1 is a window and needs a
// QApplication.
QTEST_MAIN(UpdateTest)
#include "tst_velora_db_update.moc"
