// Bringing the program's tables over from Jet 4 files written by the test writer: what is kept,
// what is refused, and that a failure at any point leaves nothing behind.
#include "AppError.h"
#include "Connection.h"
#include "DataFile.h"
#include "DataModule.h"
#include "Failure.h"
#include "FileBytes.h"
#include "JetFile.h"
#include "JetSchema.h"
#include "JetWriter.h"
#include "RecordSet.h"
#include "Schema.h"
#include "VeloraDb.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

using JetWriter::Column;

namespace {

// SAMPLE_DIR must be a string literal macro, since it is joined to the rest of the path at compile
// time. A file that cannot be opened gives a null string and no failure here, so a wrong path
// shows up only later, in the row counts the tests assert.
QString sampleText(const QString& name)
{
    QFile f(QStringLiteral(SAMPLE_DIR "/%1").arg(name));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// A description as the editor writes it, with Turkish letters escaped and, past `size`
// characters, paragraphs repeated.
QString turkishRtf(const QString& text, int size)
{
    // `text` goes in as it is, so a description mixes raw Unicode letters with the escaped ones
    // around it.
    const QString body = QStringLiteral("\\pard\\f0\\fs20 %1 \\'c7ukurova, I\\'f0d\\'fdr, \\'ddzmir, ").arg(text);
    QString rtf = QStringLiteral("{\\rtf1\\ansi\\ansicpg1254\\deff0{\\fonttbl{\\f0\\fnil\\fcharset162 Tahoma;}}\r\n");
    // The body runs before the size is looked at, so a size of 0 still gives one paragraph. `size`
    // is a lower limit: the last paragraph may overshoot it.
    do
        rtf += body + QStringLiteral("\\b \\u351?ehir\\b0 \\par\r\n");
    while (rtf.size() < size);
    // With "Son." added by sampleTables for plate 34, this ending forms the marker that
    // failureLeavesNothing searches the written file for.
    return rtf + QStringLiteral("}\r\n");
}

// The sample's provinces and districts as an Access user would have them: every column,
// some populations and distances, nulls, descriptions short and long, sub-districts of the
// first districts, district numbers with gaps, and a column and a table of their own.
QVector<JetWriter::Table> sampleTables()
{
    // Rows below list their values in column order. Tests rely on some positions: 6 is the
    // province's description, and 3 in a district row is its name.
    JetWriter::Table il = JetSchema::il({});
    il.columns.append({QStringLiteral("notlar"), Column::Text, 50});   // a column of the user's own
    const QVector<QStringList> provinces = DataFile::parseCsv(sampleText(QStringLiteral("il.csv")));
    // Row 0 is the CSV header, so the data starts at 1; the same holds for the districts.
    for (int r = 1; r < provinces.size(); ++r) {
        const QStringList& p = provinces[r];   // plaka, il_adi, bolge, tel_kod
        const int plaka = p[0].toInt();
        // Stays null for provinces other than the three below. Plate 1 gets an empty string
        // instead, so that compareRows can tell an import that turns empty text into NULL, or the
        // reverse.
        QVariant description;
        if (plaka == 34)
            description = turkishRtf(QStringLiteral("İstanbul: Boğaziçi, Üsküdar, Şişli"), 100000)
                          + QStringLiteral("Son.");
        else if (plaka == 6)
            description = turkishRtf(QStringLiteral("Ankara, başkent"), 0);
        else if (plaka == 1)
            description = QStringLiteral("");
        // The figures follow from the plate, so a value that lands in the wrong row or column is
        // noticed. Plate 34 gives 340238, 34034, 374272 and 437; a plate divisible by 3 has a null
        // in the fourth column, and one divisible by 5 a null in the eighth.
        il.rows.append({plaka, p[1], p[2], plaka % 3 ? QVariant(plaka * 10007) : QVariant(), plaka * 1001,
                        plaka * 11008, description, plaka % 5 ? QVariant(-5 + plaka * 13) : QVariant(), p[3].toInt(),
                        QStringLiteral("not %1").arg(plaka)});
    }

    JetWriter::Table ilce = JetSchema::ilce({});
    JetWriter::Table bucak = JetSchema::bucak({});
    const QVector<QStringList> districts = DataFile::parseCsv(sampleText(QStringLiteral("ilce.csv")));
    for (int r = 1; r < districts.size(); ++r) {
        // Row 1 gets 1003, row 2 gets 1006, and the 973rd 3919. The gaps show whether numbers are
        // kept or handed out afresh: a renumbered district would lose its sub-districts.
        const int sira = 1000 + 3 * r;
        const QVariant description = r == 7 ? QVariant(turkishRtf(QStringLiteral("Çankaya ilçesi"), 0)) : QVariant();
        ilce.rows.append({districts[r][0].toInt(), r % 4 ? QVariant(r * 97) : QVariant(), r * 131, districts[r][1],
                          r % 2 ? QVariant(r % 200) : QVariant(), description, sira});
        // Two sub-districts for each of the first 60 districts make the 120 the tests expect. The
        // row number in the name makes each one findable: 'Gölbaşı7' belongs to the seventh
        // district.
        if (r <= 60)
            for (const QString& name : {QStringLiteral("Merkez"), QStringLiteral("Gölbaşı")})
                bucak.rows.append({name + QString::number(r), r % 7, QVariant(), sira});
    }
    // The new file has no place for this table; the schema comparison in sampleComesOverWhole
    // would fail if it were brought over.
    JetWriter::Table settings{
        QStringLiteral("Ayarlar"), {{QStringLiteral("anahtar"), Column::Text, 20}}, {{QStringLiteral("x")}}};
    // The tests index this list: 0 is il, 1 is ilce, 2 is the sub-districts, and the user's own
    // table comes last so that loops over the first three pass it by.
    return {il, ilce, bucak, settings};
}

// The reference points into the caller's vector, so it must not be used after tables are added or
// removed. An unknown name ends the whole test program, because qFatal does not return.
JetWriter::Table& tableNamed(QVector<JetWriter::Table>& tables, const QString& name)
{
    for (JetWriter::Table& t : tables)
        if (t.name == name)
            return t;
    qFatal("no table %s", qPrintable(name));
}

// Returns the path it was given, so a test can write the file and name it in one expression.
// Without a password argument a null string is passed on.
QString written(const QString& path, const QVector<JetWriter::Table>& tables, const QString& password = QString())
{
    JetWriter::write(path, tables, password);
    return path;
}

// A connection of the test's own to a data file.
class Sqlite {
public:
    // The connection name is built from the object's address, so two objects alive at once cannot
    // take over each other's connection. The result of open() is not looked at: a file that fails
    // to open shows up as queries without rows.
    explicit Sqlite(const QString& path) : m_name(QStringLiteral("check-%1").arg(quintptr(this)))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        db.open();
    }
    // The temporary handle dies at the end of the first statement. Qt wants no handle or query
    // still in use when a connection is removed, so a QSqlQuery on db() has to be destroyed before
    // this object, as one declared after it is.
    ~Sqlite()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    // `false` asks for the existing connection without trying to open it again.
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }
    // A statement that fails gives an empty result and not an error, so callers compare the rows
    // with what they expect.
    QVector<QVector<QVariant>> rows(const QString& sql) const
    {
        QSqlQuery q(db());
        q.exec(sql);
        QVector<QVector<QVariant>> rows;
        while (q.next()) {
            QVector<QVariant> row;
            for (int i = 0; i < q.record().count(); ++i)
                row.append(q.value(i));
            rows.append(row);
        }
        return rows;
    }

private:
    QString m_name;
};

