#pragma once

#include "DataFile.h"
#include "Engine.h"
#include "PgServer.h"
#include "SqliteShell.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

// The engine the data-layer tests run on: VELORA_TEST_ENGINE=postgresql puts every fixture
// into a new database on the throwaway server; otherwise fixtures are data files.
inline bool testsOnServer()
{
    return qgetenv("VELORA_TEST_ENGINE") == "postgresql";
}

// Small data made from a few CSV rows: a data file data.dat in a temporary working
// directory that the fixture makes current (the program opens data.dat from there), or a new
// database on the test server, which the database setting then names.
class Fixture {
public:
    explicit Fixture(const QString& ilCsv = QString(), const QString& ilceCsv = QString(),
                     const QString& bucakCsv = QString(), const QString& password = QStringLiteral("ok-tava"))
        : m_previous(QDir::currentPath()), m_previousSetting(qgetenv("VELORA_DATABASE")),
          m_hadSetting(qEnvironmentVariableIsSet("VELORA_DATABASE"))
    {
        QDir::setCurrent(m_dir.path());
        if (testsOnServer()) {
            PgServer& server = PgServer::instance();
            if (!server.ok())
                qFatal("the test server is not running: %s", qPrintable(server.error()));
            m_database = server.createDatabase();
            qputenv("VELORA_DATABASE", m_database.toUtf8());
        } else {
            m_database = path();
            qunsetenv("VELORA_DATABASE");
        }
        DataFile::create(m_database, password, 500);
        load(QStringLiteral("il"), ilCsv);
        load(QStringLiteral("ilce"), ilceCsv);
        load(QStringLiteral("ilce_bucak"), bucakCsv);
    }
    ~Fixture()
    {
        QDir::setCurrent(m_previous);
        if (m_hadSetting)
            qputenv("VELORA_DATABASE", m_previousSetting);
        else
            qunsetenv("VELORA_DATABASE");
    }

    QString dir() const { return m_dir.path(); }
    QString path() const { return m_dir.filePath(QStringLiteral("data.dat")); }
    // The database setting that names this fixture's data: the file, or the server address.
    const QString& database() const { return m_database; }
    bool onServer() const { return Engine::isServerAddress(m_database); }
    void load(const QString& table, const QString& csv)
    {
        if (!csv.isEmpty())
            DataFile::loadCsv(m_database, table, csv);
    }

    // Another program's statement on the data, through a connection of its own; fails hard.
    void execute(const QString& sql) const
    {
        run(sql, [](QSqlQuery&) {});
    }
    // Another user's program changing the data: on a server a session of its own, on a data
    // file the sqlite3 shell in a process of its own.
    void changeElsewhere(const QString& sql) const
    {
        if (onServer())
            execute(sql);
        else
            SqliteShell::run(path(), sql);
    }
    // The first column of every row `sql` reads, through a connection of its own.
    QStringList storedColumn(const QString& sql) const
    {
        QStringList values;
        run(sql, [&](QSqlQuery& q) {
            while (q.next())
                values << q.value(0).toString();
        });
        return values;
    }
    // The first value `sql` reads, through a connection of its own; "<no row>" when none.
    QVariant stored(const QString& sql) const
    {
        const auto engine = Engine::forDatabase(m_database, QString(), QStringLiteral("fixture-sql"));
        engine->openForTools(false);
        QSqlQuery q(engine->database());
        if (q.exec(sql) && q.next())
            return q.value(0);
        return QStringLiteral("<no row>");
    }
    // Makes the data refuse an UPDATE of `table` where `condition` holds (on the new row's
    // values, as NEW.column), with the engine's error `message`.
    void refuseUpdates(const QString& table, const QString& condition, const QString& message) const
    {
        if (onServer()) {
            execute(QStringLiteral("CREATE FUNCTION refuse_%1() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN "
                                   "IF %2 THEN RAISE EXCEPTION '%3'; END IF; RETURN NEW; END $f$")
                        .arg(table, condition, message));
            execute(
                QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON %1 FOR EACH ROW EXECUTE FUNCTION refuse_%1()")
                    .arg(table));
        } else {
            execute(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON %1 WHEN %2 "
                                   "BEGIN SELECT RAISE(ABORT, '%3'); END")
                        .arg(table, condition, message));
        }
    }

private:
    // Runs `sql` through a connection of its own and hands the query to `read`; fails hard.
    template <typename Read>
    void run(const QString& sql, Read read) const
    {
        const auto engine = Engine::forDatabase(m_database, QString(), QStringLiteral("fixture-sql"));
        engine->openForTools(false);
        QSqlQuery q(engine->database());
        if (!q.exec(sql))
            qFatal("statement failed: %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        read(q);
    }

    QString m_previous;
    QByteArray m_previousSetting;
    bool m_hadSetting;
    QTemporaryDir m_dir;
    QString m_database;
};

// Three provinces (Adana with two districts, Ankara with one, Bursa with none), and
// sub-districts of the first district.
inline Fixture smallFixture()
{
    return Fixture(QStringLiteral("plaka,il_adi,bolge,nufus_genel,rakim,tel_kod\n"
                                  "1,Adana,Akdeniz,2237940,23,322\n"
                                  "6,Ankara,İç Anadolu,5747325,938,312\n"
                                  "16,Bursa,Marmara,,100,224\n"),
                   QStringLiteral("sira,plaka,ilce_adi,ile_uzaklik\n"
                                  "1,1,Ceyhan,43\n"
                                  "2,1,Kozan,72\n"
                                  "3,6,Çankaya,0\n"),
                   QStringLiteral("sira,bucak_adi,ilceye_uzaklik\n"
                                  "1,Yumurtalık,20\n"
                                  "1,Sarımazı,15\n"
                                  "2,Feke,30\n"));
}

// Provinces 1..count named "İl 01", "İl 02", ...
inline Fixture numberedProvinces(int count)
{
    QString csv = QStringLiteral("plaka,il_adi\n");
    for (int i = 1; i <= count; ++i)
        csv += QStringLiteral("%1,İl %2\n").arg(i).arg(i, 2, 10, QLatin1Char('0'));
    return Fixture(csv);
}
