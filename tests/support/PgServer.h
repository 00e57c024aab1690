#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <memory>

// A throwaway PostgreSQL server for the tests: a new cluster (initdb) in a temporary folder,
// listening on 127.0.0.1 on a free port and on a Unix socket in a folder of its own
// (`socketFolder()`, where every role logs in without a password but "velora_pw", which
// gives its password as over the network). PostgreSQL refuses to run as
// root, so under root (as on CI) the cluster belongs to the unprivileged system user
// "nobody" and its programs run through runuser. Its superuser "velora" logs in without a
// password; the role "velora_pw" must give the password `rolePassword`.
//
// One server per test process, started on first use (and, for a test that wants one, hot
// standbys of it: standbyOf). It is stopped and its folder removed
// when the process ends, also when it ends abnormally: a guard process started beside it
// waits on a pipe from this process and cleans up as soon as that pipe closes.
class PgServer {
public:
    static constexpr const char* superuser = "velora";
    static constexpr const char* passwordRole = "velora_pw";
    static constexpr const char* rolePassword = "Gizli-Parola-7";

    static PgServer& instance()
    {
        static PgServer server;
        // Stopped while the application object still exists; the guard covers every other end.
        static const bool registered = (qAddPostRoutine([] { instance().shutDown(); }), true);
        Q_UNUSED(registered);
        return server;
    }

    // A hot standby of `primary`, made by pg_basebackup and streaming from it, on a port and
    // in a folder of its own, with a guard of its own; stopped when the object is destroyed.
    static std::unique_ptr<PgServer> standbyOf(const PgServer& primary)
    {
        return std::unique_ptr<PgServer>(new PgServer(&primary));
    }

    bool ok() const { return m_ok; }
    const QString& error() const { return m_error; }
    int port() const { return m_port; }
    const QString& socketFolder() const { return m_socket; }
    // The cluster's folder (pg_hba.conf, postgresql.conf) and the server's programs.
    const QString& dataFolder() const { return m_data; }
    const QString& programFolder() const { return m_bin; }

    QString address(const QString& database, const QString& user = QLatin1String(superuser)) const
    {
        return QStringLiteral("postgresql://%1@127.0.0.1:%2/%3").arg(user).arg(m_port).arg(database);
    }

    // A new, empty database; returns its address.
    QString createDatabase()
    {
        const QString name = QStringLiteral("t%1").arg(++m_databases);
        exec(QStringLiteral("postgres"), QStringLiteral("CREATE DATABASE %1").arg(name));
        return address(name);
    }