// The target's rows equal the source's, column by column, for every column the target has.
void compareRows(const QString& target, const JetWriter::Table& source)
{
    // The target's own columns drive the comparison, so columns found only in the source, such as
    // 'notlar', are passed over. A failed check returns from this helper alone: the test is marked
    // failed, but its caller carries on.
    Sqlite file(target);
    const Schema::Table info = Schema::readTable(file.db(), source.name);
    QStringList columns;
    QVector<int> from;
    for (const Schema::Column& c : info.columns) {
        columns << c.name;
        // Columns are matched by name, as the two files may order them differently. Each target
        // column needs a namesake in the source, for a miss gives an index one past the last
        // column.
        from << int(std::find_if(source.columns.begin(), source.columns.end(),
                                 [&](const Column& s) { return s.name == c.name; })
                    - source.columns.begin());
    }
    // Rows are paired by position, so they have to come back in the order the source lists them.
    // Rows a test appends to ilce therefore carry numbers above the sample's last.
    const auto rows = file.rows(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(columns.join(','), source.name));
    QCOMPARE(rows.size(), source.rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < columns.size(); ++c) {
            const QVariant& got = rows[r][c];
            const QVariant& want = source.rows[r][from[c]];
            const QString where = QStringLiteral("%1 row %2 column %3").arg(source.name).arg(r).arg(columns[c]);
            // Nullness is checked first because the conversions below hide it: a NULL would read
            // as an empty string or as 0 and pass for one.
            QVERIFY2(got.isNull() == want.isNull(), qPrintable(where));
            // Text must also come back as text, so a value stored as a number fails even if its
            // digits are the same. Everything else is compared as a whole number.
            if (want.typeId() == QMetaType::QString)
                QVERIFY2(got.typeId() == QMetaType::QString && got.toString() == want.toString(), qPrintable(where));
            else if (!want.isNull())
                QVERIFY2(got.toLongLong() == want.toLongLong(), qPrintable(where));
        }
    }
}

