#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QtTest>

// Another program on the data file: the sqlite3 command-line shell in a process of its own.
namespace SqliteShell {

// Runs `sql` on `path` and returns what the shell printed; fails the test when it fails.
inline QString run(const QString& path, const QString& sql)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), path, sql});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        qWarning("sqlite3 failed: %s", p.readAllStandardError().constData());
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Runs `sql` in a shell that stays open, and returns once the shell has done it. (Its output
// is buffered while it runs; its error output is not, so a deliberate error marks the end.)
inline bool runAndWait(QProcess& shell, const QString& path, const QByteArray& sql)
{
    shell.setReadChannel(QProcess::StandardError);
    shell.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), path});
    shell.write(sql + "\nSELECT done_marker;\n");
    while (shell.waitForReadyRead(10000))
        if (shell.readAllStandardError().contains("done_marker"))
            return true;
    return false;
}

// Holds `path` with an exclusive lock (an open write transaction) until destroyed.
class ExclusiveHolder {
public:
    explicit ExclusiveHolder(const QString& path)
    {
        m_held = runAndWait(m_shell, path,
                            "PRAGMA locking_mode=EXCLUSIVE;\nBEGIN EXCLUSIVE;\nUPDATE il SET tel_kod=tel_kod;");
    }
    ~ExclusiveHolder()
    {
        m_shell.write("ROLLBACK;\n.quit\n");
        m_shell.closeWriteChannel();
        if (!m_shell.waitForFinished(10000))
            m_shell.kill();
    }
    bool held() const { return m_held; }

private:
    QProcess m_shell;
    bool m_held = false;
};

}   // namespace SqliteShell
