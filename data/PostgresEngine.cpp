#include "PostgresEngine.h"

#include "Connection.h"
#include "LibraryCalls.h"
#include "ReplyWatch.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <libpq-fe.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <thread>

Q_DECLARE_OPAQUE_POINTER(PGconn*)

namespace {

// libpq's own calls, for watching the connection Qt's driver holds, looked up when a server is
// first used (see LibraryCalls; libpq links Kerberos, LDAP and TLS). Qt's driver has it loaded
// already by then.
struct ClientLibrary {
    decltype(&::PQstatus) status = nullptr;
    decltype(&::PQping) ping = nullptr;
    decltype(&::PQsocket) socket = nullptr;
    // For asking the server for an empty reply while the window goes on (see awaitAnswer).
    decltype(&::PQsendQuery) sendQuery = nullptr;
    decltype(&::PQconsumeInput) consumeInput = nullptr;
    decltype(&::PQisBusy) isBusy = nullptr;
    decltype(&::PQgetResult) getResult = nullptr;
    decltype(&::PQclear) clear = nullptr;
    decltype(&::PQnotifies) notifies = nullptr;
    decltype(&::PQfreemem) freemem = nullptr;
    decltype(&::PQbackendPID) backendPid = nullptr;
    bool asks = false;

    static const ClientLibrary& get()
    {
        static const ClientLibrary library = [] {
            ClientLibrary l;
            LibraryCalls pq(QStringLiteral("pq"), 5);
            pq.take(l.status, "PQstatus");
            pq.take(l.ping, "PQping");
            pq.take(l.socket, "PQsocket");
            pq.take(l.sendQuery, "PQsendQuery");
            pq.take(l.consumeInput, "PQconsumeInput");
            pq.take(l.isBusy, "PQisBusy");
            pq.take(l.getResult, "PQgetResult");
            pq.take(l.clear, "PQclear");
            pq.take(l.notifies, "PQnotifies");
            pq.take(l.freemem, "PQfreemem");
            pq.take(l.backendPid, "PQbackendPID");
            l.asks = pq.complete();
            return l;
        }();
        return library;
    }
};

// The libpq settings an address may carry in its query. A password is not among them.
const QStringList allowedOptions = {
    QStringLiteral("sslmode"),          QStringLiteral("sslrootcert"),
    QStringLiteral("sslcert"),          QStringLiteral("sslkey"),
    QStringLiteral("sslcrl"),           QStringLiteral("connect_timeout"),
    QStringLiteral("application_name"), QStringLiteral("service"),
    QStringLiteral("passfile"),         QStringLiteral("target_session_attrs"),
    QStringLiteral("gssencmode"),       QStringLiteral("keepalives"),
};

// How the connection notices a server that does not answer, unless the address says
// otherwise: connecting waits five seconds at most; an idle connection is probed after five
// seconds of quiet, each second, three times; data sent and not acknowledged for five seconds
// breaks it (a network cut without a reset).
const QList<QPair<QString, QString>> defaultOptions = {
    {QStringLiteral("connect_timeout"), QStringLiteral("5")},
    {QStringLiteral("keepalives"), QStringLiteral("1")},
    {QStringLiteral("keepalives_idle"), QStringLiteral("5")},
    {QStringLiteral("keepalives_interval"), QStringLiteral("1")},
    {QStringLiteral("keepalives_count"), QStringLiteral("3")},
    {QStringLiteral("tcp_user_timeout"), QStringLiteral("5000")},
};

// Quotes a value for a libpq connection string. Plain values pass unchanged; empty ones and those
// with white space, a quote or a backslash are put in single quotes, so a b becomes 'a b'.
QString optionValue(const QString& value)
{
    if (!value.isEmpty() && !value.contains(QRegularExpression(QStringLiteral("[\\s'\\\\]"))))
        return value;
    QString v = value;
    // Backslashes are doubled first; in the other order, those added before the quotes would be
    // doubled too.
    v.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

// Reduces a server message to its first line without the severity word: "ERROR:  no such table"
// followed by a LINE or HINT line gives "no such table".
QString firstLine(QString text)
{
    text = text.trimmed();
    const int end = text.indexOf(QLatin1Char('\n'));
    if (end >= 0)
        text.truncate(end);
    static const QRegularExpression severity(QStringLiteral("^(ERROR|FATAL|PANIC):\\s+"));
    return text.remove(severity).trimmed();
}

// Errors with which the server ends the session, though the client has not seen it closed
// yet: a connection exception (08), the server shutting down, the database dropped, an idle
// session's time up (57P), an idle transaction's time up (25P03). By code, as the words
// come in the server's language.
bool endsSession(const QSqlError& error)
{
    const QString code = error.nativeErrorCode();
    return code.startsWith(QLatin1String("08")) || code.startsWith(QLatin1String("57P"))
           || code == QLatin1String("25P03");
}

// Whether a setting of the address, percent-decoded, names a password: its name (up to an
// '=') in any case, spaces around it aside.
bool namesPassword(const QString& setting)
{
    return setting.section(QLatin1Char('='), 0, 0).trimmed().compare(QLatin1String("password"), Qt::CaseInsensitive) == 0;
}

}   // namespace

PostgresEngine::PostgresEngine(const QString& address, const QString& connectionName)
    : Engine(connectionName), m_location(withoutPassword(address)),
      m_replyWatch(std::make_unique<ReplyWatch>(replyLimitMs, 2 * checkIntervalMs))
{
    parse(address);
}

PostgresEngine::~PostgresEngine() = default;

// A password stands after the user name (USER:PASSWORD@, the colon maybe percent-encoded) or
// in a setting whose name, percent-decoded and in any case, is "password". The user part ends
// where QUrl ends it, at the last '@' before the first '/', '?' or '#'; an address that is not
// valid may have those in its password, so there it runs to the last '@' of all.
QString PostgresEngine::withoutPassword(const QString& address)
{
    const QString masked = QStringLiteral("***");
    QString shown = address;
    const int from = int(shown.indexOf(QLatin1String("://")));
    if (from < 0)
        return shown;
    static const QRegularExpression userEnd(QStringLiteral("[/?#]|$"));
    const int end = int(shown.indexOf(userEnd, from + 3));
    const int at = int(QUrl(address, QUrl::StrictMode).isValid() ? shown.lastIndexOf(QLatin1Char('@'), end - 1)
                                                                 : shown.lastIndexOf(QLatin1Char('@')));
    static const QRegularExpression colon(QStringLiteral(":|%3a"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch split = colon.match(shown.left(qMax(at, 0)), from + 3);
    if (at > from && split.hasMatch())
        shown.replace(split.capturedEnd(), at - split.capturedEnd(), masked);

    const int query = int(shown.indexOf(QLatin1Char('?'), from));
    if (query < 0)
        return shown;
    const int fragment = int(shown.indexOf(QLatin1Char('#'), query));
    const int length = (fragment < 0 ? int(shown.size()) : fragment) - query - 1;
    QStringList items = shown.mid(query + 1, length).split(QLatin1Char('&'));
    static const QRegularExpression equals(QStringLiteral("=|%3d"), QRegularExpression::CaseInsensitiveOption);
    for (QString& item : items) {
        const QRegularExpressionMatch value = equals.match(item);
        if (value.hasMatch() && namesPassword(QUrl::fromPercentEncoding(item.toUtf8())))
            item = item.left(value.capturedEnd()) + masked;
    }
    shown.replace(query + 1, length, items.join(QLatin1Char('&')));
    return shown;
}

void PostgresEngine::parse(const QString& address)
{
    auto refuse = [this](const QString& why) {
        throw AppError::engine(QStringLiteral("The database address '%1' %2.").arg(m_location, why));
    };
    // A Unix socket's folder in place of the host, percent-encoded as libpq writes it
    // (postgresql://USER@%2Fvar%2Frun%2Fpostgresql/DBNAME): QUrl takes no '/' in a host name,
    // so the folder is taken out before the rest is parsed.
    static const QRegularExpression socketHost(
        QStringLiteral("^([a-zA-Z][a-zA-Z0-9+.-]*://(?:[^/?#@]*@)?)(%2[fF][^:/?#]*)"));
    QString rest = address;
    QString socketFolder;
    const QRegularExpressionMatch socket = socketHost.match(address);
    if (socket.hasMatch()) {
        socketFolder = QUrl::fromPercentEncoding(socket.captured(2).toUtf8());
        rest = socket.captured(1) + address.mid(socket.capturedEnd(2));
    }
    const QUrl url(rest, QUrl::StrictMode);
    if (!url.isValid())
        refuse(QStringLiteral("is not a valid address (postgresql://USER@HOST[:PORT]/DBNAME)"));
    if (!url.password().isEmpty() || url.userName(QUrl::FullyDecoded).contains(QLatin1Char(':')))
        refuse(QStringLiteral("carries a password. Velora takes a server password only from PGPASSWORD, "
                              "~/.pgpass or a service file: remove it from the address"));
    m_host = socketFolder.isEmpty() ? url.host(QUrl::FullyDecoded) : socketFolder;
    m_port = url.port(-1);
    m_user = url.userName(QUrl::FullyDecoded);
    // No host at all is libpq's own choice: PGHOST, else the Unix socket in its default folder.
    m_databaseName = url.path(QUrl::FullyDecoded).mid(1);
    if (m_databaseName.isEmpty() || m_databaseName.contains(QLatin1Char('/')))
        refuse(QStringLiteral("names no database (postgresql://USER@HOST[:PORT]/DBNAME)"));
    QStringList options;
    QStringList given;
    const auto items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    for (const auto& item : items) {
        const QString key = item.first.toLower();
        if (namesPassword(item.first))
            refuse(QStringLiteral("carries a password. Velora takes a server password only from PGPASSWORD, "
                                  "~/.pgpass or a service file: remove it from the address"));
        if (key == QLatin1String("host")) {
            // A server's name, or a folder (an absolute path) that holds its Unix socket.
            if (item.second.isEmpty())
                refuse(QStringLiteral("has an empty setting 'host'"));
            m_host = item.second;
            continue;
        }
        if (!allowedOptions.contains(key))
            refuse(QStringLiteral("has the setting '%1', which Velora does not pass on (it takes host, %2)")
                       .arg(key, allowedOptions.join(QStringLiteral(", "))));
        if (item.second.contains(QLatin1Char(';')))
            refuse(QStringLiteral("has a ';' in the setting '%1'").arg(key));
        given << key;
        options << key + QLatin1Char('=') + optionValue(item.second);
    }
    for (const auto& option : defaultOptions)
        if (!given.contains(option.first))
            options << option.first + QLatin1Char('=') + option.second;
    m_options = options.join(QLatin1Char(';'));
}

void PostgresEngine::connectToServer()
{
    QSqlDatabase db = connection(QStringLiteral("QPSQL"));
    if (!db.isValid())
        throw AppError::engine(QStringLiteral("Cannot connect to the database server %1: this system lacks Qt's "
                                              "PostgreSQL driver (QPSQL, Debian package libqt6sql6-psql).")
                                   .arg(m_location));
    m_replyWatch->watch(-1);
    db.close();
    db.setHostName(m_host);   // empty: libpq's default; a path: the folder of a Unix socket
    if (m_port > 0)
        db.setPort(m_port);
    db.setDatabaseName(m_databaseName);
    db.setUserName(m_user);
    db.setConnectOptions(m_options);
    if (!db.open()) {
        // libpq gives one sentence a line, the last without its full stop.
        QStringList sentences;
        const QStringList lines = Connection::engineMessage(db.lastError()).split(QLatin1Char('\n'));
        for (QString line : lines) {
            static const QRegularExpression severity(QStringLiteral("\\b(FATAL|ERROR):\\s+"));
            line = line.remove(severity).simplified();
            if (line.isEmpty())
                continue;
            static const QRegularExpression ended(QStringLiteral("[.?!:]$"));
            if (!sentences.isEmpty() && !sentences.last().contains(ended))
                sentences.last() += QLatin1Char('.');
            sentences << line;
        }
        const QString reason = sentences.join(QLatin1Char(' '));
        db.close();
        throw AppError::engine(QStringLiteral("Cannot connect to the database server %1: %2").arg(m_location, reason));
    }
    m_lost = false;
    m_silent = false;
    opened();
}

void PostgresEngine::prepareSession()
{
    QSqlDatabase db = database();
    // A row another program holds locked is waited for as long as a data file would be.
    QSqlQuery(db).exec(QStringLiteral("SET lock_timeout = %1").arg(Connection::busyTimeoutMs));
    // A statement the server works on longer is ended by the server itself, with a message,
    // before the reply's wait gives up on the server.
    QSqlQuery(db).exec(QStringLiteral("SET statement_timeout = %1").arg(statementLimitMs));
    QSqlDriver* driver = db.driver();
    if (!m_driverConnected) {
        connect(driver, &QSqlDriver::notification, this, &PostgresEngine::onNotification);
        m_driverConnected = true;
    }
    // A standby takes no LISTEN: its changes are told by its replay position instead (check).
    if (!m_replica)
        driver->subscribeToNotification(QString::fromLatin1(changeChannel));
    watchConnection();
    const auto socket = ClientLibrary::get().socket;
    PGconn* connection = handle();
    m_replyWatch->watch(socket && connection ? socket(connection) : -1);
}

// The change announcements arrive on the connection's socket, which the driver reads as soon
// as it has something to read; when the server's end closes (the server stopped, the
// connection cut) that read finds the end and the connection's status goes bad. The status is
// looked at on a timer: a look reads memory only, no system call and no traffic.
PGconn* PostgresEngine::handle() const
{
    const QSqlDatabase db = database();
    if (!db.isOpen())
        return nullptr;
    // Known by its type rather than by its name, which differs between Qt versions ("pg_conn*",
    // "PGconn*").
    const QVariant handle = db.driver()->handle();
    if (handle.metaType() != QMetaType::fromType<PGconn*>() && qstrcmp(handle.typeName(), "PGconn*") != 0
        && qstrcmp(handle.typeName(), "pg_conn*") != 0)
        return nullptr;
    return *static_cast<PGconn* const*>(handle.constData());
}

// The timer is made once and reused after a reconnect. Connections from openForTools() do not come
// through here and are not watched.
void PostgresEngine::watchConnection()
{
    if (!m_timer) {
        m_timer = new QTimer(this);
        m_timer->setInterval(checkIntervalMs);
        connect(m_timer, &QTimer::timeout, this, &PostgresEngine::check);
    }
    m_timer->start();
}

void PostgresEngine::check()
{
    m_replyWatch->notWaiting();
    if (m_awaiting)
        return;
    if (m_lost) {
        probe();
        return;
    }
    PGconn* connection = handle();
    const ClientLibrary& pq = ClientLibrary::get();
    // Without libpq's calls the connection cannot be watched: a lost one is met by the next step.
    if (!pq.status || (connection && pq.status(connection) == CONNECTION_OK)) {
        if (m_replica && connection)
            checkReplay();
        return;
    }
    // Closed at once, so that nothing watches the broken socket any more.
    m_replyWatch->watch(-1);
    database().close();
    m_lost = true;
}

// Told by libpq's status of the connection, not by asking the server: inside a transaction
// that the failed statement aborted, the server refuses any question until it is rolled back.
bool PostgresEngine::connectionBroken() const
{
    if (!database().isOpen())
        return true;
    // Without libpq's calls or its handle the statement's own failure is told.
    PGconn* connection = handle();
    const auto status = ClientLibrary::get().status;
    return connection && status && status(connection) != CONNECTION_OK;
}

QString PostgresEngine::connectionInfo() const
{
    QStringList info = {QStringLiteral("dbname=") + optionValue(m_databaseName)};
    if (!m_host.isEmpty())
        info << QStringLiteral("host=") + optionValue(m_host);
    if (m_port > 0)
        info << QStringLiteral("port=%1").arg(m_port);
    if (!m_user.isEmpty())
        info << QStringLiteral("user=") + optionValue(m_user);
    if (!m_options.isEmpty())
        info << m_options.split(QLatin1Char(';'));
    return info.join(QLatin1Char(' '));
}

// Asks, in a thread of its own (a server that does not answer may keep it for the connect
// timeout), whether the server takes connections again; connects on the first tick after a yes.
void PostgresEngine::probe()
{
    if (m_probeAnswer) {
        const int answer = m_probeAnswer->load();
        if (answer < 0)
            return;
        m_probeAnswer.reset();
        if (answer == PQPING_OK) {
            m_silent = false;
            try {
                ensureUsable();
                return;
            } catch (const AppError&) {
                // Not yet: asked again on the next tick.
            }
        }
    }
    m_probeAnswer = std::make_shared<std::atomic<int>>(-1);
    const auto ping = ClientLibrary::get().ping;
    if (!ping) {
        m_probeAnswer->store(PQPING_NO_ATTEMPT);
        return;
    }
    std::thread([answer = m_probeAnswer, ping, info = connectionInfo().toUtf8()] {
        answer->store(ping(info.constData()));
    }).detach();
}

void PostgresEngine::open()
{
    connectToServer();
    m_replica = inRecovery();
    // Where the rows just read stand: any replay past it is a change the window has not seen.
    m_replayed = m_replica ? replayPosition() : QString();
    prepareSession();
    m_listening = true;
    m_readOnlyReason = m_replica ? QStringLiteral("the server is a read-only replica") : missingWriteRights();
}

// A hot standby, which replays the primary's changes and takes none of its own.
bool PostgresEngine::inRecovery() const
{
    QSqlQuery q(database());
    if (!q.exec(QStringLiteral("SELECT pg_is_in_recovery()")) || !q.next())
        throw AppError::engine(serverMessage(q.lastError()));
    return q.value(0).toBool();
}

// A standby announces nothing: once a tick it is asked how far it has replayed the primary's
// changes, a statement like a step's (bounded by the same waits), and when that moved anything
// may have changed.
void PostgresEngine::checkReplay()
{
    try {
        ensureUsable();
        const QString replayed = replayPosition();
        const bool moved = replayed != m_replayed;
        m_replayed = replayed;
        if (moved)
            emit notification(QString(), QVariant());
    } catch (const AppError&) {
        // A server that does not answer is told by the next step.
    }
}

// Throws the failure as a step's statement does, so that the connection's state follows.
QString PostgresEngine::replayPosition()
{
    QSqlQuery q(database());
    if (!q.exec(QStringLiteral("SELECT pg_last_wal_replay_lsn()::text")) || !q.next())
        throw failure(q.lastError());
    return q.value(0).toString();
}

// A role that may read the tables but not change them opens them read-only, as a data file
// that cannot be written does: the first attempt to change something says which right is
// missing, instead of the server refusing the post.
QString PostgresEngine::missingWriteRights() const
{
    QSqlQuery q(database());
    if (!q.exec(QStringLiteral(
            "SELECT t.name, current_user, has_table_privilege(c.oid, 'INSERT'), has_table_privilege(c.oid, 'UPDATE'), "
            "has_table_privilege(c.oid, 'DELETE') FROM unnest(ARRAY['il', 'ilce', 'ilce_bucak']) WITH ORDINALITY "
            "AS t(name, n) JOIN pg_class c ON c.oid = to_regclass(quote_ident(t.name)) ORDER BY t.n")))
        throw AppError::engine(serverMessage(q.lastError()));
    while (q.next()) {
        QStringList missing;
        const char* const rights[] = {"INSERT", "UPDATE", "DELETE"};
        for (int i = 0; i < 3; ++i)
            if (!q.value(2 + i).toBool())
                missing << QLatin1String(rights[i]);
        if (missing.isEmpty())
            continue;
        const QString last = missing.takeLast();
        const QString named = missing.isEmpty() ? last
                                                : missing.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
        return QStringLiteral("the role '%1' may only read the table %2 (it has no %3 right%4 on it)")
            .arg(q.value(1).toString(), q.value(0).toString(), named,
                 missing.isEmpty() ? QString() : QStringLiteral("s"));
    }
    return QString();
}

QString PostgresEngine::readOnlyMessage() const
{
    return QStringLiteral("The data on the server %1 is open read-only: %2. Nothing can be changed.")
        .arg(m_location, m_readOnlyReason);
}

void PostgresEngine::openForTools(bool creating)
{
    Q_UNUSED(creating);
    connectToServer();
}

void PostgresEngine::onNotification(const QString& name, QSqlDriver::NotificationSource source, const QVariant& payload)
{
    if (name != QLatin1String(changeChannel) || source == QSqlDriver::SelfSource)
        return;
    const QString text = payload.toString();
    const int colon = text.indexOf(QLatin1Char(':'));
    const QString table = colon < 0 ? text : text.left(colon);
    bool ok = false;
    const qlonglong key = colon < 0 ? 0 : text.mid(colon + 1).toLongLong(&ok);
    emit notification(table, ok ? QVariant(key) : QVariant());
}

void PostgresEngine::ensureUsable()
{
    if (m_awaiting)
        throw AppError::engine(QStringLiteral("The database server %1 has not answered yet.").arg(m_location));
    if (!m_lost) {
        awaitAnswer();
        return;
    }
    // Connecting to a server that does not answer would keep the window waiting again: it is
    // connected to once the background check hears from it.
    if (m_silent)
        throw AppError::engine(silenceMessage());
    connectToServer();
    if (m_listening) {
        prepareSession();
        // What others changed while the connection was down was announced to nobody.
        emit notification(QString(), QVariant());
    }
}

namespace {

// Whether data came from the server on `socket` within the last `ms` (TCP only).
bool heardWithin(int socket, unsigned ms)
{
    tcp_info info{};
    socklen_t length = sizeof info;
    return ::getsockopt(socket, IPPROTO_TCP, TCP_INFO, &info, &length) == 0 && info.tcpi_last_data_recv < ms;
}

}   // namespace

// The driver's calls wait for the server's reply without looking at anything else, so the
// window would not even repaint while a silent server keeps it waiting. Before a step's
// statements, unless the server was heard from a moment ago, it is asked for an empty reply
// here instead, while the window goes on repainting and its timers run; the user's input waits
// until the step is over, and no idle pass runs (the loop never waits for events), so nothing
// else reaches the record sets. A server with no reply within the limit is given up on.
void PostgresEngine::awaitAnswer()
{
    const ClientLibrary& pq = ClientLibrary::get();
    PGconn* connection = m_listening ? handle() : nullptr;
    if (!connection || !pq.asks)
        return;
    const int socket = pq.socket(connection);
    if (socket < 0 || heardWithin(socket, unsigned(quietMs)) || !pq.sendQuery(connection, ""))
        return;   // a broken connection is met, and told, by the statement itself
    const QScopedValueRollback<bool> awaiting(m_awaiting, true);
    QElapsedTimer waited;
    waited.start();
    bool told = false;
    const auto toldEnd = qScopeGuard([&] {
        if (told)
            emit serverWait(false, m_location);
    });
    bool broken = false;
    while (pq.isBusy(connection)) {
        if (waited.elapsed() >= replyLimitMs)
            break;
        if (!told && waited.elapsed() >= toldWaitMs) {
            told = true;
            emit serverWait(true, m_location);
        }
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
        pollfd readable{socket, POLLIN, 0};
        ::poll(&readable, 1, 20);
        if (!pq.consumeInput(connection)) {
            broken = true;
            break;
        }
    }
    if (!broken && pq.isBusy(connection)) {
        const AppError silence = notAnswering();
        // Closed, so that nothing else waits for the reply still due on it.
        database().close();
        throw silence;
    }
    while (PGresult* result = pq.getResult(connection))
        pq.clear(result);
    // Announcements that came with the reply are read off the socket already: the driver,
    // which waits for the socket, would not see them.
    while (PGnotify* notice = pq.notifies(connection)) {
        const auto source = notice->be_pid == pq.backendPid(connection) ? QSqlDriver::SelfSource
                                                                        : QSqlDriver::OtherSource;
        onNotification(QString::fromUtf8(notice->relname), source, QString::fromUtf8(notice->extra));
        pq.freemem(notice);
    }
}

AppError PostgresEngine::failure(const QSqlError& error)
{
    if (m_replyWatch->fired())
        return notAnswering();
    const QString message = serverMessage(error);
    // A right taken away from the role after the data opened (insufficient_privilege): the
    // server answered, so the connection stands.
    if (error.nativeErrorCode() == QLatin1String("42501")) {
        QSqlQuery role(database());
        const QString name = role.exec(QStringLiteral("SELECT current_user")) && role.next() ? role.value(0).toString()
                                                                                             : m_user;
        return AppError::engine(
            QStringLiteral("%1: the role '%2' lacks that right (velora-db grant gives it)").arg(message, name));
    }
    if (!m_lost && !endsSession(error) && !connectionBroken())
        return AppError::engine(message);
    if (m_replyWatch->fired())
        return notAnswering();
    // The server is gone or the connection broke: said so, and the next step connects again.
    m_lost = true;
    return AppError::engine(QStringLiteral("The connection to the database server %1 was lost (%2). "
                                           "The next step connects again.")
                                .arg(m_location, message));
}

AppError PostgresEngine::notAnswering()
{
    m_replyWatch->watch(-1);
    m_lost = true;
    m_silent = true;
    return AppError::engine(silenceMessage());
}

QString PostgresEngine::silenceMessage() const
{
    return QStringLiteral("The database server %1 does not answer (no reply in %2 s). The next step connects "
                          "again once it answers.")
        .arg(m_location)
        .arg(replyLimitMs / 1000);
}

QString PostgresEngine::serverMessage(const QSqlError& error)
{
    // The server's own text comes first; the general text covers errors where the server sent
    // none.
    const QString text = firstLine(error.databaseText());
    return text.isEmpty() ? firstLine(error.text()) : text;
}

void PostgresEngine::checkIntegrity() const
{
    QSqlQuery q(database());
    if (!q.exec(QStringLiteral("SELECT 1")))
        throw AppError::engine(serverMessage(q.lastError()));
}

namespace {

// Takes the long names of information_schema, where varchar is "character varying". Identity
// matters for integer alone: a bigint identity stays LargeInt, so rowsLoaded() passes over it.
FieldType serverType(const QString& dataType, bool identity)
{
    const QString t = dataType.toLower();
    if (t == QLatin1String("integer"))
        return identity ? FieldType::AutoInc : FieldType::Integer;
    if (t == QLatin1String("smallint"))
        return FieldType::SmallInt;
    if (t == QLatin1String("bigint"))
        return FieldType::LargeInt;
    if (t == QLatin1String("character varying") || t == QLatin1String("character"))
        return FieldType::WideString;
    if (t == QLatin1String("text"))
        return FieldType::WideMemo;
    if (t == QLatin1String("boolean"))
        return FieldType::Boolean;
    if (t == QLatin1String("real") || t == QLatin1String("double precision"))
        return FieldType::Float;
    if (t == QLatin1String("numeric") || t == QLatin1String("money"))
        return FieldType::Bcd;
    if (t == QLatin1String("bytea"))
        return FieldType::Blob;
    if (t.startsWith(QLatin1String("timestamp")) || t.startsWith(QLatin1String("time")) || t == QLatin1String("date"))
        return FieldType::DateTime;
    return FieldType::Unknown;
}

// Runs `sql` with `values` bound in their order; a statement the server refuses throws its
// message.
QSqlQuery askServer(const QSqlDatabase& db, const QString& sql, const QVariantList& values)
{
    QSqlQuery q(db);
    q.prepare(sql);
    for (const QVariant& value : values)
        q.addBindValue(value);
    if (!q.exec())
        throw AppError::engine(PostgresEngine::serverMessage(q.lastError()));
    return q;
}

}   // namespace

Schema::Table PostgresEngine::readTable(const QString& table) const
{
    Schema::Table info;
    info.name = table;
    info.hasRowid = false;
    QSqlQuery q = askServer(
        database(),
        QStringLiteral(
            "SELECT column_name, data_type, character_maximum_length, is_identity, coalesce(column_default, ''), "
            "table_name FROM information_schema.columns WHERE table_schema = current_schema() "
            "AND lower(table_name) = lower(?) ORDER BY ordinal_position"),
        {table});
    QString actualName;
    while (q.next()) {
        Schema::Column c;
        c.name = q.value(0).toString();
        c.declaredType = q.value(1).toString();
        if (!q.value(2).isNull())
            c.declaredType += QStringLiteral("(%1)").arg(q.value(2).toInt());
        const bool identity = q.value(3).toString() == QLatin1String("YES")
                              || q.value(4).toString().startsWith(QLatin1String("nextval("));
        c.type = serverType(q.value(1).toString(), identity);
        info.columns.append(c);
        actualName = q.value(5).toString();
    }
    if (info.columns.isEmpty()) {
        info.unreadable = unreadableBecause(table);
        return info;
    }
    info.exists = true;
    QSqlQuery key = askServer(
        database(),
        QStringLiteral("SELECT a.attname FROM pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid "
                       "AND a.attnum = ANY(i.indkey) WHERE i.indrelid = to_regclass(quote_ident(?)) AND i.indisprimary "
                       "ORDER BY array_position(i.indkey::int2[], a.attnum)"),
        {actualName});
    while (key.next())
        info.primaryKey << key.value(0).toString();
    if (info.primaryKey.size() == 1) {
        const Schema::Column* c = info.find(info.primaryKey.first());
        if (c
            && (c->type == FieldType::Integer || c->type == FieldType::AutoInc || c->type == FieldType::LargeInt
                || c->type == FieldType::SmallInt)) {
            info.rowidAlias = c->name;
            info.identity = Schema::quoteIdentifier(c->name);
        }
    }
    return info;
}

// The server lists only the columns its user may use: a table that shows none may be there all
// the same, behind a right the user lacks. Empty when the table is not there.
QString PostgresEngine::unreadableBecause(const QString& table) const
{
    QSqlQuery q = askServer(
        database(),
        QStringLiteral(
            "SELECT c.relname, n.nspname, current_user, has_schema_privilege(n.oid, 'USAGE'), "
            "has_table_privilege(c.oid, 'SELECT') FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
            "WHERE lower(c.relname) = lower(?) AND c.relkind IN ('r', 'p', 'v', 'm', 'f') "
            "AND (n.nspname = ANY (current_schemas(false)) OR NOT has_schema_privilege(n.oid, 'USAGE')) "
            "AND n.nspname NOT IN ('pg_catalog', 'information_schema') "
            "ORDER BY n.nspname = ANY (current_schemas(false)) DESC, n.nspname = 'public' DESC LIMIT 1"),
        {table});
    if (!q.next())
        return QString();
    const QString right = !q.value(3).toBool()
                              ? QStringLiteral("the USAGE right on the schema %1").arg(q.value(1).toString())
                          : !q.value(4).toBool()
                              ? QStringLiteral("the SELECT right on the table %1").arg(q.value(0).toString())
                              : QStringLiteral("a right on the columns of %1").arg(q.value(0).toString());
    return QStringLiteral("Table '%1' cannot be read by the role '%2': it lacks %3 (velora-db grant gives it)")
        .arg(table, q.value(2).toString(), right);
}

QStringList PostgresEngine::createStatements() const
{
    const QString key = QStringLiteral("%1 bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY").arg(QLatin1String(keyColumn));
    QStringList statements = {
        QStringLiteral("CREATE TABLE il (plaka integer, il_adi varchar(15), bolge varchar(30), "
                       "nufus_genel integer, nufus_merkez integer, toplam_nufus integer, aciklama text, "
                       "rakim integer, tel_kod integer, %1)")
            .arg(key),
        QStringLiteral("CREATE UNIQUE INDEX il_plaka ON il (plaka)"),
        QStringLiteral("CREATE TABLE ilce (plaka integer, ilce_nufus_merkez integer, ilce_nufus_genel integer, "
                       "ilce_adi varchar(25), ile_uzaklik integer, aciklama text, "
                       "sira integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY)"),
        QStringLiteral("CREATE INDEX ilce_plaka ON ilce (plaka)"),
        QStringLiteral("CREATE TABLE ilce_bucak (bucak_adi varchar(25), ilceye_uzaklik integer, "
                       "ile_uzaklik integer, sira integer, %1)")
            .arg(key),
        QStringLiteral("CREATE INDEX ilce_bucak_sira ON ilce_bucak (sira)"),
        // Every change of a row is announced as "table:key" to the programs listening.
        QStringLiteral(
            "CREATE FUNCTION velora_announce_change() RETURNS trigger LANGUAGE plpgsql AS $body$\n"
            "BEGIN\n"
            "  IF TG_OP <> 'INSERT' THEN\n"
            "    PERFORM pg_notify('%1', TG_TABLE_NAME || ':' || coalesce(to_jsonb(OLD) ->> TG_ARGV[0], ''));\n"
            "  END IF;\n"
            "  IF TG_OP <> 'DELETE' THEN\n"
            "    PERFORM pg_notify('%1', TG_TABLE_NAME || ':' || coalesce(to_jsonb(NEW) ->> TG_ARGV[0], ''));\n"
            "  END IF;\n"
            "  RETURN NULL;\n"
            "END\n"
            "$body$")
            .arg(QLatin1String(changeChannel)),
    };
    const QList<QPair<QString, QString>> keys = {{QStringLiteral("il"), QLatin1String(keyColumn)},
                                                 {QStringLiteral("ilce"), QStringLiteral("sira")},
                                                 {QStringLiteral("ilce_bucak"), QLatin1String(keyColumn)}};
    for (const auto& k : keys)
        statements << QStringLiteral("CREATE TRIGGER %1_changes AFTER INSERT OR UPDATE OR DELETE ON %1 "
                                     "FOR EACH ROW EXECUTE FUNCTION velora_announce_change('%2')")
                          .arg(k.first, k.second);
    return statements;
}

void PostgresEngine::rowsLoaded(const QString& table)
{
    const Schema::Table info = readTable(table);
    for (const Schema::Column& c : info.columns) {
        if (c.type != FieldType::AutoInc)
            continue;
        askServer(database(),
                  QStringLiteral("SELECT setval(pg_get_serial_sequence(?, ?), coalesce(max(%1), 0) + 1, false) FROM %2")
                      .arg(Schema::quoteIdentifier(c.name), Schema::quoteIdentifier(info.name)),
                  {info.name, c.name});
    }
}

// The text goes to the end of an INSERT; without an identity column it is empty and the statement
// returns no row.
QString PostgresEngine::insertReturning(const QString& identity) const
{
    return identity.isEmpty() ? QString() : QStringLiteral(" RETURNING ") + identity;
}

QVariant PostgresEngine::insertedIdentity(QSqlQuery& insert) const
{
    // Steps to the row that RETURNING produced, so it works once per executed insert; with no row
    // the result is a null variant.
    return insert.next() ? insert.value(0) : QVariant();
}

// Each statement made by the server from the role's name (format's %I quotes it as an
// identifier), so that no name from outside is ever written into SQL here.
void PostgresEngine::grant(const QString& role, bool readOnly) const
{
    const QString tables = QStringLiteral("il, ilce, ilce_bucak");
    const QString sequences =
        QStringLiteral("(SELECT string_agg(s, ', ') FROM unnest(ARRAY[pg_get_serial_sequence('il', '%1'), "
                       "pg_get_serial_sequence('ilce', 'sira'), pg_get_serial_sequence('ilce_bucak', '%1')]) AS s)")
            .arg(QLatin1String(keyColumn));
    QStringList makers = {
        QStringLiteral("format('GRANT CONNECT ON DATABASE %I TO %I', current_database(), ?::text)"),
        QStringLiteral("format('GRANT USAGE ON SCHEMA %I TO %I', current_schema(), ?::text)"),
        QStringLiteral("format('GRANT SELECT ON %1 TO %I', ?::text)").arg(tables),
    };
    if (readOnly)
        makers << QStringLiteral("format('REVOKE INSERT, UPDATE, DELETE, TRUNCATE ON %1 FROM %I', ?::text)").arg(tables)
               << QStringLiteral("format('REVOKE USAGE, UPDATE ON SEQUENCE %s FROM %I', %1, ?::text)").arg(sequences);
    else
        makers << QStringLiteral("format('GRANT INSERT, UPDATE, DELETE ON %1 TO %I', ?::text)").arg(tables)
               << QStringLiteral("format('GRANT USAGE, SELECT, UPDATE ON SEQUENCE %s TO %I', %1, ?::text)").arg(sequences);
    QSqlDatabase db = database();
    auto run = [&](const QString& sql) {
        QSqlQuery q(db);
        if (!q.exec(sql))
            throw AppError::engine(serverMessage(q.lastError()));
    };
    run(QStringLiteral("BEGIN"));
    try {
        for (const QString& maker : makers) {
            QSqlQuery make = askServer(db, QStringLiteral("SELECT ") + maker, {role});
            if (!make.next())
                throw AppError::engine(serverMessage(make.lastError()));
            run(make.value(0).toString());
        }
        run(QStringLiteral("COMMIT"));
    } catch (...) {
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}