// Sorting by name makes the result independent of the order in which objects were created.
// SQLite's own internal objects are left out. The SQL is compared as text, so even a difference in
// spacing counts.
QStringList schemaOf(const QString& path)
{
    Sqlite file(path);
    QStringList schema;
    for (const auto& row : file.rows(
             QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY name")))
        schema << row[0].toString() + QLatin1Char(' ') + row[1].toString() + QLatin1Char(' ') + row[2].toString();
    return schema;
}

// What opening the file as the program does says; empty when it opens.
QString openedWith(const QString& path, const QString& password)
{
    // Each call has a data module of its own, so a refused password cannot affect the next attempt
    // on the same file.
    DataModule d;
    d.ADOConnection1->setDatabase(path);
    d.ADOConnection1->setPassword(password);
    return failure([&] { d.open(); });
}

// Hidden and system files are included so that a leftover temporary file is seen too. QDir sorts
// by name, which lets callers compare with a fixed list.
QStringList filesIn(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

// The case of the letters matters: sampleComesOverWhole tries the same letters with some in
// capitals and expects a refusal.
const QString password = QStringLiteral("ok-tava");

}   // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// one it is named after. The tests share no state: each writes its files into temporary
// directories of its own, so any of them can be run alone.
class ImportDataTest : public QObject {
    Q_OBJECT
private slots:
    void sampleComesOverWhole();
    void inPlaceKeepsTheOriginal();
    void rowsOfNoMasterReported();
    void failureLeavesNothing_data();
    void failureLeavesNothing();
    void fullDiskLeavesNothing();
    void schemaRefused_data();
    void schemaRefused();
    void passwords_data();
    void passwords();
};

void ImportDataTest::sampleComesOverWhole()
{
    QTemporaryDir dir;
    const QVector<JetWriter::Table> tables = sampleTables();
    const QString source = written(dir.filePath(QStringLiteral("old.mdb")), tables, password);
    const QString target = dir.filePath(QStringLiteral("data.dat"));
    const Jet::ImportResult r = Jet::import(source, target, password);
    QCOMPARE(r.provinces, 81);
    QCOMPARE(r.districts, 973);
    QCOMPARE(r.subDistricts, 120);
    for (int t = 0; t < 3; ++t)
        compareRows(target, tables[t]);

    // The file velora-db create makes, with the same password.
    const QString created = dir.filePath(QStringLiteral("created.dat"));
    // Made by the program's own route, this file is the yardstick: equal schemas mean that the
    // import adds nothing of the user's own and leaves out no index or table.
    DataFile::create(created, password, 500);
    QCOMPARE(schemaOf(target), schemaOf(created));
    QCOMPARE(openedWith(target, password), QString());
    QCOMPARE(openedWith(target, QStringLiteral("ok-TAVA")), QStringLiteral("Not a valid password."));

    // Sub-districts stay with their districts, and new districts are numbered after the last.
    Sqlite file(target);
    // 'Gölbaşı7' was written with number 1021, that of the seventh district, whose name is in row
    // 6, column 3 of the source.
    QCOMPARE(file.rows(QStringLiteral("SELECT ilce_adi FROM ilce WHERE sira = (SELECT sira FROM ilce_bucak "
                                      "WHERE bucak_adi = 'Gölbaşı7')")),
             (QVector<QVector<QVariant>>{{tables[1].rows[6][3]}}));
    // No sira is given, so the file has to choose one. The last district has 3919, so 3920 is
    // expected; filling a gap would give a smaller number.
    QSqlQuery insert(file.db());
    QVERIFY(insert.exec(QStringLiteral("INSERT INTO ilce (ilce_adi) VALUES ('Yeni')")));
    QCOMPARE(insert.lastInsertId().toInt(), 1000 + 3 * 973 + 1);
}

void ImportDataTest::inPlaceKeepsTheOriginal()
{
    QTemporaryDir dir;
    const QString source = written(dir.filePath(QStringLiteral("data.dat")), sampleTables(), password);
    // Read before the command runs, because the conversion puts a new file under this very name.
    const QByteArray original = contents(source);
    const Run run = velora_db({QStringLiteral("import"), source}, password);
    QCOMPARE(run.code, 0);
    QVERIFY2(run.out.contains(QStringLiteral("il: 81 rows")) && run.out.contains(QStringLiteral("ilce: 973 rows"))
                 && run.out.contains(QStringLiteral("ilce_bucak: 120 rows")),
             qPrintable(run.out));
    // The original now lies beside the new file with the ending .mdb, byte for byte. The list
    // below shows that no temporary file is left.
    QCOMPARE(contents(dir.filePath(QStringLiteral("data.mdb"))), original);
    QCOMPARE(filesIn(dir.path()), (QStringList{QStringLiteral("data.dat"), QStringLiteral("data.mdb")}));
    QVERIFY(!Jet::isJetFile(source));
    QCOMPARE(openedWith(source, password), QString());

    // Once data.mdb is there, a second Access file is not converted over it.
    QTemporaryDir again;
    // A directory of its own, so that the file already named data.mdb is the only obstacle to the
    // conversion.
    const QString second = written(again.filePath(QStringLiteral("data.dat")), sampleTables(), password);
    QFile::copy(dir.filePath(QStringLiteral("data.mdb")), again.filePath(QStringLiteral("data.mdb")));
    const QByteArray before = contents(second);
    const Run refused = velora_db({QStringLiteral("import"), second}, password);
    QCOMPARE(refused.code, 1);
    QVERIFY2(refused.err.contains(QStringLiteral("data.mdb' already exists")), qPrintable(refused.err));
    QCOMPARE(contents(second), before);
    QCOMPARE(filesIn(again.path()), (QStringList{QStringLiteral("data.dat"), QStringLiteral("data.mdb")}));
}

// Districts of no province and sub-districts of no district come over as they are; the import
// says how many and which, and so does a check of the new file, which the program opens.
void ImportDataTest::rowsOfNoMasterReported()
{
    QTemporaryDir dir;
    QVector<JetWriter::Table> tables = sampleTables();
    // Both ways of having no master are covered for each table: a number that no row has, and a
    // null. The numbers 5001 and 5002 lie above the sample's last, 3919, which keeps the rows in
    // order.
    tables[1].rows.append({99, QVariant(), QVariant(), QStringLiteral("Kayıp"), QVariant(), QVariant(), 5001});
    tables[1].rows.append({QVariant(), QVariant(), QVariant(), QStringLiteral("Plakasız"), QVariant(), QVariant(), 5002});
    tables[2].rows.append({QStringLiteral("Yetim"), 4, QVariant(), QVariant()});
    tables[2].rows.append({QStringLiteral("Uzak"), 1, 2, 9999});
    const QString source = written(dir.filePath(QStringLiteral("old.mdb")), tables, password);
    const QString target = dir.filePath(QStringLiteral("data.dat"));
    const Run run = velora_db({QStringLiteral("import"), source, target}, password);
    QCOMPARE(run.code, 0);
    // One text serves for both commands, so import and check must word the warnings alike. The
    // sample's 120 sub-districts take rowids 1 to 120, hence 121 and 122 here.
    const QString warnings = QStringLiteral(
        "warning: 2 districts (ilce) belong to no province: their plaka names no row of il; no view shows them\n"
        "  sira 5001 'Kayıp' (plaka 99)\n"
        "  sira 5002 'Plakasız' (plaka NULL)\n"
        "warning: 2 sub-districts (ilce_bucak) belong to no district: their sira names no row of ilce; no view shows "
        "them\n"
        "  rowid 121 'Yetim' (sira NULL)\n"
        "  rowid 122 'Uzak' (sira 9999)\n");
    QVERIFY2(run.out.contains(QStringLiteral("ilce: 975 rows")) && run.out.endsWith(warnings), qPrintable(run.out));
    for (int t = 0; t < 3; ++t)
        compareRows(target, tables[t]);
    const Run check = velora_db({QStringLiteral("check"), target}, password);
    // Rows without a master are warnings and not errors: the exit code stays 0 and the file is
    // still reported as ok.
    QCOMPARE(check.code, 0);
    QCOMPARE(check.out, QStringLiteral("%1: ok, 81 provinces\n").arg(target) + warnings);
    QCOMPARE(openedWith(target, password), QString());
}

// A failure half-way, in place or into a target: the original as it was, nothing else.
void ImportDataTest::failureLeavesNothing_data()
{
    // Four failures, each in both ways of importing, make eight rows. `message` is only a part of
    // the expected text.
    QTest::addColumn<QString>("failure");
    QTest::addColumn<bool>("inPlace");
    QTest::addColumn<QString>("message");
    for (const bool inPlace : {true, false}) {
        const char* where = inPlace ? "in place" : "into a target";
        QTest::addRow("truncated, %s", where)
            << QStringLiteral("truncated") << inPlace << QStringLiteral("damaged or truncated");
        QTest::addRow("memo page lost, %s", where)
            << QStringLiteral("memo") << inPlace << QStringLiteral("a memo of table 'il' points to a damaged page");
        QTest::addRow("stopped, %s", where)
            << QStringLiteral("stopped") << inPlace << QStringLiteral("The import was stopped");
        QTest::addRow("duplicate plate, %s", where)
            << QStringLiteral("duplicate") << inPlace << QStringLiteral("UNIQUE constraint failed");
    }
}

void ImportDataTest::failureLeavesNothing()
{
    QFETCH(QString, failure);
    QFETCH(bool, inPlace);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVector<JetWriter::Table> tables = sampleTables();
    if (failure == QLatin1String("duplicate"))
        tables[0].rows.append(tables[0].rows.last());   // il_plaka is unique in the new file
    const QString source = written(dir.filePath(QStringLiteral("data.dat")), tables, password);
    if (failure == QLatin1String("truncated")) {
        // Its last page cut off.
        QFile f(source);
        // Jet 4 pages are 4096 bytes long, so this takes off one whole page and does not cut
        // through one.
        QVERIFY(f.resize(f.size() - 4096));
    }
    if (failure == QLatin1String("memo")) {
        // The last part of İstanbul's long description: its page zeroed, found in either of
        // the forms Jet 4 keeps text in.
        QByteArray file = contents(source);
        // Only plate 34's description ends in "Son.", so the marker occurs in no other row. The
        // second form has two bytes per character: seven characters make the 14 bytes, given
        // explicitly because the literal would otherwise end at its first zero byte.
        qsizetype at = file.indexOf("}\r\nSon.");
        if (at < 0)
            at = file.indexOf(QByteArray("}\0\r\0\n\0S\0o\0n\0.\0", 14));
        QVERIFY(at > 0);
        // Dividing and multiplying rounds down to the start of the page: an offset of 10000 gives
        // 8192. As many bytes go in as come out, so the pages after it stay where they were.
        file.replace(at / 4096 * 4096, 4096, QByteArray(4096, '\0'));
        QFile f(source);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(file);
    }
    // Taken after the damage was done, since the import must leave the file exactly as it found
    // it, damage included.
    const QByteArray original = contents(source);
    qint64 calls = 0;
    bool counted = true;
    // Returning false stops the import, which only the "stopped" rows do. `counted` turns false
    // for good once `done` is seen to exceed `total`.
    const Jet::Progress progress = [&](qint64 done, qint64 total) {
        ++calls;
        counted = counted && done <= total;
        return failure != QLatin1String("stopped") || done < 1000;   // stops among the districts
    };
    const QString target = dir.filePath(QStringLiteral("new.dat"));
    // The fetched string `failure` hides the helper function of that name, hence the leading `::`.
    const QString refused = ::failure([&] {
        if (inPlace)
            Jet::convertInPlace(source, password, 1254, progress);
        else
            Jet::import(source, target, password, 1254, progress);
    });
    QVERIFY2(refused.contains(message), qPrintable(refused));
    QVERIFY(counted);
    QCOMPARE(contents(source), original);
    // In place this rules out a data.mdb, and with a target it rules out new.dat; in both cases it
    // rules out temporary files.
    QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("data.dat")});
}

