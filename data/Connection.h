#pragma once

#include <QObject>
#include <QSqlDatabase>
#include <QString>

// The connection to the data file. It opens exactly `fileName` resolved against the
// working directory at the moment of opening; no other folder is searched and the file
// is never created. Other processes may have the same file open (WAL journal, busy wait).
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
    void close();
    bool isOpen() const { return m_open; }
    bool isReadOnly() const { return m_readOnly; }
    const QString& path() const { return m_path; }
    QSqlDatabase database() const;

    // The engine's own words for a failed statement.
    static QString engineMessage(const class QSqlError& error);

    static constexpr int busyTimeoutMs = 3000;
    static constexpr const char* verifierTable = "velora_password";

private:
    bool openDatabase(const QString& name, const QString& options, QString* error);
    bool probe(QString* error) const;
    void checkPassword() const;

    QString m_fileName = QStringLiteral("data.dat");
    QString m_password;
    QString m_connectionName;
    QString m_path;
    bool m_open = false;
    bool m_readOnly = false;
};
