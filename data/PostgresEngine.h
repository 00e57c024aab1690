#pragma once

#include "Engine.h"

#include <QSqlDriver>

// A PostgreSQL server through Qt's QPSQL driver, named by an address
// postgresql://USER@HOST[:PORT]/DBNAME[?sslmode=...]. Logins are the server's: a password
// comes only from libpq's own places (PGPASSWORD, ~/.pgpass, a service file), never from the
// address. Rows are identified by the table's single-column key: `sira` in ilce, and in the
// other tables a key column `velora_key` that velora-db create adds and the program never shows.
// A lost connection fails the statement that met it; the next statement connects again.
class PostgresEngine : public Engine {
    Q_OBJECT
public:
    PostgresEngine(const QString& address, const QString& connectionName);

    // The address with any password masked, fit to be shown.
    static QString withoutPassword(const QString& address);
    // The channel the tables announce their changes on, as "table:key".
    static constexpr const char* changeChannel = "velora_changes";
    static constexpr const char* keyColumn = "velora_key";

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
    QVariant insertedIdentity(QSqlQuery& insert) const override;

    // The server's words for a failed statement: its first line, without the severity.
    static QString serverMessage(const QSqlError& error);

private:
    void parse(const QString& address);
    void connectToServer();
    void prepareSession();
    void onNotification(const QString& name, QSqlDriver::NotificationSource source, const QVariant& payload);

    QString m_location;
    QString m_host;
    int m_port = -1;
    QString m_databaseName;
    QString m_user;
    QString m_options;
    bool m_listening = false;
    bool m_lost = false;
    bool m_driverConnected = false;
};
