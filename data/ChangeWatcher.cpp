#include "ChangeWatcher.h"

#include "Connection.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>

// An SQLite file's change counter, as seen from the program's own connection: it moves when
// another connection commits. Reading it needs a moment's read lock; while another program
// writes, the look fails at once (no busy wait, so the window never waits for it) and the
// next tick tries again.
class ChangeWatcher::SqliteCounter {
public:
    explicit SqliteCounter(const QSqlDatabase& db) : m_db(db), m_version(m_db)
    {
        QSqlQuery wait(m_db);
        if (wait.exec(QStringLiteral("PRAGMA busy_timeout")) && wait.next())
            m_busyTimeout = wait.value(0).toInt();
        m_version.setForwardOnly(true);
        m_version.prepare(QStringLiteral("PRAGMA data_version"));
        m_last = read();
    }

    // True when the counter moved since the last look that succeeded.
    bool moved()
    {
        const qint64 now = read();
        if (now < 0)
            return false;
        const bool moved = m_last >= 0 && now != m_last;
        m_last = now;
        return moved;
    }

private:
    qint64 read()
    {
        // A pragma's setting takes effect when its statement is prepared, so these two are
        // prepared at every look.
        QSqlQuery(m_db).exec(QStringLiteral("PRAGMA busy_timeout = 0"));
        qint64 value = -1;
        if (m_version.exec() && m_version.next())
            value = m_version.value(0).toLongLong();
        m_version.finish();   // the read lock goes at once
        QSqlQuery(m_db).exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(m_busyTimeout));
        return value;
    }

    QSqlDatabase m_db;
    QSqlQuery m_version;
    int m_busyTimeout = Connection::busyTimeoutMs;
    qint64 m_last = -1;
};

ChangeWatcher::ChangeWatcher(Connection* connection, QObject* parent)
    : QObject(parent), m_connection(connection), m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("ChangeWatcher"));
    m_timer->setInterval(checkIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &ChangeWatcher::check);
    // A server names the changed table and row itself.
    connect(m_connection, &Connection::engineNotification, this, &ChangeWatcher::notify);
}

ChangeWatcher::~ChangeWatcher() = default;

void ChangeWatcher::start()
{
    stop();
    if (!m_connection->isOpen())
        return;
    const QSqlDatabase db = m_connection->database();
    if (db.driverName() != QLatin1String("QSQLITE"))
        return;
    m_counter = std::make_unique<SqliteCounter>(db);
    m_timer->start();
}

void ChangeWatcher::stop()
{
    m_timer->stop();
    m_counter.reset();
}

bool ChangeWatcher::isPolling() const
{
    return m_timer->isActive();
}

bool ChangeWatcher::check()
{
    if (!m_counter || !m_connection->isOpen() || !m_counter->moved())
        return false;
    emit changed(QString(), QVariant());
    return true;
}

void ChangeWatcher::notify(const QString& table, const QVariant& key)
{
    emit changed(table, key);
}

void ChangeWatcher::notifyPayload(const QString& payload)
{
    const int colon = int(payload.indexOf(QLatin1Char(':')));
    if (colon < 0) {
        notify(payload.trimmed());
        return;
    }
    const QString key = payload.mid(colon + 1).trimmed();
    notify(payload.left(colon).trimmed(), key.isEmpty() ? QVariant() : QVariant(key));
}
