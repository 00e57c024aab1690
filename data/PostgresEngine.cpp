#include "PostgresEngine.h"

#include "Connection.h"
#include "LibraryCalls.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <libpq-fe.h>


#include <thread>

Q_DECLARE_OPAQUE_POINTER(PGconn*)

namespace {

// libpq's own calls, for watching the connection Qt's driver holds, looked up when a server is
// first used (see LibraryCalls; libpq links Kerberos, LDAP and TLS). Qt's driver has it loaded
// already by then.
struct ClientLibrary {
    decltype(&::PQstatus) status = nullptr;
    decltype(&::PQping) ping = nullptr;

    static const ClientLibrary& get()
    {
        static const ClientLibrary library = [] {
            ClientLibrary l;
            LibraryCalls pq(QStringLiteral("pq"), 5);
            pq.take(l.status, "PQstatus");
            pq.take(l.ping, "PQping");
            return l;
        }();
        return library;
    }
};

// The libpq settings an address may carry in its query. A password is not among them.
const QStringList allowedOptions = {
    QStringLiteral("sslmode"),     QStringLiteral("sslrootcert"),     QStringLiteral("sslcert"),
    QStringLiteral("sslkey"),      QStringLiteral("sslcrl"),          QStringLiteral("connect_timeout"),
    QStringLiteral("application_name"), QStringLiteral("service"),    QStringLiteral("passfile"),
    QStringLiteral("target_session_attrs"), QStringLiteral("gssencmode"), QStringLiteral("keepalives"),
};

// How long to wait for a server that does not answer, unless the address says.
const QString defaultConnectTimeout = QStringLiteral("10");

QString optionValue(const QString& value)
{
    if (!value.isEmpty() && !value.contains(QRegularExpression(QStringLiteral("[\\s'\\\\]"))))
        return value;
    QString v = value;
    v.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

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

} // namespace

PostgresEngine::PostgresEngine(const QString& address, const QString& connectionName)
    : Engine(connectionName), m_location(withoutPassword(address))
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
    const QUrl url(address, QUrl::StrictMode);
    auto refuse = [this](const QString& why) {
        throw AppError::engine(QStringLiteral("The database address '%1' %2.").arg(m_location, why));
    };
    if (!url.isValid())
        refuse(QStringLiteral("is not a valid address (postgresql://USER@HOST[:PORT]/DBNAME)"));
    if (!url.password().isEmpty() || url.userName(QUrl::FullyDecoded).contains(QLatin1Char(':')))
        refuse(QStringLiteral("carries a password. Velora takes a server password only from PGPASSWORD, "
                              "~/.pgpass or a service file: remove it from the address"));
    m_host = url.host(QUrl::FullyDecoded);
    m_port = url.port(-1);
    m_user = url.userName(QUrl::FullyDecoded);
    m_databaseName = url.path(QUrl::FullyDecoded).mid(1);
    if (m_host.isEmpty())
        refuse(QStringLiteral("names no server (postgresql://USER@HOST[:PORT]/DBNAME)"));
    if (m_databaseName.isEmpty() || m_databaseName.contains(QLatin1Char('/')))
        refuse(QStringLiteral("names no database (postgresql://USER@HOST[:PORT]/DBNAME)"));
    QStringList options;
    bool timeout = false;
    const auto items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    for (const auto& item : items) {
        const QString key = item.first.toLower();
        if (namesPassword(item.first))
            refuse(QStringLiteral("carries a password. Velora takes a server password only from PGPASSWORD, "
                                  "~/.pgpass or a service file: remove it from the address"));
        if (!allowedOptions.contains(key))
            refuse(QStringLiteral("has the setting '%1', which Velora does not pass on (it takes %2)")
                       .arg(key, allowedOptions.join(QStringLiteral(", "))));
        if (item.second.contains(QLatin1Char(';')))
            refuse(QStringLiteral("has a ';' in the setting '%1'").arg(key));
        timeout = timeout || key == QLatin1String("connect_timeout");
        options << key + QLatin1Char('=') + optionValue(item.second);
    }
    if (!timeout)
        options << QStringLiteral("connect_timeout=") + defaultConnectTimeout;
    m_options = options.join(QLatin1Char(';'));
}

void PostgresEngine::connectToServer()
{
    QSqlDatabase db = connection(QStringLiteral("QPSQL"));
    if (!db.isValid())
        throw AppError::engine(QStringLiteral("Cannot connect to the database server %1: this system lacks Qt's "
                                              "PostgreSQL driver (QPSQL, Debian package libqt6sql6-psql).")
                                   .arg(m_location));
    db.close();
    db.setHostName(m_host);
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
    opened();
}

