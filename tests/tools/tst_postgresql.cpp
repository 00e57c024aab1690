// The data on a PostgreSQL server: connecting and its failures, the schema check, velora-db
// against a server, copies both ways, a server restart under a browsing and an editing
// record set, and the change announcements. Runs on its own throwaway server.
#include "AppError.h"
#include "ChangeWatcher.h"
#include "Connection.h"
#include "DataModule.h"
#include "Failure.h"
#include "Field.h"
#include "PgServer.h"
#include "RecordSet.h"
#include "VeloraDb.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Opens a DataModule on `address` and returns the failure, empty when it opened.
QString openFailure(const QString& address)
{
    DataModule d;
    d.ADOConnection1->setDatabase(address);
    return failure([&] { d.open(); });
}

Run velora_db_with(const QStringList& args, const QString& pgPassword)
{
    qputenv("PGPASSWORD", pgPassword.toUtf8());
    Run r = velora_db(args);
    qunsetenv("PGPASSWORD");
    return r;
}

const QString sampleProvinces = QStringLiteral("plaka,il_adi,bolge\n1,Adana,Akdeniz\n6,Ankara,İç Anadolu\n");
const QString sampleDistricts = QStringLiteral("sira,plaka,ilce_adi\n7,1,Ceyhan\n9,6,Çankaya\n");

}   // namespace

class PostgresqlTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init() { QLocale::setDefault(QLocale(QStringLiteral("tr_TR"))); }
    void connectionFailures_data();
    void connectionFailures();
    void passwordsComeFromLibpq();
    void socketAddresses_data();
    void socketAddresses();
    void rightsAreNamedAndGranted();
    void grantRefusals();
    void schemaCheckNamesTheProgramsKinds();
    void createCheckSeed();
    void copyBothWays();
    void copyRefusesRowsInTheTarget();
    void exportFromAServerAsFromAFile();
    void restartWhileBrowsing();
    void restartWhileEditing();
    void changesAreAnnounced();
    void announcementsNameTheRowsHeld_data();
    void announcementsNameTheRowsHeld();

private:
    PgServer* m_server = nullptr;
};

void PostgresqlTest::initTestCase()
{
    m_server = &PgServer::instance();
    QVERIFY2(m_server->ok(), qPrintable(m_server->error()));
}

void PostgresqlTest::connectionFailures_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("words");   // what the message must say
    const int port = m_server->port();
    QTest::newRow("no server on the port")
        << QStringLiteral("postgresql://velora@127.0.0.1:1/postgres") << QStringLiteral("Connection refused");
    QTest::newRow("no such database") << QStringLiteral("postgresql://velora@127.0.0.1:%1/yok").arg(port)
                                      << QStringLiteral("database \"yok\" does not exist");
    QTest::newRow("TLS demanded, server has none")
        << QStringLiteral("postgresql://velora@127.0.0.1:%1/postgres?sslmode=require").arg(port)
        << QStringLiteral("does not support SSL");
    QTest::newRow("password in the address")
        << QStringLiteral("postgresql://velora:hush-hush@127.0.0.1:%1/postgres").arg(port)
        << QStringLiteral("carries a password");
    QTest::newRow("password as a setting")
        << QStringLiteral("postgresql://velora@127.0.0.1:%1/postgres?password=hush-hush").arg(port)
        << QStringLiteral("carries a password");
    // Every form a password takes is masked in the message, its name decoded as a server reads it.
    const QString server = QStringLiteral("postgresql://velora@127.0.0.1:%1/postgres").arg(port);
    QTest::newRow("password setting's name percent-encoded")
        << server + QStringLiteral("?pass%77ord=hush-hush")
        << QStringLiteral("/postgres?pass%77ord=***' carries a password");
    QTest::newRow("its first letter encoded, in capitals, after another setting")
        << server + QStringLiteral("?sslmode=disable&%50ASSWORD=hush-hush")
        << QStringLiteral("?sslmode=disable&%50ASSWORD=***' carries a password");
    QTest::newRow("spaces around the setting's name") << server + QStringLiteral("?%20password%20=hush-hush")
                                                      << QStringLiteral("?%20password%20=***' carries a password");
    QTest::newRow("its '=' percent-encoded")
        << server + QStringLiteral("?password%3Dhush-hush") << QStringLiteral("?password%3D***' carries a password");
    QTest::newRow("its value percent-encoded")
        << server + QStringLiteral("?password=hush%2Dhush") << QStringLiteral("?password=***' carries a password");
    QTest::newRow("the user's colon percent-encoded")
        << QStringLiteral("postgresql://velora%3Ahush-hush@127.0.0.1:%1/postgres").arg(port)
        << QStringLiteral("'postgresql://velora%3A***@127.0.0.1:%1/postgres' carries a password").arg(port);
    QTest::newRow("a password with a slash, which breaks the address")
        << QStringLiteral("postgresql://velora:hush/hush@127.0.0.1:%1/postgres").arg(port)
        << QStringLiteral("'postgresql://velora:***@127.0.0.1:%1/postgres' is not a valid address").arg(port);
    QTest::newRow("a password with a question mark")
        << QStringLiteral("postgresql://velora:hush?hush@127.0.0.1:%1/postgres").arg(port)
        << QStringLiteral("'postgresql://velora:***@127.0.0.1:%1/postgres' is not a valid address").arg(port);
    QTest::newRow("an address with no password is shown whole")
        << QStringLiteral("postgresql://velora@127.0.0.1:%1/yok?application_name=oda:3@kat").arg(port)
        << QStringLiteral("server postgresql://velora@127.0.0.1:%1/yok?application_name=oda:3@kat: ").arg(port);
    QTest::newRow("unknown setting") << QStringLiteral("postgresql://velora@127.0.0.1:%1/postgres?colour=blue").arg(port)
                                     << QStringLiteral("'colour'");
    QTest::newRow("no database named") << QStringLiteral("postgresql://velora@127.0.0.1:%1").arg(port)
                                       << QStringLiteral("names no database");
}

