#pragma once

#include "AppError.h"
#include "Schema.h"

#include <QObject>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>
#include <optional>

class QSqlError;
class QSqlQuery;
class StartupReadAhead;

// The rows of one statement as another connection read them: the statement's columns, and
// each row's values in the statement's column order, as the driver gave them.
struct RowsAhead {
    QSqlRecord columns;
    QVector<QVector<QVariant>> rows;
};

// What differs between the database engines the program can work on: an SQLite data file
// (the default) or a PostgreSQL server. One engine serves one named Qt SQL connection; the
// record sets and tools above see only this interface.
class Engine : public QObject {
    Q_OBJECT
public:
    // `database` is the database setting: a file path, or a postgresql:// address.
    // `password` is the data file's password (SQLite only; a server has its own logins).
    // Throws AppError for an address that cannot be used.
    static std::unique_ptr<Engine> forDatabase(const QString& database, const QString& password,
                                               const QString& connectionName);
    static bool isServerAddress(const QString& database);

    ~Engine() override;

    const QString& connectionName() const { return m_connectionName; }
    QSqlDatabase database() const { return QSqlDatabase::database(m_connectionName, false); }
    // Where the data is, as the user may be told: the file's absolute path, or the server
    // address without any password.
    virtual QString location() const = 0;

    // Opens the connection for the program, with every check it makes. Throws AppError.
    virtual void open() = 0;
    // Opens the connection for the tools; `creating`: the data is about to be made (a file
    // that does not exist yet is then created). Throws AppError.
    virtual void openForTools(bool creating) = 0;
    void close();

    virtual bool isReadOnly() const { return false; }
    virtual QString readOnlyReason() const { return QString(); }
    virtual QString readOnlyMessage() const { return QString(); }
    // Before every statement of the record sets: throws AppError when the data can no longer
    // be reached as it was opened; reconnects when an earlier statement lost the connection.
    virtual void ensureUsable() = 0;
    // The error to raise for a failed statement, in the engine's own words.
    virtual AppError failure(const QSqlError& error) = 0;
    // Counts the (re)openings: statements prepared before the last one are stale.
    int generation() const { return m_generation; }
    virtual void checkIntegrity() const = 0;

    // Schema
    virtual Schema::Table readTable(const QString& table) const = 0;
    virtual QStringList createStatements() const = 0;
    // Whether the program's tables are there already.
    virtual bool hasTables() const;
    // After rows were written with their own auto-numbers: later rows are numbered past them.
    virtual void rowsLoaded(const QString& table) { Q_UNUSED(table); }

    // SQL: the comparison that also holds between two nulls.
    virtual QString sameAs() const = 0;
    // Appended to an INSERT so that the new row's identity can be read back; empty when
    // the driver reports it.
    virtual QString insertReturning(const QString& identity) const
    {
        Q_UNUSED(identity);
        return QString();
    }
    virtual QVariant insertedIdentity(QSqlQuery& insert) const;
    // Appended to a SELECT inside a transaction so that the rows it reads stay as they are
    // until the transaction ends; empty where a writing transaction keeps all others out.
    virtual QString keepRowsRead() const { return QString(); }

    // What the start-up read ahead for the next open(), or nothing; the open takes from it what
    // it uses (engines that read nothing ahead take nothing). Handed for that open only.
    void setReadAhead(StartupReadAhead* readAhead) { m_readAhead = readAhead; }

    // The rows of `statement`, run on `table` as read now, when they were read ahead on
    // another connection before this one opened and the data cannot have changed since;
    // otherwise nothing, and the statement is to be run. Asked once: what was read ahead is
    // dropped either way. Engines that read nothing ahead have nothing.
    virtual std::optional<RowsAhead> takeRowsAhead(const QString& statement, const Schema::Table& table)
    {
        Q_UNUSED(statement);
        Q_UNUSED(table);
        return std::nullopt;
    }

signals:
    // Another program changed `table`'s row with identity `key` (server engines only).
    void notification(const QString& table, const QVariant& key);
    // A step has been waiting for the server at `location` for a moment (true) and is over
    // (false): the window says so while it waits.
    void serverWait(bool waiting, const QString& location);

protected:
    explicit Engine(const QString& connectionName);
    // The named connection, added with `driver` if it is not there yet.
    QSqlDatabase connection(const QString& driver) const;
    void opened() { ++m_generation; }
    StartupReadAhead* readAhead() const { return m_readAhead; }

private:
    QString m_connectionName;
    int m_generation = 0;
    StartupReadAhead* m_readAhead = nullptr;
};