// The new file does not fit: the engine says so, and the original stays as it was.
void ImportDataTest::fullDiskLeavesNothing()
{
    QTemporaryDir work;
    QVector<JetWriter::Table> tables = sampleTables();
    // Thirty descriptions of at least 100000 characters make the new file far larger than the 600
    // KiB left free beside the original.
    for (int i = 0; i < 30; ++i)
        tables[0].rows[i][6] = turkishRtf(QStringLiteral("Uzun açıklama %1").arg(i), 100000);
    const QString made = written(work.filePath(QStringLiteral("data.dat")), tables, password);
    const qint64 size = QFileInfo(made).size();

    QTemporaryDir mountPoint;
    // Room for the original and 600 KiB more, in whole KiB: a file of 8388608 bytes gives
    // size=8792k.
    const QString room = QStringLiteral("size=%1k").arg((size + 600 * 1024) / 1024);
    // Mounting needs rights that many machines do not give. Any result but 0, including a `mount`
    // that cannot be started, skips the test and does not fail it.
    if (QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                    room, QStringLiteral("tmpfs"), mountPoint.path()})
        != 0)
        QSKIP("no small file system can be mounted here");
    const QString source = QDir(mountPoint.path()).filePath(QStringLiteral("data.dat"));
    QVERIFY(QFile::copy(made, source));
    const QString refused = failure([&] { Jet::convertInPlace(source, password); });
    // What is left is read before unmounting, as the files vanish with the file system. The checks
    // come after it, because a failed one returns at once and would leave the file system mounted.
    const QStringList left = filesIn(mountPoint.path());
    const QByteArray after = contents(source);
    QProcess::execute(QStringLiteral("umount"), {mountPoint.path()});
    QVERIFY2(refused.contains(QStringLiteral("full")), qPrintable(refused));
    QCOMPARE(left, QStringList{QStringLiteral("data.dat")});
    QCOMPARE(after, contents(made));
}

