#pragma once

#include <QObject>
#include <QSqlDatabase>
#include <QString>

// The connection to the data file. It opens exactly `fileName` resolved against the
// working directory at the moment of opening; no other folder is searched and the file
// is never created. Other processes may have the same file open (rollback journal, busy
// wait). The connection knows which file it opened: before every write and every re-read
// checkSameFile() refuses to go on when the file at that path was deleted or replaced.
class Connection : public QObject {
    Q_OBJECT
public:
    explicit Connection(QObject* parent = nullptr);
    ~Connection() override;

    void setFileName(const QString& fileName) { m_fileName = fileName; }
    const QString& fileName() const { return m_fileName; }
    void setPassword(const QString& password) { m_password = password; }

    // The settings as key=value pairs; the password is never handed back.
    QString connectionString() const;

    void open();     // throws AppError
    // Starts deriving the password check of `fileName` with the password setting on a worker
    // thread, so that open() finds it done (see PasswordVerifier::deriveAhead). Nothing is
    // reported from there: open() checks the file as always.
    static void checkPasswordAhead(const QString& fileName = QStringLiteral("data.dat"));
    void close();
    bool isOpen() const { return m_open; }
    bool isReadOnly() const { return m_readOnly; }
    // Why the file was opened read-only, in the user's terms; empty while writable.
    const QString& readOnlyReason() const { return m_readOnlyReason; }
    // Throws the read-only reason the first time it is called for a read-only file, so the
    // first attempt to change something is told why once; does nothing after that.
    void noticeReadOnly();
    // Throws AppError when the file at path() is no longer the file that was opened.
    void checkSameFile() const;
    // Throws AppError with the engine's findings when the file is damaged.
    void checkIntegrity() const;
    const QString& path() const { return m_path; }
    QSqlDatabase database() const;

    // The engine's own words for a failed statement.
    static QString engineMessage(const class QSqlError& error);

    static constexpr int busyTimeoutMs = 3000;
    static constexpr const char* verifierTable = "velora_password";

private:
    bool openDatabase(const QString& name, const QString& options, QString* error, bool* busy = nullptr);
    void openReadOnly(const QString& options);
    void useRollbackJournal();
    void checkPassword() const;

    QString m_fileName = QStringLiteral("data.dat");
    QString m_password;
    QString m_connectionName;
    QString m_path;
    bool m_open = false;
    bool m_readOnly = false;
    QString m_readOnlyReason;
    bool m_readOnlyNoticed = false;
    quint64 m_device = 0;
    quint64 m_inode = 0;
};
