#pragma once

#include "Engine.h"

#include <functional>
#include <memory>

struct PasswordVerifier;

// An SQLite data file. It opens exactly the path given, resolved against the working
// directory at the moment of opening; no other folder is searched and the program never
// creates the file. Other processes may have the same file open (rollback journal, busy
// wait). The engine knows which file it opened: before every write and every re-read it
// refuses to go on when the file at that path was deleted or replaced.
class SqliteEngine : public Engine {
    Q_OBJECT
public:
    SqliteEngine(const QString& fileName, const QString& password, const QString& connectionName);
    ~SqliteEngine() override;

    QString location() const override { return m_path; }
    void open() override;
    void openForTools(bool creating) override;
    bool isReadOnly() const override { return m_readOnly; }
    QString readOnlyReason() const override { return m_readOnlyReason; }
    QString readOnlyMessage() const override;
    void ensureUsable() override;
    AppError failure(const QSqlError& error) override;
    void checkIntegrity() const override;

    Schema::Table readTable(const QString& table) const override;
    QStringList createStatements() const override;
    QString sameAs() const override { return QStringLiteral("IS"); }

    // Rows read ahead, with what they were read from (see StartupReadAhead).
    struct ReadAhead;
    // What StartupReadAhead's workers read, each through a read-only connection of its own to
    // the file at `path` that waits for no lock, opened and removed on the calling thread.
    // The password check the file keeps; an empty one when there is none or it cannot be read.
    static PasswordVerifier readPasswordCheck(const QString& path);
    // The rows of the statement that `statementFor` makes from `table` as the file declares it,
    // with the file's state as they were read; null when the read failed in any way. The next
    // open() of that file keeps them, once its password check has passed; takeRowsAhead() hands
    // them over only when the file has not been replaced or changed since they were read.
    static std::shared_ptr<ReadAhead> readRowsAhead(const QString& path, const QString& table,
                                                    const std::function<QString(const Schema::Table&)>& statementFor);

    std::optional<RowsAhead> takeRowsAhead(const QString& statement, const Schema::Table& table) override;

private:
    bool openDatabase(const QString& name, const QString& options, QString* error, bool* busy = nullptr);
    void openReadOnly(const QString& options);
    void useRollbackJournal();
    void checkPassword() const;

    QString m_fileName;
    QString m_password;
    QString m_path;
    bool m_readOnly = false;
    QString m_readOnlyReason;
    quint64 m_device = 0;
    quint64 m_inode = 0;
    std::shared_ptr<ReadAhead> m_rowsAhead;   // kept by open() once the password check passed
};