// The record sets' own words, before anything is written.
void ImportDataTest::schemaRefused_data()
{
    // Here `message` is the full text and is compared exactly. It begins with the record set's
    // name, which need not match the table's: ilce_bucak is reported as Q_bucak.
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("type");          // -1: the column is left out; -2: the table is
    QTest::addColumn<QString>("message");   // empty: accepted
    QTest::newRow("no tel_kod") << "il"
                                << "tel_kod" << -1 << "Q_il: Field 'tel_kod' not found";
    QTest::newRow("plaka as text") << "il"
                                   << "plaka" << int(Column::Text)
                                   << "Q_il: Type mismatch for field 'plaka', expecting: Integer actual: WideString";
    QTest::newRow("il_adi as memo") << "il"
                                    << "il_adi" << int(Column::Memo)
                                    << "Q_il: Type mismatch for field 'il_adi', expecting: String actual: WideMemo";
    QTest::newRow("description as number")
        << "ilce"
        << "aciklama" << int(Column::Long)
        << "Q_ilce: Type mismatch for field 'aciklama', expecting: Memo actual: Integer";
    QTest::newRow("district without plaka") << "ilce"
                                            << "plaka" << -1 << "Q_ilce: Field 'plaka' not found";
    QTest::newRow("sira as double") << "ilce_bucak"
                                    << "sira" << int(Column::Double)
                                    << "Q_bucak: Type mismatch for field 'sira', expecting: Integer actual: Float";
    QTest::newRow("sira as date") << "ilce"
                                  << "sira" << int(Column::DateTime)
                                  << "Q_ilce: Type mismatch for field 'sira', expecting: AutoInc actual: DateTime";
    QTest::newRow("no sub-districts") << "ilce_bucak"
                                      << "" << -2 << "Q_bucak: Table 'ilce_bucak' not found";
    // A narrower whole number still passes as an integer field, so this row expects the import to
    // succeed.
    QTest::newRow("altitude as 16 bits") << "il"
                                         << "rakim" << int(Column::Integer16) << "";
    QTest::newRow("rakim as yes/no") << "il"
                                     << "rakim" << int(Column::Boolean)
                                     << "Q_il: Type mismatch for field 'rakim', expecting: Integer actual: Boolean";
}