void PostgresEngine::prepareSession()
{
    QSqlDatabase db = database();
    // A row another program holds locked is waited for as long as a data file would be.
    QSqlQuery(db).exec(QStringLiteral("SET lock_timeout = %1").arg(Connection::busyTimeoutMs));
    QSqlDriver* driver = db.driver();
    if (!m_driverConnected) {
        connect(driver, &QSqlDriver::notification, this, &PostgresEngine::onNotification);
        m_driverConnected = true;
    }
    driver->subscribeToNotification(QString::fromLatin1(changeChannel));
    watchConnection();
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
    if (m_lost) {
        probe();
        return;
    }
    PGconn* connection = handle();
    const ClientLibrary& pq = ClientLibrary::get();
    // Without libpq's calls the connection cannot be watched: a lost one is met by the next step.
    if (!pq.status || (connection && pq.status(connection) == CONNECTION_OK))
        return;
    // Closed at once, so that nothing watches the broken socket any more.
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
    QStringList info = {QStringLiteral("host=") + optionValue(m_host),
                        QStringLiteral("dbname=") + optionValue(m_databaseName)};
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
    prepareSession();
    m_listening = true;
}

void PostgresEngine::openForTools(bool creating)
{
    Q_UNUSED(creating);
    connectToServer();
}

void PostgresEngine::onNotification(const QString& name, QSqlDriver::NotificationSource source,
                                    const QVariant& payload)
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
    if (!m_lost)
        return;
    connectToServer();
    if (m_listening) {
        prepareSession();
        // What others changed while the connection was down was announced to nobody.
        emit notification(QString(), QVariant());
    }
}

AppError PostgresEngine::failure(const QSqlError& error)
{
    const QString message = serverMessage(error);
    if (!m_lost && !endsSession(error) && !connectionBroken())
        return AppError::engine(message);
    // The server is gone or the connection broke: said so, and the next step connects again.
    m_lost = true;
    return AppError::engine(QStringLiteral("The connection to the database server %1 was lost (%2). "
                                           "The next step connects again.")
                                .arg(m_location, message));
}

QString PostgresEngine::serverMessage(const QSqlError& error)
{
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

} // namespace

Schema::Table PostgresEngine::readTable(const QString& table) const
{
    Schema::Table info;
    info.name = table;
    info.hasRowid = false;
    QSqlQuery q(database());
    q.prepare(QStringLiteral(
        "SELECT column_name, data_type, character_maximum_length, is_identity, coalesce(column_default, ''), "
        "table_name FROM information_schema.columns WHERE table_schema = current_schema() "
        "AND lower(table_name) = lower(?) ORDER BY ordinal_position"));
    q.addBindValue(table);
    if (!q.exec())
        throw AppError::engine(serverMessage(q.lastError()));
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
    if (info.columns.isEmpty())
        return info;
    info.exists = true;
    QSqlQuery key(database());
    key.prepare(QStringLiteral(
        "SELECT a.attname FROM pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid "
        "AND a.attnum = ANY(i.indkey) WHERE i.indrelid = to_regclass(quote_ident(?)) AND i.indisprimary "
        "ORDER BY array_position(i.indkey::int2[], a.attnum)"));
    key.addBindValue(actualName);
    if (!key.exec())
        throw AppError::engine(serverMessage(key.lastError()));
    while (key.next())
        info.primaryKey << key.value(0).toString();
    if (info.primaryKey.size() == 1) {
        const Schema::Column* c = info.find(info.primaryKey.first());
        if (c && (c->type == FieldType::Integer || c->type == FieldType::AutoInc || c->type == FieldType::LargeInt
                  || c->type == FieldType::SmallInt)) {
            info.rowidAlias = c->name;
            info.identity = Schema::quoteIdentifier(c->name);
        }
    }
    return info;
}

QStringList PostgresEngine::createStatements() const
{
    const QString key = QStringLiteral("%1 bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY").arg(QLatin1String(keyColumn));
    QStringList statements = {
        QStringLiteral("CREATE TABLE il (plaka integer, il_adi varchar(15), bolge varchar(30), "
                       "nufus_genel integer, nufus_merkez integer, toplam_nufus integer, aciklama text, "
                       "rakim integer, tel_kod integer, %1)").arg(key),
        QStringLiteral("CREATE UNIQUE INDEX il_plaka ON il (plaka)"),
        QStringLiteral("CREATE TABLE ilce (plaka integer, ilce_nufus_merkez integer, ilce_nufus_genel integer, "
                       "ilce_adi varchar(25), ile_uzaklik integer, aciklama text, "
                       "sira integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY)"),
        QStringLiteral("CREATE INDEX ilce_plaka ON ilce (plaka)"),
        QStringLiteral("CREATE TABLE ilce_bucak (bucak_adi varchar(25), ilceye_uzaklik integer, "
                       "ile_uzaklik integer, sira integer, %1)").arg(key),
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
            "$body$").arg(QLatin1String(changeChannel)),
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
        QSqlQuery q(database());
        q.prepare(QStringLiteral("SELECT setval(pg_get_serial_sequence(?, ?), coalesce(max(%1), 0) + 1, false) FROM %2")
                      .arg(Schema::quoteIdentifier(c.name), Schema::quoteIdentifier(info.name)));
        q.addBindValue(info.name);
        q.addBindValue(c.name);
        if (!q.exec())
            throw AppError::engine(serverMessage(q.lastError()));
    }
}

QString PostgresEngine::insertReturning(const QString& identity) const
{
    return identity.isEmpty() ? QString() : QStringLiteral(" RETURNING ") + identity;
}

QVariant PostgresEngine::insertedIdentity(QSqlQuery& insert) const
{
    return insert.next() ? insert.value(0) : QVariant();
}
