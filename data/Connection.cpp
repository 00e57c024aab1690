#include "Connection.h"

#include "Engine.h"
#include "PostgresEngine.h"
#include "Settings.h"

#include <QSqlError>

namespace {
// Gives each object its own name in Qt's connection registry (velora-1, velora-2), which
// database() looks up.
int connectionCounter = 0;
}

Connection::Connection(QObject* parent)
    : QObject(parent), m_database(Settings::database()), m_password(Settings::databasePassword()),
      m_connectionName(QStringLiteral("velora-%1").arg(++connectionCounter))
{
    setObjectName(QStringLiteral("ADOConnection1"));
}

Connection::~Connection()
{
    close();
}

bool Connection::isServer() const
{
    return Engine::isServerAddress(m_database);
}

QString Connection::connectionString() const
{
    // An open engine reports its own driver and location; otherwise the setting is shown, with a
    // server's password taken out.
    if (m_engine)
        return QStringLiteral("Provider=%1;Data Source=%2;Persist Security Info=False")
            .arg(m_engine->database().driverName(), m_engine->location());
    return QStringLiteral("Provider=%1;Data Source=%2;Persist Security Info=False")
        .arg(isServer() ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"),
             isServer() ? PostgresEngine::withoutPassword(m_database) : m_database);
}

QSqlDatabase Connection::database() const
{
    // With false, Qt hands back a closed connection as it is instead of opening it here.
    return QSqlDatabase::database(m_connectionName, false);
}

QString Connection::engineMessage(const QSqlError& error)
{
    const QString text = error.databaseText().trimmed();
    return text.isEmpty() ? error.text().trimmed() : text;
}

void Connection::open(StartupReadAhead* readAhead)
{
    if (m_open)
        return;
    m_engine = Engine::forDatabase(m_database, m_password, m_connectionName);
    connect(m_engine.get(), &Engine::notification, this, &Connection::engineNotification);
    connect(m_engine.get(), &Engine::serverWait, this, &Connection::serverWait);
    m_engine->setReadAhead(readAhead);
    try {
        m_engine->open();
    } catch (...) {
        m_engine.reset();
        throw;
    }
    m_engine->setReadAhead(nullptr);
    m_readOnlyNoticed = false;
    m_tookRowsAhead = false;
    m_open = true;
}

std::optional<RowsAhead> Connection::takeRowsAhead(const QString& statement, const Schema::Table& table)
{
    if (!m_engine)
        return std::nullopt;
    std::optional<RowsAhead> rows = m_engine->takeRowsAhead(statement, table);
    // One successful take keeps this true until the next open(), even if later statements find
    // nothing.
    m_tookRowsAhead = m_tookRowsAhead || rows.has_value();
    return rows;
}

void Connection::close()
{
    m_engine.reset();
    m_open = false;
}

bool Connection::isReadOnly() const
{
    return m_engine && m_engine->isReadOnly();
}

QString Connection::readOnlyReason() const
{
    return m_engine ? m_engine->readOnlyReason() : QString();
}

void Connection::noticeReadOnly()
{
    if (!isReadOnly() || m_readOnlyNoticed)
        return;
    // Set before the throw, so that the user's next attempt passes through here without an error.
    m_readOnlyNoticed = true;
    throw AppError::engine(m_engine->readOnlyMessage());
}

void Connection::ensureUsable()
{
    if (!m_engine)
        throw AppError(QStringLiteral("Connection is not open"));
    m_engine->ensureUsable();
}

AppError Connection::failure(const QSqlError& error) const
{
    return m_engine ? m_engine->failure(error) : AppError::engine(engineMessage(error));
}

int Connection::generation() const
{
    return m_engine ? m_engine->generation() : 0;
}

void Connection::checkIntegrity() const
{
    if (m_engine)
        m_engine->checkIntegrity();
}

QString Connection::path() const
{
    return m_engine ? m_engine->location() : QString();
}

Schema::Table Connection::readTable(const QString& table) const
{
    if (!m_engine)
        throw AppError(QStringLiteral("Connection is not open"));
    return m_engine->readTable(table);
}