    // Runs `sql` in `database` as the superuser; returns false (and warns) when it fails.
    bool exec(const QString& database, const QString& sql) const
    {
        const QString name = QStringLiteral("pgserver-admin");
        bool done = false;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            db.setHostName(QStringLiteral("127.0.0.1"));
            db.setPort(m_port);
            db.setUserName(QLatin1String(superuser));
            db.setDatabaseName(database);
            if (db.open()) {
                QSqlQuery q(db);
                done = q.exec(sql);
                if (!done)
                    qWarning("PgServer: %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
            } else {
                qWarning("PgServer: %s", qPrintable(db.lastError().text()));
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        return done;
    }

    // Stops and starts the server on the same port and folder (the clients' connections break).
    // Has the server read its configuration files again (pg_hba.conf among them).
    bool reload() { return pgCtl({QStringLiteral("reload")}); }
    bool stop() { return pgCtl({QStringLiteral("stop"), QStringLiteral("-m"), QStringLiteral("fast")}); }
    bool start()
    {
        return pgCtl({QStringLiteral("start"), QStringLiteral("-l"), m_dir + QStringLiteral("/server.log")});
    }

    // Stops the server's processes where they are, as a server that stopped answering looks
    // to its clients: their connections stay up (the system still acknowledges what is sent)
    // and nothing answers. resume() lets them go on; shutDown() does too.
    bool pause()
    {
        m_paused = true;
        return signalServer(SIGSTOP);
    }
    bool resume()
    {
        m_paused = false;
        return signalServer(SIGCONT);
    }

    // What the server wrote to its log since it was first started.
    QString log() const
    {
        QFile f(m_dir + QStringLiteral("/server.log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
    }

    ~PgServer() { shutDown(); }

    void shutDown()
    {
        if (m_guard.state() == QProcess::NotRunning)
            return;
        QSqlDatabase::removeDatabase(QStringLiteral("pgserver-admin"));
        if (m_paused)
            resume();
        m_guard.closeWriteChannel();
        if (!m_guard.waitForFinished(60000))
            qWarning("PgServer: the server was not stopped in time");
    }

private:
    explicit PgServer(const PgServer* primary = nullptr)
    {
        // Every client names 127.0.0.1 and this server's port; libpq's own settings could still
        // send it elsewhere (PGHOSTADDR wins over the host named), or to a service's server.
        for (const char* setting : {"PGHOST", "PGHOSTADDR", "PGPORT", "PGSERVICE"})
            qunsetenv(setting);
        m_bin = binaries();
        if (m_bin.isEmpty()) {
            fail(QStringLiteral("no PostgreSQL server programs under /usr/lib/postgresql"));
            return;
        }
        QByteArray templ = QDir::temp().filePath(QStringLiteral("velora-pg-XXXXXX")).toLocal8Bit();
        if (!::mkdtemp(templ.data())) {
            fail(QStringLiteral("no temporary folder"));
            return;
        }
        m_dir = QString::fromLocal8Bit(templ);
        m_data = m_dir + QStringLiteral("/data");
        m_socket = m_dir + QStringLiteral("/socket");
        if (::geteuid() == 0) {
            const passwd* nobody = ::getpwnam("nobody");
            if (!nobody || ::chown(templ.constData(), nobody->pw_uid, nobody->pw_gid) != 0) {
                fail(QStringLiteral("the folder cannot be given to the user nobody"));
                return;
            }
            m_runAs = QStringLiteral("nobody");
        }
        startGuard();
        m_port = freePort();
        if (!run(QStringLiteral("mkdir"), {m_socket})) {
            fail(QStringLiteral("no socket folder"));
            return;
        }
        if (primary) {
            makeStandby(*primary);
            return;
        }
        if (!run(m_bin + QStringLiteral("/initdb"),
                 {QStringLiteral("-D"), m_data, QStringLiteral("-U"), QLatin1String(superuser), QStringLiteral("-A"),
                  QStringLiteral("trust"), QStringLiteral("-E"), QStringLiteral("UTF8"),
                  QStringLiteral("--locale=C.UTF-8"), QStringLiteral("--no-sync")})) {
            fail(QStringLiteral("initdb failed"));
            return;
        }
        // Written by this process into the cluster's folder; the server only reads them.
        appendTo(m_data + QStringLiteral("/postgresql.conf"),
                 QStringLiteral("listen_addresses = '127.0.0.1'\nport = %1\nunix_socket_directories = '%2'\n"
                                "fsync = off\nsynchronous_commit = off\nfull_page_writes = off\n"
                                "max_connections = 60\n")
                     .arg(m_port)
                     .arg(m_socket));
        QFile hba(m_data + QStringLiteral("/pg_hba.conf"));
        if (!hba.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            fail(QStringLiteral("pg_hba.conf cannot be written"));
            return;
        }
        hba.write(QStringLiteral("host all %1 127.0.0.1/32 scram-sha-256\nhost all all 127.0.0.1/32 trust\n"
                                 "local all %1 scram-sha-256\nlocal all all trust\n"
                                 "host replication %2 127.0.0.1/32 trust\n")
                      .arg(QLatin1String(passwordRole), QLatin1String(superuser))
                      .toUtf8());
        hba.close();
        if (!start()) {
            fail(QStringLiteral("the server did not start: ") + log());
            return;
        }
        m_ok = exec(QStringLiteral("postgres"), QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'")
                                                    .arg(QLatin1String(passwordRole), QLatin1String(rolePassword)));
    }

    // The primary's cluster copied while it runs (after a checkpoint at once, not spread out);
    // -R makes the copy a standby that streams from it. The settings appended last win over
    // the primary's copied ones.
    void makeStandby(const PgServer& primary)
    {
        if (!run(m_bin + QStringLiteral("/pg_basebackup"),
                 {QStringLiteral("-D"), m_data, QStringLiteral("-h"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
                  QString::number(primary.port()), QStringLiteral("-U"), QLatin1String(superuser), QStringLiteral("-R"),
                  QStringLiteral("-X"), QStringLiteral("stream"), QStringLiteral("-c"), QStringLiteral("fast"),
                  QStringLiteral("--no-sync")})) {
            fail(QStringLiteral("pg_basebackup failed"));
            return;
        }
        appendTo(
            m_data + QStringLiteral("/postgresql.conf"),
            QStringLiteral("port = %1\nunix_socket_directories = '%2'\nhot_standby = on\n").arg(m_port).arg(m_socket));
        if (!start()) {
            fail(QStringLiteral("the standby did not start: ") + log());
            return;
        }
        m_ok = true;
    }

    static QString binaries()
    {
        QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        std::sort(versions.begin(), versions.end(),
                  [](const QString& a, const QString& b) { return a.toInt() > b.toInt(); });
        for (const QString& v : versions) {
            const QString bin = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(v);
            if (QFile::exists(bin + QStringLiteral("/initdb")) && QFile::exists(bin + QStringLiteral("/pg_ctl")))
                return bin;
        }
        return QString();
    }

    static int freePort()
    {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        socklen_t length = sizeof a;
        int port = 0;
        if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0
            && ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &length) == 0)
            port = ntohs(a.sin_port);
        ::close(s);
        return port;
    }

    // The command line that runs `program` as the cluster's owner.
    QStringList asOwner(const QString& program, const QStringList& args) const
    {
        if (m_runAs.isEmpty())
            return QStringList{program} + args;
        return QStringList{QStringLiteral("runuser"), QStringLiteral("-u"), m_runAs, QStringLiteral("--"), program}
               + args;
    }

    bool run(const QString& program, const QStringList& args) const
    {
        const QStringList command = asOwner(program, args);
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.setWorkingDirectory(m_dir);
        p.start(command.first(), command.mid(1));
        if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            qWarning("PgServer: %s: %s", qPrintable(command.join(QLatin1Char(' '))), p.readAll().constData());
            return false;
        }
        return true;
    }

    bool pgCtl(const QStringList& args) const
    {
        return run(m_bin + QStringLiteral("/pg_ctl"), QStringList{QStringLiteral("-D"), m_data, QStringLiteral("-w"),
                                                                  QStringLiteral("-t"), QStringLiteral("60")}
                                                          + args);
    }

    static void appendTo(const QString& path, const QString& text)
    {
        QFile f(path);
        if (f.open(QIODevice::Append))
            f.write(text.toUtf8());
    }

    // In a session of its own, so that it outlives this process; it waits for the pipe from
    // this process to close (at the end, or when the process dies), then stops the server and
    // removes the folder.
    void startGuard()
    {
        const QStringList stop = asOwner(m_bin + QStringLiteral("/pg_ctl"),
                                         {QStringLiteral("-D"), m_data, QStringLiteral("-w"), QStringLiteral("stop"),
                                          QStringLiteral("-m"), QStringLiteral("immediate")});
        QStringList quoted;
        for (const QString& s : stop)
            quoted << QLatin1Char('\'') + s + QLatin1Char('\'');
        const QString script =
            QStringLiteral(
                "read _; if [ -f '%1/postmaster.pid' ]; then kill -CONT \"$(head -n 1 '%1/postmaster.pid')\" "
                "2>/dev/null; %2 >/dev/null 2>&1; fi; rm -rf '%3'")
                .arg(m_data, quoted.join(QLatin1Char(' ')), m_dir);
        m_guard.setProgram(QStringLiteral("setsid"));
        m_guard.setArguments({QStringLiteral("sh"), QStringLiteral("-c"), script});
        m_guard.setStandardOutputFile(QProcess::nullDevice());
        m_guard.setStandardErrorFile(QProcess::nullDevice());
        m_guard.start();
        m_guard.waitForStarted();
    }

    void fail(const QString& why) { m_error = why; }

    // Sends `signal` to the postmaster (first: while stopped it starts no new process) and to
    // each of its processes, which live in process groups of their own.
    bool signalServer(int signal) const
    {
        QFile pidFile(m_data + QStringLiteral("/postmaster.pid"));
        if (!pidFile.open(QIODevice::ReadOnly))
            return false;
        const pid_t postmaster = pid_t(pidFile.readLine().trimmed().toLong());
        if (postmaster <= 0 || ::kill(postmaster, signal) != 0)
            return false;
        const QStringList processes = QDir(QStringLiteral("/proc")).entryList({QStringLiteral("[0-9]*")}, QDir::Dirs);
        for (const QString& process : processes) {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(process));
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            // "pid (name) state ppid ...": the name may hold spaces and brackets.
            const QByteArray line = stat.readAll();
            const QList<QByteArray> after = line.mid(line.lastIndexOf(')') + 2).split(' ');
            if (after.size() > 1 && after[1].toLong() == postmaster)
                ::kill(pid_t(process.toLong()), signal);
        }
        return true;
    }

    QString m_bin;
    QString m_dir;
    QString m_data;
    QString m_socket;
    QString m_runAs;
    int m_port = 0;
    int m_databases = 0;
    bool m_ok = false;
    bool m_paused = false;
    QString m_error;
    QProcess m_guard;
};
