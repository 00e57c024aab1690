#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

// Data files for the benchmarks, made once per run in a temporary folder: the sample data
// (scale 1), or `scale` copies of its provinces and districts with 200,000 sub-districts.
const QString& fileFor(int scale);

// The same data on a throwaway PostgreSQL server on the loopback (started once per run,
// stopped at its end): the address of a database copied from fileFor(scale).
QString serverFor(int scale);
// A new database on that server, with the tables and nothing in them.
QString emptyServerDatabase();

// The process's resident set in bytes (Linux): `field` "VmRSS:" for now, "VmHWM:" for its
// peak (since the start, or since the peak was last reset).
double residentBytes(const char* field);

// A working folder whose data.dat is the benchmark file of that scale, current while it lives
// (the window opens data.dat from the working folder).
class WorkingCopy {
public:
    explicit WorkingCopy(int scale) : m_previous(QDir::currentPath())
    {
        QFile::copy(fileFor(scale), m_dir.filePath(QStringLiteral("data.dat")));
        QDir::setCurrent(m_dir.path());
    }
    ~WorkingCopy() { QDir::setCurrent(m_previous); }
    QString path() const { return m_dir.filePath(QStringLiteral("data.dat")); }

private:
    QString m_previous;
    QTemporaryDir m_dir;
};