void ImportDataTest::schemaRefused()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(int, type);
    QFETCH(QString, message);
    QVector<JetWriter::Table> tables = sampleTables();
    if (type == -2) {
        tables.removeIf([&](const JetWriter::Table& t) { return t.name == table; });
    } else {
        JetWriter::Table& t = tableNamed(tables, table);
        // The column must exist in the table: `c` is used as an index below without a check.
        const int c = int(
            std::find_if(t.columns.begin(), t.columns.end(), [&](const Column& x) { return x.name == column; })
            - t.columns.begin());
        if (type == -1) {
            // The column and its value in every row go together, or the later values would slide
            // under the wrong columns.
            t.columns.remove(c);
            for (auto& row : t.rows)
                row.remove(c);
        } else {
            t.columns[c].type = Column::Type(type);
            // A changed column can no longer number itself, which matters for sira in ilce. Only
            // text has a length; 20 is ample for the plate numbers turned into text here.
            t.columns[c].autoNumber = false;
            t.columns[c].size = type == Column::Text ? 20 : 0;
            // Values must suit the new type before the file is written, while nulls stay null. The
            // remainder keeps numbers below 30000, within 16 bits; a description turned into a
            // number becomes 0, as its text is not one.
            for (auto& row : t.rows)
                if (!row[c].isNull())
                    row[c] = type == Column::Text || type == Column::Memo ? QVariant(row[c].toString())
                             : type == Column::DateTime ? QVariant(QDateTime(QDate(2001, 1, 1), QTime(0, 0)))
                             : type == Column::Boolean  ? QVariant(true)
                                                        : QVariant(row[c].toInt() % 30000);
        }
    }
    QTemporaryDir dir;
    // Written without a password, so the import accepts any setting and the schema alone decides
    // the outcome.
    const QString source = written(dir.filePath(QStringLiteral("old.mdb")), tables);
    const QString target = dir.filePath(QStringLiteral("data.dat"));
    const QString refused = failure([&] { Jet::import(source, target, password); });
    // An accepted import gives an empty string, which equals the empty `message`. The next line
    // ties the two together: the target exists exactly when nothing was refused.
    QCOMPARE(refused, message);
    QCOMPARE(QFile::exists(target), message.isEmpty());
}

