#pragma once

#include <QFile>
#include <QProcess>
#include <QStringList>

#include <unistd.h>

// Makes files (or folders) read-only for the life of the guard. Root writes through
// permission bits, so there the immutable attribute is set instead; `ok()` is false where
// neither can be done.
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const QStringList& paths) : m_paths(paths), m_root(::geteuid() == 0)
    {
        for (const QString& path : m_paths) {
            if (m_root)
                m_ok = m_ok && QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0;
            else
                m_ok = m_ok && QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
        }
    }
    ~ReadOnlyFile()
    {
        for (const QString& path : m_paths) {
            if (m_root)
                QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path});
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    }
    bool ok() const { return m_ok; }

private:
    QStringList m_paths;
    bool m_root;
    bool m_ok = true;
};
