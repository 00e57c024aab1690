#pragma once

// A real print queue for tests: a cups-pdf printer, made the default, that writes each job
// as a PDF into a folder of the test's own. It always starts a private CUPS scheduler (its own
// configuration, spool and Unix socket in a temporary folder, no network port) and talks only
// to that one, whatever scheduler the machine runs: a system one may refuse lpadmin or hold
// other queues. The scheduler is stopped at the end, also when the test dies (it gets SIGTERM
// with its parent). Each queue has a name of its own, so tests run side by side.
//
// Make it before anything in the process asks for printers: libcups reads CUPS_SERVER once.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

class PrintQueue {
public:
    PrintQueue()
    {
        m_name = QStringLiteral("velora_test_%1").arg(getpid());
        if (!findTools())
            return;
        m_dir.setAutoRemove(true);
        QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                                | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        QDir(m_dir.path()).mkpath(QStringLiteral("etc"));
        QDir(m_dir.path()).mkpath(QStringLiteral("out"));
        QDir(m_dir.path()).mkpath(QStringLiteral("log"));
        // The client side reads its defaults (lpoptions) from here, never from /etc/cups, and
        // every client (this process, its tools, velora-report) reaches only the private socket.
        qputenv("CUPS_SERVERROOT", path(QStringLiteral("etc")).toLocal8Bit());
        qputenv("CUPS_SERVER", path(QStringLiteral("cups.sock")).toLocal8Bit());
        if (!startScheduler())
            return;
        if (!addQueue())
            return;
        m_ready = true;
    }

