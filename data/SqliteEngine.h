#pragma once

#include "Engine.h"

#include <functional>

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

    // Starts deriving the password check of the file at `path` with `password` on a worker
    // thread, through a read-only connection of its own that waits for no lock, so that
    // open() finds the key made (see PasswordVerifier::deriveAhead).
    static void checkPasswordAhead(const QString& path, const QString& password);

    // Starts reading, on a worker thread of its own (beside the password check's), the rows of
    // the statement that `statementFor` makes from `table` as the file at `path` declares it,
    // through a read-only connection of its own that waits for no lock. The next open() of
    // that file keeps them, once its password check has passed; takeRowsAhead() hands them
    // over only when the file has not been replaced or changed since they were read. A read
    // that fails leaves nothing: the rows are read as always.
    static void readRowsAhead(const QString& path, const QString& table,
                              std::function<QString(const Schema::Table&)> statementFor);
    // Waits until the rows being read ahead, if any, are read (tests and benchmarks change
    // the file after it).
    static void waitForRowsAhead();
    // Drops rows read ahead that no open() kept, once their worker is done.
    static void forgetRowsAhead();

    std::optional<RowsAhead> takeRowsAhead(const QString& statement, const Schema::Table& table) override;

    struct ReadAhead;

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
    std::unique_ptr<ReadAhead> m_rowsAhead;   // kept by open() once the password check passed
};