void PostgresqlTest::connectionFailures()
{
    QFETCH(QString, address);
    QFETCH(QString, words);
    const QString message = openFailure(address);
    QVERIFY2(message.contains(words), qPrintable(message));
    QVERIFY2(!message.contains(QStringLiteral("hush")), qPrintable(message));
    // velora-db says the same and ends with 1.
    const Run r = velora_db({QStringLiteral("check"), address});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(words), qPrintable(r.err));
    QVERIFY(!r.err.contains(QStringLiteral("hush")) && !r.out.contains(QStringLiteral("hush")));
}

void PostgresqlTest::passwordsComeFromLibpq()
{
    const QString database = m_server->createDatabase();
    const QString name = database.section(QLatin1Char('/'), -1);
    QVERIFY(m_server->exec(
        name, QStringLiteral("GRANT ALL ON SCHEMA public TO %1").arg(QLatin1String(PgServer::passwordRole))));
    const QString address = m_server->address(name, QLatin1String(PgServer::passwordRole));
    const QString wrong = QStringLiteral("yanlis-parola");

    qputenv("PGPASSWORD", wrong.toUtf8());
    const QString refused = openFailure(address);
    QVERIFY2(refused.contains(QStringLiteral("password authentication failed")), qPrintable(refused));
    QVERIFY(!refused.contains(wrong));
    qunsetenv("PGPASSWORD");

    // ~/.pgpass serves as well as PGPASSWORD; neither is ever echoed.
    QTemporaryDir home;
    QFile pgpass(home.filePath(QStringLiteral(".pgpass")));
    QVERIFY(pgpass.open(QIODevice::WriteOnly));
    pgpass.write(QStringLiteral("127.0.0.1:%1:*:%2:%3\n")
                     .arg(m_server->port())
                     .arg(QLatin1String(PgServer::passwordRole), QLatin1String(PgServer::rolePassword))
                     .toUtf8());
    pgpass.close();
    pgpass.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    qputenv("PGPASSFILE", pgpass.fileName().toUtf8());
    const Run created = velora_db({QStringLiteral("create"), address});
    QCOMPARE(created.code, 0);
    QCOMPARE(openFailure(address), QString());
    qunsetenv("PGPASSFILE");

    const Run right = velora_db_with({QStringLiteral("check"), address}, QLatin1String(PgServer::rolePassword));
    QCOMPARE(right.code, 0);
    QVERIFY(!right.out.contains(QLatin1String(PgServer::rolePassword)));
}

void PostgresqlTest::socketAddresses_data()
{
    QTest::addColumn<QString>("address");        // %1: the socket's folder, %2 percent-encoded, %3 the port
    QTest::addColumn<QStringList>("settings");   // libpq's environment for the run, NAME=VALUE
    QTest::addColumn<QString>("words");          // what the failure must say; empty: it opens
    const QStringList port = {QStringLiteral("PGPORT=%3")};
    QTest::newRow("folder as the host") << QStringLiteral("postgresql://velora@%2:%3/DB") << QStringList() << QString();
    QTest::newRow("folder as the host, port from PGPORT")
        << QStringLiteral("postgresql://velora@%2/DB") << port << QString();
    QTest::newRow("host setting, user from PGUSER")
        << QStringLiteral("postgresql:///DB?host=%1") << (port + QStringList{QStringLiteral("PGUSER=velora")})
        << QString();
    QTest::newRow("no host: PGHOST") << QStringLiteral("postgresql://velora@/DB")
                                     << (port + QStringList{QStringLiteral("PGHOST=%1")}) << QString();
    QTest::newRow("password role, PGPASSFILE") << QStringLiteral("postgresql://velora_pw@%2:%3/DB")
                                               << QStringList{QStringLiteral("PGPASSFILE=PASSFILE")} << QString();
    QTest::newRow("password role, no password")
        << QStringLiteral("postgresql://velora_pw@%2:%3/DB") << QStringList() << QStringLiteral("no password supplied");
    QTest::newRow("no socket in the folder") << QStringLiteral("postgresql://velora@%2:%3/DB?host=/nonexistent")
                                             << QStringList() << QStringLiteral("\"/nonexistent/.s.PGSQL.");
    QTest::newRow("password beside a socket folder") << QStringLiteral("postgresql://velora:hush-hush@%2:%3/DB")
                                                     << QStringList() << QStringLiteral("carries a password");
}

