// Opening data files: the schema check's messages, the password check, unusable files.
#include "AppError.h"
#include "Connection.h"
#include "DataFile.h"
#include "DataModule.h"
#include "Field.h"
#include "Fixture.h"
#include "PasswordVerifier.h"
#include "RecordSet.h"
#include "Schema.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

namespace {

// A data file made from raw statements, in a temporary working directory.
class RawFile {
public:
    // Runs the statements in order against a new data.dat and leaves its directory current, so
    // that a DataModule opened afterwards finds that file. The directory to return to is read in
    // the initializer list, before the constructor body changes it.
    explicit RawFile(const QStringList& statements) : m_previous(QDir::currentPath())
    {
        QDir::setCurrent(m_dir.path());
        {
            // The inner block ends the life of this handle before removeDatabase is called. Qt
            // warns and leaves queries broken if a QSqlDatabase or QSqlQuery still refers to a
            // connection being removed.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
            db.setDatabaseName(m_dir.filePath(QStringLiteral("data.dat")));
            db.open();
            for (const QString& s : statements) {
                QSqlQuery q(db);
                // qFatal aborts the whole run, so a mistyped statement cannot pass for a refusal
                // by the schema check.
                if (!q.exec(s))
                    qFatal("fixture statement failed: %s", qPrintable(s));
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    }
    // The destructor body runs before the members are destroyed, so the process has left the
    // temporary directory by the time m_dir deletes it. Some platforms refuse to remove a
    // directory that is still current.
    ~RawFile() { QDir::setCurrent(m_previous); }

private:
    QString m_previous;
    QTemporaryDir m_dir;
};

// Opens the data file of the current directory with the default settings and returns the AppError
// text, or an empty string if opening succeeded. The DataModule is local, so it is gone when the
// caller goes on. Exceptions of other types pass through to the caller.
QString openError()
{
    DataModule d;
    try {
        d.open();
    } catch (const AppError& e) {
        return e.message();
    }
    return QString();
}

// These three statements together make a file that opens without complaint. The refusal tests
// change one detail in a copy, so the message they get can only come from that change.
const QString il = QStringLiteral("CREATE TABLE il (plaka INTEGER, il_adi VARCHAR(15), bolge VARCHAR(30), "
                                  "nufus_genel INTEGER, nufus_merkez INTEGER, toplam_nufus INTEGER, "
                                  "aciklama MEMO, rakim INTEGER, tel_kod INTEGER)");
const QString ilce = QStringLiteral("CREATE TABLE ilce (plaka INTEGER, ilce_nufus_merkez INTEGER, "
                                    "ilce_nufus_genel INTEGER, ilce_adi VARCHAR(25), ile_uzaklik INTEGER, "
                                    "aciklama MEMO, sira INTEGER PRIMARY KEY AUTOINCREMENT)");
const QString bucak = QStringLiteral("CREATE TABLE ilce_bucak (bucak_adi VARCHAR(25), ilceye_uzaklik INTEGER, "
                                     "ile_uzaklik INTEGER, sira INTEGER)");

}   // namespace

// Qt Test finds the tests through the private slots. Where a slot has a partner ending in _data,
// the partner runs first to fill a table, and the test then runs once for each row, reading its
// values with QFETCH.
class SchemaTest : public QObject {
    Q_OBJECT
private slots:
    void declaredTypes_data();
    void declaredTypes();
    void refusals_data();
    void refusals();
    void extraColumnsAndOrderIgnored();
    void missingFile();
    void notADatabase_data();
    void notADatabase();
    void password();
    void verifierBytes_data();
    void verifierBytes();
    void iterationCounts_data();
    void iterationCounts();
    void onlyTheWorkingDirectory();
};

// Pairs declared column types with the field type expected for them. The enum values travel as
// int, so FieldType needs no registration as a Qt metatype.
void SchemaTest::declaredTypes_data()
{
    QTest::addColumn<QString>("declared");
    QTest::addColumn<int>("type");
    QTest::newRow("INTEGER") << "INTEGER" << int(FieldType::Integer);
    // Lower case on purpose: the declared type must be matched without regard to case.
    QTest::newRow("INT") << "int" << int(FieldType::Integer);
    QTest::newRow("SMALLINT") << "SMALLINT" << int(FieldType::SmallInt);
    QTest::newRow("BIGINT") << "BIGINT" << int(FieldType::LargeInt);
    QTest::newRow("VARCHAR(15)") << "VARCHAR(15)" << int(FieldType::String);
    QTest::newRow("NVARCHAR(30)") << "NVARCHAR(30)" << int(FieldType::WideString);
    // A length changes the result for TEXT: with one, as here, it is a wide string, while the bare
    // TEXT of the next row is a memo.
    QTest::newRow("TEXT(25)") << "TEXT(25)" << int(FieldType::WideString);
    QTest::newRow("TEXT") << "TEXT" << int(FieldType::Memo);
    QTest::newRow("MEMO") << "MEMO" << int(FieldType::Memo);
    QTest::newRow("LONGCHAR") << "LONGCHAR" << int(FieldType::Memo);
    QTest::newRow("NTEXT") << "NTEXT" << int(FieldType::WideMemo);
    QTest::newRow("REAL") << "REAL" << int(FieldType::Float);
    QTest::newRow("DATETIME") << "DATETIME" << int(FieldType::DateTime);
    QTest::newRow("BLOB") << "BLOB" << int(FieldType::Blob);
    // SQLite allows a column with no declared type at all; the empty string stands for that and
    // must give Unknown.
    QTest::newRow("none") << "" << int(FieldType::Unknown);
}

void SchemaTest::declaredTypes()
{
    QFETCH(QString, declared);
    QFETCH(int, type);
    QCOMPARE(int(Schema::typeFromDeclared(declared, false)), type);
}

// Each row is a set of CREATE statements with one fault and the exact message expected. The
// messages name the record set, such as Q_il, and not only the table or field.
void SchemaTest::refusals_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing column") << QStringList{
        QStringLiteral("CREATE TABLE il (plaka INTEGER, il_adi VARCHAR(15), "
                       "nufus_genel INTEGER, nufus_merkez INTEGER, toplam_nufus INTEGER, "
                       "aciklama MEMO, rakim INTEGER, tel_kod INTEGER)"),
        ilce, bucak} << "Q_il: Field 'bolge' not found";
    QTest::newRow("number for text") << QStringList{
        QString(il).replace(QStringLiteral("il_adi VARCHAR(15)"), QStringLiteral("il_adi INTEGER")), ilce,
        bucak} << "Q_il: Type mismatch for field 'il_adi', expecting: String actual: Integer";
    QTest::newRow("text for number") << QStringList{
        il, QString(ilce).replace(QStringLiteral("ile_uzaklik INTEGER"), QStringLiteral("ile_uzaklik NVARCHAR(10)")),
        bucak} << "Q_ilce: Type mismatch for field 'ile_uzaklik', expecting: Integer actual: WideString";
    QTest::newRow("float for number")
        << QStringList{il, ilce,
                       QString(bucak).replace(QStringLiteral("ilceye_uzaklik INTEGER"),
                                              QStringLiteral("ilceye_uzaklik REAL"))}
        << "Q_bucak: Type mismatch for field 'ilceye_uzaklik', expecting: Integer actual: Float";
    QTest::newRow("short text for memo") << QStringList{
        QString(il).replace(QStringLiteral("aciklama MEMO"), QStringLiteral("aciklama VARCHAR(50)")), ilce,
        bucak} << "Q_il: Type mismatch for field 'aciklama', expecting: Memo actual: String";
    QTest::newRow("missing table") << QStringList{il, bucak} << "Q_ilce: Table 'ilce' not found";
}

