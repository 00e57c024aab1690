#pragma once

#include "AppError.h"
#include "Schema.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

class Engine;
class QSqlError;
class StartupReadAhead;
struct RowsAhead;

// The connection to the data. The database setting names it: a file path (an SQLite data
// file, by default data.dat in the working directory) or a postgresql:// server address.
// What differs between the two lives in the connection's engine; the record sets above it
// see one kind of connection.
class Connection : public QObject {
    Q_OBJECT
public:
    explicit Connection(QObject* parent = nullptr);
    ~Connection() override;

    // A file path or a postgresql:// address; read from the database setting by default.
    void setDatabase(const QString& database) { m_database = database; }
    // The data file's password (SQLite files); a server checks its own logins.
    void setPassword(const QString& password) { m_password = password; }
    bool isServer() const;

    // The settings as key=value pairs; no password is ever handed back.
    QString connectionString() const;

    // Throws AppError. Takes from `readAhead`, if given, what the start-up read ahead of the
    // data and still holds (see StartupReadAhead).
    void open(StartupReadAhead* readAhead = nullptr);
    // The rows of `statement` on `table`, when they were read ahead and the data has not
    // changed since (see Engine::takeRowsAhead).
    std::optional<RowsAhead> takeRowsAhead(const QString& statement, const Schema::Table& table);
    // Whether a record set took rows read ahead since the connection opened.
    bool tookRowsAhead() const { return m_tookRowsAhead; }
    void close();
    bool isOpen() const { return m_open; }
    bool isReadOnly() const;
    // Why the data was opened read-only, in the user's terms; empty while writable.
    QString readOnlyReason() const;
    // Throws the read-only reason the first time it is called for read-only data, so the
    // first attempt to change something is told why once; does nothing after that.
    void noticeReadOnly();
    // Before every statement: throws AppError when the data cannot be reached as it was
    // opened (a data file deleted or replaced); reconnects to a server after a lost connection.
    void ensureUsable();
    // The error to raise for a statement that failed.
    AppError failure(const QSqlError& error) const;
    // Grows with every (re)connection: statements prepared before it must be prepared again.
    int generation() const;
    // Throws AppError with the engine's findings when the data is damaged.
    void checkIntegrity() const;
    // The data file's absolute path, or the server address without any password.
    QString path() const;
    QSqlDatabase database() const;
    Engine* engine() const { return m_engine.get(); }
    Schema::Table readTable(const QString& table) const;

    // The engine's own words for a failed statement.
    static QString engineMessage(const QSqlError& error);

    static constexpr int busyTimeoutMs = 3000;
    static constexpr const char* verifierTable = "velora_password";

signals:
    // Another program changed a row of `table` (its identity `key`; invalid: any row).
    // Emitted by server connections, from the channel their tables announce changes on.
    void engineNotification(const QString& table, const QVariant& key);
    // Forwarded from the engine: a step waiting for a slow server, and its end.
    void serverWait(bool waiting, const QString& location);

private:
    QString m_database;
    QString m_password;
    QString m_connectionName;
    std::unique_ptr<Engine> m_engine;
    bool m_open = false;
    bool m_readOnlyNoticed = false;
    bool m_tookRowsAhead = false;
};