// The server's Unix socket, named as libpq names it: the folder percent-encoded in place of the
// host, or the host setting. Logins there are the server's own (here: no password, but for the
// password role, whose password libpq finds in the file PGPASSFILE names).
void PostgresqlTest::socketAddresses()
{
    QFETCH(QString, address);
    QFETCH(QStringList, settings);
    QFETCH(QString, words);
    static QString database;
    if (database.isEmpty()) {
        const QString created = m_server->createDatabase();
        QCOMPARE(velora_db({QStringLiteral("create"), created}).code, 0);
        database = created.section(QLatin1Char('/'), -1);
        QVERIFY(m_server->exec(database,
                               QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON il, ilce, ilce_bucak TO %1")
                                   .arg(QLatin1String(PgServer::passwordRole))));
    }
    QTemporaryDir dir;
    const QString passfile = dir.filePath(QStringLiteral("pgpass"));
    QFile f(passfile);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("*:*:%1:%2:%3\n")
                .arg(database, QLatin1String(PgServer::passwordRole), QLatin1String(PgServer::rolePassword))
                .toUtf8());
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    const QString folder = m_server->socketFolder();
    auto fill = [&](QString text) {
        return text.replace(QLatin1String("%1"), folder)
            .replace(QLatin1String("%2"), QString::fromLatin1(QUrl::toPercentEncoding(folder)))
            .replace(QLatin1String("%3"), QString::number(m_server->port()))
            .replace(QLatin1String("/DB"), QLatin1Char('/') + database)
            .replace(QLatin1String("PASSFILE"), passfile);
    };
    address = fill(address);
    for (const QString& setting : settings)
        qputenv(qPrintable(setting.section(QLatin1Char('='), 0, 0)), fill(setting.section(QLatin1Char('='), 1)).toUtf8());
    const QString message = openFailure(address);
    const Run r = velora_db({QStringLiteral("check"), address});
    for (const QString& setting : settings)
        qunsetenv(qPrintable(setting.section(QLatin1Char('='), 0, 0)));
    if (words.isEmpty()) {
        QVERIFY2(message.isEmpty(), qPrintable(message));
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out.trimmed(), QStringLiteral("%1: ok, 0 provinces").arg(address));
    } else {
        QVERIFY2(message.contains(words), qPrintable(message));
        QVERIFY2(r.code == 1 && r.err.contains(words), qPrintable(r.err));
        QVERIFY(!message.contains(QLatin1String("hush-hush")) && !r.err.contains(QLatin1String("hush-hush")));
    }
}