void SchemaTest::refusals()
{
    QFETCH(QStringList, statements);
    QFETCH(QString, message);
    RawFile file(statements);
    QCOMPARE(openError(), message);
}

void SchemaTest::extraColumnsAndOrderIgnored()
{
    // Columns in another order, further columns, 16-bit integers, wide text and a plain
    // integer district number all fit.
    RawFile file({QStringLiteral("CREATE TABLE il (extra BLOB, tel_kod SMALLINT, rakim INTEGER, aciklama NTEXT, "
                                 "toplam_nufus INTEGER, nufus_merkez INTEGER, nufus_genel INTEGER, "
                                 "bolge NVARCHAR(30), il_adi TEXT(15), plaka INTEGER, note TEXT)"),
                  QStringLiteral("CREATE TABLE ilce (sira INTEGER, plaka INTEGER, ilce_nufus_merkez INTEGER, "
                                 "ilce_nufus_genel INTEGER, ilce_adi VARCHAR(25), ile_uzaklik INTEGER, aciklama MEMO)"),
                  bucak, QStringLiteral("INSERT INTO il (extra, plaka, il_adi, note) VALUES (x'00', 7, 'Antalya', 'n')"),
                  QStringLiteral("INSERT INTO ilce (sira, plaka, ilce_adi) VALUES (5, 7, 'Alanya')")});
    DataModule d;
    d.open();
    // The il table here has eleven columns; extra and note are not offered, which leaves nine
    // fields.
    QCOMPARE(d.Q_il->fields().size(), 9);
    QCOMPARE(d.Q_ilil_adi->displayText(), QStringLiteral("Antalya"));
    QCOMPARE(d.Q_ilceilce_adi->displayText(), QStringLiteral("Alanya"));
    QCOMPARE(d.Q_ilcesira->displayText(), QStringLiteral("5"));
    // Writing leaves the columns the record set does not offer alone.
    d.Q_il->edit();
    d.Q_ilil_adi->setText(QStringLiteral("Antalya!"));
    d.Q_il->post();
    // The query goes past the record set to the table itself, since extra and note have no field
    // to read them through. hex() turns the one-byte blob x'00' into the text 00, which can be
    // compared as a string.
    QSqlQuery q(d.ADOConnection1->database());
    QVERIFY(q.exec(QStringLiteral("SELECT il_adi, note, hex(extra) FROM il")) && q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("Antalya!"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("n"));
    QCOMPARE(q.value(2).toString(), QStringLiteral("00"));
}

void SchemaTest::missingFile()
{
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    // The message is kept and the directory restored before anything is compared. A failing
    // QCOMPARE returns at once and would otherwise leave later tests in a directory that has been
    // deleted.
    const QString message = openError();
    QDir::setCurrent(previous);
    QCOMPARE(message,
             QStringLiteral("Could not find file '%1'.").arg(QDir(dir.path()).filePath(QStringLiteral("data.dat"))));
    // SQLite by default creates a database that does not exist when it opens it, so a failed open
    // could still leave an empty file behind.
    QVERIFY(!QFile::exists(QDir(dir.path()).filePath(QStringLiteral("data.dat"))));   // never created
}

void SchemaTest::notADatabase_data()
{
    QTest::addColumn<QByteArray>("content");
    // SQLite takes a file of zero bytes for a valid empty database, so this row cannot count on
    // SQLite itself to report an error.
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("text") << QByteArray("plaka,il_adi\n1,Adana\n");
    QTest::newRow("truncated header") << QByteArray("SQLite format");
    // The explicit size of 16 keeps the terminating zero byte, which belongs to the SQLite header
    // string; without it QByteArray would stop after 15 characters. The start then looks right and
    // only what follows is bad.
    QTest::newRow("header then garbage") << QByteArray("SQLite format 3\0", 16) + QByteArray(4096, '\x7f');
}

void SchemaTest::notADatabase()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    QFile f(QStringLiteral("data.dat"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    // Closing flushes the bytes to disk, so openError sees the full content.
    f.close();
    const QString message = openError();
    QDir::setCurrent(previous);
    // The contents may fail in different ways, so only the file name is required in the message,
    // not its exact wording.
    QVERIFY2(message.contains(QStringLiteral("data.dat")), qPrintable(message));
}

void SchemaTest::password()
{
    {
        // The last argument is the password the fixture's data file is protected with.
        Fixture f(QStringLiteral("plaka,il_adi\n1,Adana\n"), QString(), QString(), QStringLiteral("secret"));
        DataModule right;
        right.ADOConnection1->setPassword(QStringLiteral("secret"));
        right.open();
        QCOMPARE(right.Q_il->recordCount(), 1);

        DataModule wrong;
        wrong.ADOConnection1->setPassword(QStringLiteral("ok-tava"));
        try {
            wrong.open();
            // QFAIL leaves the test function, so reaching this line ends the test as failed.
            QFAIL("opened with a wrong password");
        } catch (const AppError& e) {
            QCOMPARE(e.message(), QStringLiteral("Not a valid password."));
            QVERIFY(!e.message().contains(QStringLiteral("secret")));
        }
        QVERIFY(!wrong.ADOConnection1->connectionString().contains(QStringLiteral("secret")));
        // The file keeps a verifier, never the password itself.
        QFile raw(f.path());
        QVERIFY(raw.open(QIODevice::ReadOnly));
        QVERIFY(!raw.readAll().contains("secret"));
    }
    {
        // A file without a verifier opens with any password.
        RawFile file({il, ilce, bucak});
        DataModule d;
        d.ADOConnection1->setPassword(QStringLiteral("anything"));
        d.open();
        QVERIFY(d.Q_il->isActive());
    }
}

// The derived keys are PBKDF2-HMAC-SHA256's: the published vector, and verifiers written by
// earlier versions of the program, which must keep opening.
void SchemaTest::verifierBytes_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QByteArray>("salt");
    QTest::addColumn<int>("iterations");
    QTest::addColumn<QByteArray>("key");
    QTest::newRow("published vector") << "password" << QByteArray("salt") << 4096
                                      << QByteArray::fromHex(
                                             "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a");
    // The expected key has 40 bytes. SHA-256 yields 32 at a time, so derive must compute a second
    // block and use only its first 8 bytes.
    QTest::newRow("published vector, two blocks of key")
        << "passwordPASSWORDpassword" << QByteArray("saltSALTsaltSALTsaltSALTsaltSALTsalt") << 4096
        << QByteArray::fromHex("348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1c635518c7dac47e9");
    // HMAC hashes a key longer than its block first; one of exactly a block is used as it is.
    QTest::newRow("password longer than a hash block")
        << QString(QStringLiteral("uzun-parola-")).repeated(8) << QByteArray("0123456789abcdef") << 1000
        << QByteArray::fromHex("3130c7f9d1dfffa4a2fd3cd24764afee4ffc343501676f16e7b68231fd0e07bd");
    QTest::newRow("password of one hash block, no salt")
        << QString(64, QLatin1Char('x')) << QByteArray() << 100
        << QByteArray::fromHex("f4067df3a67c4feab39afac6b47efad62168f2d994a7fdc2d7c562d85c874dfa"
                               "7a10ea46d1a764169ded0c7ec35979185f2e8277d78275ccafe1aa172823d961");
    QTest::newRow("fixture file") << "ok-tava" << QByteArray("0123456789abcdef") << 500
                                  << QByteArray::fromHex(
                                         "9eed3ad27e8ca062b718a73f9e06be2c088af781540f14b0b92e2ed6d174b747");
    // The letters ş, İ and Ğ lie outside Latin-1, so this row also fixes how the password text is
    // turned into bytes; ASCII passwords would not show a change of encoding.
    QTest::newRow("Turkish password, default count")
        << QString::fromUtf8("şifre-İĞ") << QByteArray("tuz") << PasswordVerifier::defaultIterations
        << QByteArray::fromHex("f111bc4d9ed4325e2200eb9437b3475ea78914e7d6cd27f5e2f2e8a85b7601c9");
}

void SchemaTest::verifierBytes()
{
    QFETCH(QString, password);
    QFETCH(QByteArray, salt);
    QFETCH(int, iterations);
    QFETCH(QByteArray, key);
    // The length asked for comes from the expected key, so each row sets its own. Comparing hex
    // text keeps a failure readable.
    QCOMPARE(PasswordVerifier::derive(password, salt, iterations, int(key.size())).toHex(), key.toHex());
    const PasswordVerifier stored{salt, iterations, key};
    QVERIFY(stored.matches(password));
    // One added character must be enough to fail. For the 64-character row it also takes the
    // password past the block size, into the case where it is hashed first.
    QVERIFY(!stored.matches(password + QLatin1Char('x')));
}

void SchemaTest::iterationCounts_data()
{
    QTest::addColumn<qint64>("iterations");
    QTest::addColumn<bool>("opens");
    QTest::newRow("what velora-db create writes") << qint64(PasswordVerifier::defaultIterations) << true;
    // This count fits in an int, so it has to be refused for its size and not because of overflow.
    QTest::newRow("ten million") << qint64(10000000) << false;
    // Cut down to 32 bits this value becomes 1, so the row shows that the count is checked at its
    // full width.
    QTest::newRow("past 32 bits") << (qint64(1) << 32) + 1 << false;
    QTest::newRow("zero") << qint64(0) << false;
    QTest::newRow("negative") << qint64(-5) << false;
}

// A file may claim any count; one outside what Velora writes is refused at once with a message.
void SchemaTest::iterationCounts()
{
    QFETCH(qint64, iterations);
    QFETCH(bool, opens);
    Fixture f(QStringLiteral("plaka,il_adi\n1,Adana\n"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("verifier"));
        db.setDatabaseName(f.path());
        QVERIFY(db.open());
        // For refused rows the key is made with minIterations, since their counts may be too slow,
        // too large for an int or not positive. The count under test is written to the table
        // separately below, and the refusal does not depend on the key matching.
        const PasswordVerifier v = PasswordVerifier::create(QStringLiteral("ok-tava"),
                                                            opens ? int(iterations) : PasswordVerifier::minIterations);
        QSqlQuery q(db);
        QVERIFY(q.prepare(QStringLiteral("UPDATE velora_password SET salt = ?, iterations = ?, verifier = ?")));
        q.addBindValue(v.salt);
        q.addBindValue(iterations);
        q.addBindValue(v.key);
        QVERIFY(q.exec());
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("verifier"));
    // No password is set here, so the accepted row passes only if DataModule by default uses the
    // one given to create above.
    const QString error = openError();
    if (opens)
        QCOMPARE(error, QString());
    else
        QVERIFY2(error.contains(QStringLiteral("outside what Velora writes")), qPrintable(error));
}

void SchemaTest::onlyTheWorkingDirectory()
{
    // A data file in another folder (say, next to the program) is not looked for.
    Fixture elsewhere(QStringLiteral("plaka,il_adi\n1,Adana\n"));
    QTemporaryDir empty;
    QDir::setCurrent(empty.path());
    QVERIFY(openError().startsWith(QStringLiteral("Could not find file")));
    // The same file opens once its folder is current, which shows that the failure before came
    // from the location and not from the file.
    QDir::setCurrent(elsewhere.dir());
    QCOMPARE(openError(), QString());
}

// The guiless main creates a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(SchemaTest)
#include "tst_schema.moc"
