#pragma once

#include "Engine.h"

#include <QSqlDriver>

#include <atomic>
#include <memory>

class QTimer;
class ReplyWatch;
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
// No call of the program's connection waits for the server without limit. Before a step, a
// server not heard from for `quietMs` is asked for an empty reply while the window goes on
// repainting (awaitAnswer); a statement with no reply for `replyLimitMs` has its connection
// broken under it (see ReplyWatch). Either way the step fails saying the server does not
// answer, and steps fail at once, without waiting again, until the background check hears
// from the server and connects again.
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
    // The program's connection gives up on a server that has not replied to a request for
    // this long; the server itself ends a statement it works on longer than statementLimitMs.
    static constexpr int replyLimitMs = 5000;
    static constexpr int statementLimitMs = 4000;
    // A server heard from this recently is taken to answer the next statement at once: the
    // statements of one step follow each other closer than that; a step a user makes comes
    // later, and asks first.
    static constexpr int quietMs = 50;
    // A wait this long is told to the window (serverWait), so that the user sees why it waits.
    static constexpr int toldWaitMs = 300;

    QString location() const override { return m_location; }
    void open() override;
    void openForTools(bool creating) override;
    void ensureUsable() override;
    AppError failure(const QSqlError& error) override;
    void checkIntegrity() const override;

    // Read-only for a role that may not change every one of the tables, and on a hot standby.
    bool isReadOnly() const override { return !m_readOnlyReason.isEmpty(); }
    QString readOnlyReason() const override { return m_readOnlyReason; }
    QString readOnlyMessage() const override;

    // Gives `role` what it needs to use the tables: the right to connect and to use the schema,
    // to read the three tables and, unless `readOnly`, to change them (with their sequences);
    // `readOnly` takes the changing rights away. One transaction. Throws AppError.
    void grant(const QString& role, bool readOnly) const;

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
    QString missingWriteRights() const;
    bool inRecovery() const;
    void checkReplay();
    QString replayPosition();
    QString unreadableBecause(const QString& table) const;
    // The settings libpq takes, as one connection string.
    QString connectionInfo() const;
    QString silenceMessage() const;
    // Takes the connection for lost to a server that does not answer; the error to raise.
    AppError notAnswering();
    void awaitAnswer();

    QString m_location;
    QString m_host;
    int m_port = -1;
    QString m_databaseName;
    QString m_user;
    QString m_options;
    QString m_readOnlyReason;   // why the tables cannot be changed; empty while they can
    bool m_listening = false;
    // Connected to a hot standby, read-only; m_replayed is how far it had replayed at the last tick.
    bool m_replica = false;
    QString m_replayed;
    bool m_lost = false;
    // Lost because the server did not answer: not connected to again until it answers.
    bool m_silent = false;
    // An empty reply is being waited for (see awaitAnswer).
    bool m_awaiting = false;
    bool m_driverConnected = false;
    QTimer* m_timer = nullptr;
    // The answer of the server asked last (PGPing), or -1 while it is being asked.
    std::shared_ptr<std::atomic<int>> m_probeAnswer;
    std::unique_ptr<ReplyWatch> m_replyWatch;
};