// A role that may not read a table is told which right it lacks; velora-db grant gives the rights
// to change the tables, or with --read-only takes them away, and the data then opens read-only
// with the missing right named. The role's name goes through quoted, whatever it holds.
void PostgresqlTest::rightsAreNamedAndGranted()
{
    const QString owner = m_server->createDatabase();
    const QString name = owner.section(QLatin1Char('/'), -1);
    QCOMPARE(velora_db({QStringLiteral("create"), owner}).code, 0);
    QCOMPARE(velora_db({QStringLiteral("seed"), owner}).code, 0);
    const QString role = QStringLiteral("Ayşe \"O'Nil\"; DROP TABLE il");
    QVERIFY(m_server->exec(name, QStringLiteral("CREATE ROLE \"Ayşe \"\"O'Nil\"\"; DROP TABLE il\" LOGIN")));
    // Percent-encoded in the address; filled in one pass, so that no "%3B" is taken for a place.
    const QString address = QStringLiteral("postgresql://%1@127.0.0.1:%2/%3")
                                .arg(QString::fromLatin1(QUrl::toPercentEncoding(role)),
                                     QString::number(m_server->port()), name);

    QCOMPARE(
        openFailure(address),
        QStringLiteral("Q_il: Table 'il' cannot be read by the role '%1': it lacks the SELECT right on the table il "
                       "(velora-db grant gives it)")
            .arg(role));
    const Run unread = velora_db({QStringLiteral("seed"), address});
    QVERIFY2(unread.code == 1 && unread.err.contains(QStringLiteral("lacks the SELECT right")), qPrintable(unread.err));

    struct Step {
        QStringList grant;   // velora-db's arguments after the address and role; empty: SQL of the owner's
        QString sql;
        QString readOnly;   // the reason the data opens read-only; empty: writable
    };
    const QString onlyRead = QStringLiteral("the role '%1' may only read the table il (it has no %2 on it)").arg(role);
    const QList<Step> steps = {
        {{QStringLiteral("--read-only")}, QString(), onlyRead.arg(QStringLiteral("INSERT, UPDATE and DELETE rights"))},
        {{}, QString(), QString()},
        {{QStringLiteral("--read-only")}, QString(), onlyRead.arg(QStringLiteral("INSERT, UPDATE and DELETE rights"))},
        {{},
         QStringLiteral("GRANT INSERT, UPDATE ON il TO \"Ayşe \"\"O'Nil\"\"; DROP TABLE il\""),
         onlyRead.arg(QStringLiteral("DELETE right"))},
        {{},
         QStringLiteral("GRANT INSERT, UPDATE, DELETE ON il TO \"Ayşe \"\"O'Nil\"\"; DROP TABLE il\""),
         QStringLiteral("the role '%1' may only read the table ilce (it has no INSERT, UPDATE and DELETE rights on it)")
             .arg(role)},
    };
    for (const Step& step : steps) {
        if (step.sql.isEmpty()) {
            const Run r = velora_db(QStringList{QStringLiteral("grant"), owner, role} + step.grant);
            QVERIFY2(r.code == 0, qPrintable(r.err));
            QCOMPARE(r.out.trimmed(),
                     QStringLiteral("granted %1 %2 the tables of %3")
                         .arg(role,
                              step.grant.isEmpty() ? QStringLiteral("reading and changing") : QStringLiteral("reading"),
                              owner));
        } else {
            QVERIFY(m_server->exec(name, step.sql));
        }
        DataModule d;
        d.ADOConnection1->setDatabase(address);
        d.open();
        QCOMPARE(d.Q_il->recordCount(), 81);
        QCOMPARE(d.ADOConnection1->readOnlyReason(), step.readOnly);
        if (step.readOnly.isEmpty()) {
            // The writer inserts a district (its identity's sequence) and changes a province.
            d.Q_ilce->append();
            d.Q_ilceilce_adi->setText(QStringLiteral("Yeni"));
            d.Q_ilce->post();
            QVERIFY(d.Q_ilcesira->value().toInt() > 973);
            d.Q_il->edit();
            d.Q_ilil_adi->setText(QStringLiteral("Adana"));
            d.Q_il->post();
        } else {
            QCOMPARE(failure([&] { d.ADOConnection1->noticeReadOnly(); }),
                     QStringLiteral("The data on the server %1 is open read-only: %2. Nothing can be changed.")
                         .arg(address, step.readOnly));
            QCOMPARE(failure([&] { d.ADOConnection1->noticeReadOnly(); }), QString());
            const Run check = velora_db({QStringLiteral("check"), address});
            QCOMPARE(check.out.trimmed(),
                     QStringLiteral("%1: ok, 81 provinces (read-only: %2)").arg(address, step.readOnly));
        }
    }
    QVERIFY(m_server->exec(name, QStringLiteral("SELECT 1 FROM il")));   // the name was never run as SQL

    // A right taken away while the data is open: the post names the role, and the row keeps
    // what was typed.
    QCOMPARE(velora_db({QStringLiteral("grant"), owner, role}).code, 0);
    DataModule d;
    d.ADOConnection1->setDatabase(address);
    d.open();
    QVERIFY(m_server->exec(name, QStringLiteral("REVOKE UPDATE ON il FROM \"Ayşe \"\"O'Nil\"\"; DROP TABLE il\"")));
    d.Q_il->edit();
    d.Q_ilil_adi->setText(QStringLiteral("Seyhan"));
    QCOMPARE(failure([&] { d.Q_il->post(); }),
             QStringLiteral("permission denied for table il: the role '%1' lacks that right (velora-db grant gives it)")
                 .arg(role));
    QCOMPARE(d.Q_il->state(), RecordSet::State::Edit);
    QCOMPARE(d.Q_ilil_adi->asString(), QStringLiteral("Seyhan"));
}

void PostgresqlTest::grantRefusals()
{
    const QString empty = m_server->createDatabase();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("data.dat"));
    struct Case {
        QStringList args;
        int code;
        QString words;
    };
    const QList<Case> cases = {
        {{QStringLiteral("grant"), empty, QStringLiteral("ayse")}, 1, QStringLiteral("holds none of Velora's tables yet")},
        {{QStringLiteral("grant"), file, QStringLiteral("ayse")}, 1, QStringLiteral("is a data file")},
        {{QStringLiteral("grant"), empty}, 2, QStringLiteral("usage: velora-db")},
        {{QStringLiteral("grant"), empty, QStringLiteral("ayse"), QStringLiteral("--read")},
         2,
         QStringLiteral("usage: velora-db")},
    };
    for (const Case& c : cases) {
        const Run r = velora_db(c.args);
        QCOMPARE(r.code, c.code);
        QVERIFY2(r.err.contains(c.words), qPrintable(r.err));
    }
    QCOMPARE(velora_db({QStringLiteral("create"), empty}).code, 0);
    const Run noRole = velora_db({QStringLiteral("grant"), empty, QStringLiteral("yok")});
    QCOMPARE(noRole.code, 1);
    QVERIFY2(noRole.err.contains(QStringLiteral("role \"yok\" does not exist")), qPrintable(noRole.err));
    QVERIFY(!QFileInfo::exists(file));
}

