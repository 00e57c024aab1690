#pragma once

#include "Engine.h"

#include <QSqlDriver>

#include <atomic>
#include <memory>

class QTimer;
struct pg_conn;
typedef struct pg_conn PGconn;

// A PostgreSQL server through Qt's QPSQL driver, named by an address
// postgresql://USER@HOST[:PORT]/DBNAME[?sslmode=...]. Logins are the server's: a password
// comes only from libpq's own places (PGPASSWORD, ~/.pgpass, a service file), never from the
// address. Rows are identified by the table's single-column key: `sira` in ilce, and in the
// other tables a key column `velora_key` that velora-db create adds and the program never shows.
// A lost connection fails the statement that met it; the next statement connects again.
// The program's own connection also notices by itself a server that went away (the socket
// that carries the change announcements breaks): it looks at the connection's status every
// `checkIntervalMs` (memory only, no traffic), and once the connection is lost asks the server
// on each tick, away from the window's thread, whether it is back; then it connects again and
// announces that anything may have changed meanwhile.
class PostgresEngine : public Engine {
    Q_OBJECT
public:
    PostgresEngine(const QString& address, const QString& connectionName);
    ~PostgresEngine() override;

    // The address with any password masked, fit to be shown.
    static QString withoutPassword(const QString& address);
    // The channel the tables announce their changes on, as "table:key".
    static constexpr const char* changeChannel = "velora_changes";
    static constexpr const char* keyColumn = "velora_key";
    static constexpr int checkIntervalMs = 1000;

    QString location() const override { return m_location; }
    void open() override;
    void openForTools(bool creating) override;
    void ensureUsable() override;
    AppError failure(const QSqlError& error) override;
    void checkIntegrity() const override;

    Schema::Table readTable(const QString& table) const override;
    QStringList createStatements() const override;
    void rowsLoaded(const QString& table) override;

    QString sameAs() const override { return QStringLiteral("IS NOT DISTINCT FROM"); }
    QString insertReturning(const QString& identity) const override;
    QString keepRowsRead() const override { return QStringLiteral(" FOR SHARE"); }
    QVariant insertedIdentity(QSqlQuery& insert) const override;

    // The server's words for a failed statement: its first line, without the severity.
    static QString serverMessage(const QSqlError& error);

private:
    void parse(const QString& address);
    void connectToServer();
    void prepareSession();
    void onNotification(const QString& name, QSqlDriver::NotificationSource source, const QVariant& payload);
    PGconn* handle() const;
    // Whether the connection is closed or broken, without a statement.
    bool connectionBroken() const;
    void watchConnection();
    void check();
    void probe();
    // The settings libpq takes, as one connection string.
    QString connectionInfo() const;

    QString m_location;
    QString m_host;
    int m_port = -1;
    QString m_databaseName;
    QString m_user;
    QString m_options;
    bool m_listening = false;
    bool m_lost = false;
    bool m_driverConnected = false;
    QTimer* m_timer = nullptr;
    // The answer of the server asked last (PGPing), or -1 while it is being asked.
    std::shared_ptr<std::atomic<int>> m_probeAnswer;
};