    ~PrintQueue()
    {
        if (m_queueAdded)
            run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), m_name});
        if (!m_pdfConfig.isEmpty())
            QFile::remove(m_pdfConfig);
        if (m_scheduler.state() != QProcess::NotRunning) {
            m_scheduler.terminate();
            if (!m_scheduler.waitForFinished(10000)) {
                m_scheduler.kill();
                m_scheduler.waitForFinished(5000);
            }
        }
    }

    bool ready() const { return m_ready; }
    QString whyNot() const { return m_whyNot; }
    QString name() const { return m_name; }

    // Waits until the queue has no unfinished job and `expected` new PDFs are there; returns
    // the PDFs written since the last call, oldest job first (fewer when the wait ran out).
    QStringList takeOutput(int expected = 1, int waitMs = 90000)
    {
        QDeadlineTimer deadline(waitMs);
        QStringList fresh;
        while (true) {
            fresh = newFiles();
            QString pending;
            run(QStringLiteral("lpstat"), {QStringLiteral("-o"), m_name}, &pending);
            if ((fresh.size() >= expected && pending.trimmed().isEmpty()) || deadline.hasExpired())
                break;
            QTest::qWait(100);
        }
        m_taken += fresh;
        return fresh;
    }

    // Runs a CUPS tool (lpadmin, lpstat, cupsreject, ...) against this queue's scheduler.
    bool run(const QString& tool, const QStringList& args, QString* output = nullptr) const
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(tool, args);
        if (!p.waitForFinished(30000)) {
            p.kill();
            p.waitForFinished();
            return false;
        }
        if (output)
            *output = QString::fromLocal8Bit(p.readAll());
        return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    // The scheduler's and cups-pdf's logs, for a failure message.
    QString logs() const
    {
        QString text;
        for (const QFileInfo& f : QDir(path(QStringLiteral("log"))).entryInfoList(QDir::Files)) {
            QFile file(f.filePath());
            if (file.open(QIODevice::ReadOnly))
                text += f.fileName() + QStringLiteral(":\n") + QString::fromLocal8Bit(file.readAll().right(3000));
        }
        return text;
    }

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }

    bool findTools()
    {
        for (const char* tool : {"lpadmin", "lpstat", "lpoptions"}) {
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                return fail(QStringLiteral("%1 is not installed").arg(QLatin1String(tool)));
        }
        m_cupsd = QStandardPaths::findExecutable(QStringLiteral("cupsd"),
                                                 {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
        if (m_cupsd.isEmpty())
            return fail(QStringLiteral("no cupsd"));
        if (!QFileInfo::exists(QStringLiteral("/usr/lib/cups/backend/cups-pdf")))
            return fail(QStringLiteral("no cups-pdf backend"));
        if (!m_dir.isValid())
            return fail(QStringLiteral("no temporary folder"));
        return true;
    }

    bool fail(const QString& why)
    {
        m_whyNot = why;
        return false;
    }

    bool schedulerRuns() const
    {
        QString out;
        return run(QStringLiteral("lpstat"), {QStringLiteral("-r")}, &out) && !out.contains(QLatin1String("not running"));
    }

    bool startScheduler()
    {
        const QString etc = path(QStringLiteral("etc"));
        const QString socket = path(QStringLiteral("cups.sock"));
        writeFile(etc + QStringLiteral("/cupsd.conf"),
                  QStringLiteral("Listen %1\nLogLevel info\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
                                 "ErrorPolicy abort-job\n"
                                 "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                 "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
                      .arg(socket));
        // cupsd gives these folders the owners and modes it wants; its temporary folder (for
        // the filters, which run as another user) it makes itself inside the spool folder.
        for (const char* folder : {"spool", "cache", "run"})
            QDir(m_dir.path()).mkpath(QLatin1String(folder));
        writeFile(etc + QStringLiteral("/cups-files.conf"),
                  QStringLiteral("ServerRoot %1\nRequestRoot %2/spool\nCacheDir %2/cache\nStateDir %2/run\n"
                                 "AccessLog %2/log/access_log\nErrorLog %2/log/error_log\n"
                                 "PageLog %2/log/page_log\nSystemGroup root\n")
                      .arg(etc, m_dir.path()));
        m_scheduler.setProgram(m_cupsd);
        m_scheduler.setArguments({QStringLiteral("-f"), QStringLiteral("-c"), etc + QStringLiteral("/cupsd.conf"),
                                  QStringLiteral("-s"), etc + QStringLiteral("/cups-files.conf")});
        m_scheduler.setProcessChannelMode(QProcess::MergedChannels);
        m_scheduler.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
        m_scheduler.start();
        if (!m_scheduler.waitForStarted(10000))
            return fail(QStringLiteral("cupsd did not start"));
        QDeadlineTimer deadline(20000);
        while (!schedulerRuns()) {
            if (deadline.hasExpired() || m_scheduler.state() == QProcess::NotRunning)
                return fail(QStringLiteral("cupsd did not answer: %1").arg(QString::fromLocal8Bit(m_scheduler.readAll())));
            QTest::qWait(100);
        }
        return true;
    }

    bool addQueue()
    {
        // cups-pdf reads /etc/cups/cups-pdf-NAME.conf for the queue cups-pdf:/NAME.
        m_pdfConfig = QStringLiteral("/etc/cups/cups-pdf-%1.conf").arg(m_name);
        if (!writeFile(m_pdfConfig, QStringLiteral("Out %1\nAnonDirName %1\nSpool %2\nLabel 1\nLog %3\n")
                                        .arg(path(QStringLiteral("out")), path(QStringLiteral("cups-pdf-spool")),
                                             path(QStringLiteral("log"))))) {
            m_pdfConfig.clear();
            return fail(QStringLiteral("cannot write the cups-pdf configuration in /etc/cups"));
        }
        QString out;
        if (!run(QStringLiteral("lpadmin"),
                 {QStringLiteral("-p"), m_name, QStringLiteral("-v"), QStringLiteral("cups-pdf:/") + m_name,
                  QStringLiteral("-m"), QStringLiteral("lsb/usr/cups-pdf/CUPS-PDF_opt.ppd"), QStringLiteral("-E")},
                 &out))
            return fail(QStringLiteral("lpadmin refused the queue: %1").arg(out));
        m_queueAdded = true;
        if (!run(QStringLiteral("lpoptions"), {QStringLiteral("-d"), m_name}, &out))
            return fail(QStringLiteral("lpoptions refused the default: %1").arg(out));
        // Wins over any default a user's own lpoptions names.
        qputenv("PRINTER", m_name.toLocal8Bit());
        return true;
    }

    // cups-pdf names a job's file TITLE-job_N.pdf.
    static int jobNumber(const QString& file)
    {
        static const QRegularExpression number(QStringLiteral("job_(\\d+)\\.pdf$"));
        return number.match(file).captured(1).toInt();
    }

    QStringList newFiles() const
    {
        QStringList out;
        for (const QFileInfo& f : QDir(path(QStringLiteral("out"))).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files))
            if (!m_taken.contains(f.filePath()))
                out << f.filePath();
        std::sort(out.begin(), out.end(), [](const QString& a, const QString& b) { return jobNumber(a) < jobNumber(b); });
        return out;
    }

    static bool writeFile(const QString& name, const QString& text)
    {
        QFile f(name);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text.toUtf8()) == text.toUtf8().size();
    }

    QTemporaryDir m_dir{QStringLiteral("/tmp/vpq-XXXXXX")};
    QString m_name;
    QString m_cupsd;
    QString m_pdfConfig;
    QString m_whyNot;
    QStringList m_taken;
    QProcess m_scheduler;
    bool m_queueAdded = false;
    bool m_ready = false;
};