void PostgresqlTest::schemaCheckNamesTheProgramsKinds()
{
    const QString address = m_server->createDatabase();
    const QString name = address.section(QLatin1Char('/'), -1);
    QCOMPARE(velora_db({QStringLiteral("create"), address}).code, 0);
    QVERIFY(m_server->exec(name, QStringLiteral("ALTER TABLE il ALTER COLUMN il_adi TYPE integer USING 0")));
    QCOMPARE(openFailure(address),
             QStringLiteral("Q_il: Type mismatch for field 'il_adi', expecting: String actual: Integer"));
    QVERIFY(m_server->exec(name, QStringLiteral("ALTER TABLE il DROP COLUMN il_adi")));
    QCOMPARE(openFailure(address), QStringLiteral("Q_il: Field 'il_adi' not found"));
    QVERIFY(m_server->exec(name, QStringLiteral("ALTER TABLE il ADD COLUMN il_adi text")));
    QCOMPARE(openFailure(address),
             QStringLiteral("Q_il: Type mismatch for field 'il_adi', expecting: String actual: WideMemo"));
    // Varying text of any size is a text column; its own key column is not among the fields.
    QVERIFY(m_server->exec(name, QStringLiteral("ALTER TABLE il ALTER COLUMN il_adi TYPE varchar(40)")));
    DataModule d;
    d.ADOConnection1->setDatabase(address);
    d.open();
    QVERIFY(!d.Q_il->findField(QStringLiteral("velora_key")));
    QCOMPARE(d.Q_il->fields().size(), 9);
}

void PostgresqlTest::createCheckSeed()
{
    const QString address = m_server->createDatabase();
    const QString name = address.section(QLatin1Char('/'), -1);
    Run r = velora_db({QStringLiteral("create"), address});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out.trimmed(), QStringLiteral("created %1").arg(address));
    r = velora_db({QStringLiteral("create"), address});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QStringLiteral("already holds Velora's tables")), qPrintable(r.err));
    // The data setting serves when the command names none.
    qputenv("VELORA_DATABASE", address.toUtf8());
    r = velora_db({QStringLiteral("seed")});
    qunsetenv("VELORA_DATABASE");
    QCOMPARE(r.code, 0);
    QVERIFY2(r.out.contains(QStringLiteral("81 provinces")), qPrintable(r.out));
    // Seeding again fails on the first row already there, told as itself, and leaves the rows.
    r = velora_db({QStringLiteral("seed"), address});
    QCOMPARE(r.code, 1);
    QCOMPARE(r.err.trimmed(), QStringLiteral("duplicate key value violates unique constraint \"il_plaka\""));
    r = velora_db({QStringLiteral("check"), address});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out.trimmed(), QStringLiteral("%1: ok, 81 provinces").arg(address));

    // The tables as the program expects them: sizes, an identity sira, the indexes.
    DataModule d;
    d.ADOConnection1->setDatabase(address);
    d.open();
    const Schema::Table ilce = d.ADOConnection1->readTable(QStringLiteral("ilce"));
    QCOMPARE(ilce.find(QStringLiteral("sira"))->type, FieldType::AutoInc);
    QCOMPARE(ilce.find(QStringLiteral("ilce_adi"))->declaredType, QStringLiteral("character varying(25)"));
    QCOMPARE(d.ADOConnection1->readTable(QStringLiteral("il")).find(QStringLiteral("aciklama"))->type,
             FieldType::WideMemo);
    QSqlQuery indexes(d.ADOConnection1->database());
    QVERIFY(indexes.exec(QStringLiteral("SELECT string_agg(indexname, ',' ORDER BY indexname) FROM pg_indexes "
                                        "WHERE schemaname = 'public' AND indexname NOT LIKE '%pkey'")));
    QVERIFY(indexes.next());
    QCOMPARE(indexes.value(0).toString(), QStringLiteral("il_plaka,ilce_bucak_sira,ilce_plaka"));
    // A new district is numbered past the seeded ones.
    d.Q_ilce->append();
    d.Q_ilceilce_adi->setText(QStringLiteral("Yeni"));
    d.Q_ilce->post();
    QVERIFY(d.Q_ilcesira->value().toInt() > 973);

    // Rows of no province or district, as another program may leave them: check warns, by
    // the rows' numbers and the server's row keys.
    QSqlQuery orphans(d.ADOConnection1->database());
    QVERIFY(orphans.exec(QStringLiteral("INSERT INTO ilce (plaka, ilce_adi) VALUES (99, 'Kayıp')")));
    QVERIFY(orphans.exec(QStringLiteral("INSERT INTO ilce_bucak (bucak_adi) VALUES ('Yetim')")));
    r = velora_db({QStringLiteral("check"), address});
    QCOMPARE(r.code, 0);
    const QRegularExpression warned(
        QStringLiteral(
            "^%1: ok, 81 provinces\n"
            "warning: 1 district \\(ilce\\) belongs to no province: its plaka names no row of il; no view shows it\n"
            "  sira \\d+ 'Kayıp' \\(plaka 99\\)\n"
            "warning: 1 sub-district \\(ilce_bucak\\) belongs to no district: its sira names no row of ilce; no view "
            "shows it\n"
            "  velora_key \\d+ 'Yetim' \\(sira NULL\\)\n$")
            .arg(QRegularExpression::escape(address)));
    QVERIFY2(warned.match(r.out).hasMatch(), qPrintable(r.out));
}