// The Jet file's password against the setting; the new file is protected with the setting.
void ImportDataTest::passwords_data()
{
    // The comparison is exact in case, Turkish letters included. The plain literals are read as
    // UTF-8, so this source file has to be saved in that encoding.
    QTest::addColumn<QString>("jetPassword");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<bool>("converts");
    QTest::newRow("right") << "ok-tava"
                           << "ok-tava" << true;
    QTest::newRow("other case") << "ok-tava"
                                << "OK-TAVA" << false;
    QTest::newRow("wrong") << "ok-tava"
                           << "tava" << false;
    QTest::newRow("Turkish letters") << "şifre-İı"
                                     << "şifre-İı" << true;
    QTest::newRow("Turkish, other case") << "şifre-İı"
                                         << "şifre-ii" << false;
    QTest::newRow("none, any setting") << ""
                                       << "gizli" << true;
}

void ImportDataTest::passwords()
{
    QFETCH(QString, jetPassword);
    QFETCH(QString, setting);
    QFETCH(bool, converts);
    QTemporaryDir dir;
    const QString source = written(dir.filePath(QStringLiteral("old.mdb")), sampleTables(), jetPassword);
    const QString target = dir.filePath(QStringLiteral("data.dat"));
    const QString refused = failure([&] { Jet::import(source, target, setting); });
    // After a refusal there must be no target file, so there is nothing to open and the test ends
    // here.
    if (!converts) {
        QCOMPARE(refused, QStringLiteral("Not a valid password."));
        QVERIFY(!QFile::exists(target));
        return;
    }
    QCOMPARE(refused, QString());
    // Opening with the setting is checked even where the Jet file had no password, as the setting
    // is what the new file is made with.
    QCOMPARE(openedWith(target, setting), QString());
}

// Runs the tests with a QCoreApplication, so no display is needed. The .moc file has to be
// included after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(ImportDataTest)
#include "tst_import_data.moc"