void PostgresqlTest::copyBothWays()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("kaynak.dat"));
    QCOMPARE(velora_db({QStringLiteral("create"), file}).code, 0);
    QCOMPARE(velora_db({QStringLiteral("seed"), file}).code, 0);

    // File to server: the server's tables are made by the copy itself.
    const QString server = m_server->createDatabase();
    Run r = velora_db({QStringLiteral("copy"), file, server});
    QCOMPARE(r.code, 0);
    QVERIFY2(r.out.contains(QStringLiteral("81 provinces, 973 districts, 0 sub-districts")), qPrintable(r.out));
    QCOMPARE(velora_db({QStringLiteral("check"), server}).code, 0);

    // Server to a new file, with a description and a null on the way.
    const QString name = server.section(QLatin1Char('/'), -1);
    QVERIFY(m_server->exec(
        name, QStringLiteral("UPDATE il SET aciklama = '{\\rtf1 Çukurova}', nufus_genel = NULL WHERE plaka = 1")));
    QVERIFY(m_server->exec(name, QStringLiteral("INSERT INTO ilce_bucak (bucak_adi, sira) VALUES ('Yumurtalık', 1)")));
    const QString back = dir.filePath(QStringLiteral("geri.dat"));
    r = velora_db({QStringLiteral("copy"), server, back});
    QCOMPARE(r.code, 0);
    QVERIFY2(r.out.contains(QStringLiteral("81 provinces, 973 districts, 1 sub-districts")), qPrintable(r.out));
    DataModule d;
    d.ADOConnection1->setDatabase(back);
    d.open();
    QCOMPARE(d.Q_il->recordCount(), 81);
    QCOMPARE(d.Q_ilaciklama->value().toString(), QStringLiteral("{\\rtf1 Çukurova}"));
    QVERIFY(d.Q_ilnufus_genel->value().isNull());
    QCOMPARE(d.Q_bucakbucak_adi->displayText(), QStringLiteral("Yumurtalık"));
}

// A server's tables go out to the same spreadsheets as the file copied from it (what a
// file's export holds is read back independently by export_readback).
void PostgresqlTest::exportFromAServerAsFromAFile()
{
    QTemporaryDir dir;
    const QString server = m_server->createDatabase();
    QCOMPARE(velora_db({QStringLiteral("create"), server}).code, 0);
    QCOMPARE(velora_db({QStringLiteral("seed"), server}).code, 0);
    const QString name = server.section(QLatin1Char('/'), -1);
    QVERIFY(m_server->exec(
        name, QStringLiteral("UPDATE il SET aciklama = '{\\rtf1 \\b Çukurova\\b0, ova\\par}', nufus_genel = NULL "
                             "WHERE plaka = 1")));
    QVERIFY(m_server->exec(name, QStringLiteral("INSERT INTO ilce_bucak (bucak_adi, ilceye_uzaklik, sira) "
                                                "SELECT 'Yumurtalık', 20, sira FROM ilce WHERE ilce_adi = 'Ceyhan'")));
    const QString file = dir.filePath(QStringLiteral("kopya.dat"));
    QCOMPARE(velora_db({QStringLiteral("copy"), server, file}).code, 0);

    const auto exported = [&](const QString& data, const QString& out, const QStringList& more = {}) {
        const Run r = velora_db(QStringList{QStringLiteral("export"), data, dir.filePath(out)} + more);
        QFile f(dir.filePath(out));
        return r.code == 0 && f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("failed: ") + r.err.toUtf8();
    };
    for (const QString& table : {QStringLiteral("il"), QStringLiteral("ilce"), QStringLiteral("ilce_bucak")}) {
        const QByteArray fromServer = exported(server, QStringLiteral("s.csv"), {QStringLiteral("--table"), table});
        QCOMPARE(fromServer, exported(file, QStringLiteral("f.csv"), {QStringLiteral("--table"), table}));
        if (table == QLatin1String("il"))
            QVERIFY2(fromServer.contains("\r\n1,Adana,322,Akdeniz,,2270298,,2270298,\"Çukurova, ova\"\r\n"),
                     fromServer.left(300).constData());
        if (table == QLatin1String("ilce_bucak"))
            QVERIFY2(fromServer.endsWith("\r\n1,Adana,Ceyhan,Yumurtalık,20,\r\n"), fromServer.constData());
    }
    QCOMPARE(exported(server, QStringLiteral("s.ods")), exported(file, QStringLiteral("f.ods")));
}

void PostgresqlTest::copyRefusesRowsInTheTarget()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("data.dat"));
    QCOMPARE(velora_db({QStringLiteral("create"), file}).code, 0);
    QCOMPARE(velora_db({QStringLiteral("seed"), file}).code, 0);
    const QString server = m_server->createDatabase();
    QCOMPARE(velora_db({QStringLiteral("create"), server}).code, 0);
    const QString name = server.section(QLatin1Char('/'), -1);
    QVERIFY(m_server->exec(name, QStringLiteral("INSERT INTO ilce_bucak (bucak_adi) VALUES ('Tek')")));
    Run r = velora_db({QStringLiteral("copy"), file, server});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QStringLiteral("already holds rows (ilce_bucak: 1 rows)")), qPrintable(r.err));
    // A copy that fails half-way leaves nothing behind: one transaction.
    QVERIFY(m_server->exec(name, QStringLiteral("DELETE FROM ilce_bucak")));
    QVERIFY(m_server->exec(name, QStringLiteral("ALTER TABLE ilce ADD CONSTRAINT short CHECK (sira < 500)")));
    r = velora_db({QStringLiteral("copy"), file, server});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QStringLiteral("short")), qPrintable(r.err));
    DataModule d;
    d.ADOConnection1->setDatabase(server);
    d.open();
    QCOMPARE(d.Q_il->recordCount(), 0);
    // And a file target that fails is not left half made.
    const QString target = dir.filePath(QStringLiteral("hedef.dat"));
    r = velora_db({QStringLiteral("copy"), QStringLiteral("postgresql://velora@127.0.0.1:1/yok"), target});
    QCOMPARE(r.code, 1);
    QVERIFY(!QFile::exists(target));
}

// The server goes away while the record sets browse: the step that meets it fails with a
// clear message; once the server is back, the next step reads again.
void PostgresqlTest::restartWhileBrowsing()
{
    const QString address = m_server->createDatabase();
    QCOMPARE(velora_db({QStringLiteral("create"), address}).code, 0);
    QCOMPARE(velora_db({QStringLiteral("seed"), address}).code, 0);
    DataModule d;
    d.ADOConnection1->setDatabase(address);
    d.open();
    QVERIFY(m_server->stop());
    const QString lost = failure([&] { d.Q_il->next(); });
    QVERIFY2(lost.contains(QStringLiteral("The connection to the database server %1 was lost").arg(address)),
             qPrintable(lost));
    // While it is down, each step says it cannot connect.
    const QString down = failure([&] { d.Q_il->next(); });
    QVERIFY2(down.contains(QStringLiteral("Cannot connect to the database server")), qPrintable(down));
    QVERIFY(m_server->start());
    d.Q_il->first();
    QCOMPARE(d.Q_ilil_adi->displayText(), QStringLiteral("Adana"));
    QCOMPARE(d.Q_ilce->recordCount(), 15);
    d.Q_il->next();
    QCOMPARE(d.Q_ilil_adi->displayText(), QStringLiteral("Adıyaman"));
    QVERIFY(d.Q_ilce->recordCount() > 0);
}

void PostgresqlTest::restartWhileEditing()
{
    const QString address = m_server->createDatabase();
    QCOMPARE(velora_db({QStringLiteral("create"), address}).code, 0);
    DataModule d;
    d.ADOConnection1->setDatabase(address);
    d.open();
    d.Q_il->append();
    d.Q_ilplaka->setText(QStringLiteral("34"));
    d.Q_ilil_adi->setText(QStringLiteral("İstanbul"));
    d.Q_il->post();
    d.Q_il->edit();
    d.Q_ilbolge->setText(QStringLiteral("Marmara"));
    QVERIFY(m_server->stop());
    QVERIFY(m_server->start());
    // The post meets the broken connection: refused, the row keeps its state and what was typed.
    const QString lost = failure([&] { d.Q_il->post(); });
    QVERIFY2(lost.contains(QStringLiteral("was lost")), qPrintable(lost));
    QCOMPARE(d.Q_il->state(), RecordSet::State::Edit);
    QCOMPARE(d.Q_ilbolge->displayText(), QStringLiteral("Marmara"));
    QCOMPARE(d.Q_ilil_adi->displayText(), QStringLiteral("İstanbul"));
    // The next post connects again and stores the row.
    d.Q_il->post();
    QCOMPARE(d.Q_il->state(), RecordSet::State::Browse);
    d.Q_il->refresh();
    QCOMPARE(d.Q_ilbolge->displayText(), QStringLiteral("Marmara"));
    QCOMPARE(d.Q_il->recordCount(), 1);
}

// Every change of a row is announced to the other connections as table and key, also after
// a reconnection; a connection is not told of its own changes.
void PostgresqlTest::changesAreAnnounced()
{
    const QString address = m_server->createDatabase();
    QCOMPARE(velora_db({QStringLiteral("create"), address}).code, 0);
    DataModule watcher;
    watcher.ADOConnection1->setDatabase(address);
    watcher.open();
    QSignalSpy changes(watcher.ADOConnection1, &Connection::engineNotification);
    DataModule other;
    other.ADOConnection1->setDatabase(address);
    other.open();
    QSignalSpy own(other.ADOConnection1, &Connection::engineNotification);

    other.Q_il->append();
    other.Q_ilplaka->setText(QStringLiteral("35"));
    other.Q_il->post();
    QVERIFY(changes.wait(5000));
    QCOMPARE(changes.last().at(0).toString(), QStringLiteral("il"));
    QVERIFY(changes.last().at(1).isValid());
    const QVariant key = changes.last().at(1);

    other.Q_ilce->append();   // a district of province 35
    other.Q_ilceilce_adi->setText(QStringLiteral("Konak"));
    other.Q_ilce->post();
    QVERIFY(changes.wait(5000));
    QCOMPARE(changes.last().at(0).toString(), QStringLiteral("ilce"));
    QCOMPARE(changes.last().at(1).toInt(), other.Q_ilcesira->value().toInt());

    // The province deleted with its district: both are announced.
    const int before = int(changes.size());
    const QVariant district = other.Q_ilcesira->value();
    other.Q_il->remove();
    QTRY_COMPARE_WITH_TIMEOUT(int(changes.size()), before + 2, 5000);
    QCOMPARE(changes[before].at(0).toString(), QStringLiteral("il"));
    QCOMPARE(changes[before].at(1), key);
    QCOMPARE(changes[before + 1].at(0).toString(), QStringLiteral("ilce"));
    QCOMPARE(changes[before + 1].at(1).toInt(), district.toInt());
    QTest::qWait(100);
    QCOMPARE(own.count(), 0);

    // After the server was restarted and the connection made again, it still listens.
    QVERIFY(m_server->stop());
    QVERIFY(m_server->start());
    failure([&] { watcher.Q_il->refresh(); });   // meets the broken connection
    watcher.Q_il->refresh();                     // connects again
    changes.clear();
    const QString name = address.section(QLatin1Char('/'), -1);
    QVERIFY(m_server->exec(name, QStringLiteral("INSERT INTO ilce_bucak (bucak_adi) VALUES ('Bucak')")));
    QVERIFY(changes.wait(5000));
    QCOMPARE(changes.last().at(0).toString(), QStringLiteral("ilce_bucak"));
}

void PostgresqlTest::announcementsNameTheRowsHeld_data()
{
    QTest::addColumn<QStringList>("made");   // velora-db commands that make the data
    QTest::newRow("created and seeded") << QStringList{"create", "seed"};
    QTest::newRow("copied from a seeded file") << QStringList{"copy"};
}

// Whatever made the data, a row that another user changes is announced by the key the record
// set holds it by, in every table, and only the rows announced are read again: a row changed
// without an announcement keeps what was read.
void PostgresqlTest::announcementsNameTheRowsHeld()
{
    QFETCH(QStringList, made);
    const QString address = m_server->createDatabase();
    const QString name = address.section(QLatin1Char('/'), -1);
    QTemporaryDir dir;
    if (made.contains(QStringLiteral("copy"))) {
        const QString file = dir.filePath(QStringLiteral("kaynak.dat"));
        QCOMPARE(velora_db({QStringLiteral("create"), file}).code, 0);
        QCOMPARE(velora_db({QStringLiteral("seed"), file}).code, 0);
        QCOMPARE(velora_db({QStringLiteral("copy"), file, address}).code, 0);
    } else {
        for (const QString& command : made)
            QCOMPARE(velora_db({command, address}).code, 0);
    }
    DataModule d;
    d.ADOConnection1->setDatabase(address);
    d.open();
    const QString district = d.Q_ilcesira->value().toString();
    QVERIFY(m_server->exec(name, QStringLiteral("INSERT INTO ilce_bucak (bucak_adi, sira) VALUES ('Birinci', %1), "
                                                "('İkinci', %1)")
                                     .arg(district)));
    QTRY_VERIFY_WITH_TIMEOUT(d.Q_bucak->isStale(), 5000);
    d.catchUp();
    QCOMPARE(d.Q_bucak->recordCount(), 2);

    struct Case {
        RecordSet* rs;
        QString table, column, current, other;   // a text column; how the current and another row are found
    };
    const QString province = d.Q_ilplaka->value().toString();
    const QList<Case> cases = {
        {d.Q_il, "il", "il_adi", "plaka = " + province, "plaka = 6"},
        {d.Q_ilce, "ilce", "ilce_adi", "sira = " + district,
         QStringLiteral("sira = %1").arg(d.Q_ilce->rowKey(1).toString())},
        {d.Q_bucak, "ilce_bucak", "bucak_adi", "bucak_adi = 'Birinci'", "bucak_adi = 'İkinci'"},
    };
    QCOMPARE(d.Q_il->valueAt(5, d.Q_ilplaka).toInt(), 6);
    QCOMPARE(d.Q_bucak->valueAt(1, d.Q_bucakbucak_adi).toString(), QStringLiteral("İkinci"));
    for (const Case& c : cases) {
        const int otherRow = c.rs == d.Q_il ? 5 : 1;   // Ankara, and the second row of the others
        const QString otherBefore = c.rs->valueAt(otherRow, c.rs->fieldByName(c.column)).toString();
        QSignalSpy changes(d.watcher, &ChangeWatcher::changed);
        QVERIFY(m_server->exec(name, QStringLiteral("BEGIN; SET LOCAL session_replication_role = replica; "
                                                    "UPDATE %1 SET %2 = 'Sessiz' WHERE %3; COMMIT; "
                                                    "UPDATE %1 SET %2 = 'Yeni' WHERE %4")
                                         .arg(c.table, c.column, c.other, c.current)));
        QTRY_COMPARE_WITH_TIMEOUT(changes.count(), 1, 5000);
        QCOMPARE(changes.first().at(0).toString(), c.table);
        QCOMPARE(changes.first().at(1), c.rs->rowKey(c.rs->currentIndex()));
        d.catchUp();
        QCOMPARE(c.rs->fieldByName(c.column)->displayText(), QStringLiteral("Yeni"));
        QCOMPARE(c.rs->valueAt(otherRow, c.rs->fieldByName(c.column)).toString(), otherBefore);
        c.rs->refresh();   // read as a whole, the silent change shows
        QCOMPARE(c.rs->valueAt(otherRow, c.rs->fieldByName(c.column)).toString(), QStringLiteral("Sessiz"));
    }
}

QTEST_GUILESS_MAIN(PostgresqlTest)
#include "tst_postgresql.moc"
