/*
 * Picks the engine for a database setting and looks after the named Qt connection it works on. The
 * connection is found by name each time rather than kept as a member, so close() can remove it
 * completely.
 */
#include "Engine.h"

#include "PostgresEngine.h"
#include "SqliteEngine.h"

#include <QSqlQuery>

Engine::Engine(const QString& connectionName) : m_connectionName(connectionName) {}

Engine::~Engine()
{
    close();
}

bool Engine::isServerAddress(const QString& database)
{
    // Only the prefix decides: whatever does not start with one of these is taken as a file path.
    return database.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive)
           || database.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

std::unique_ptr<Engine> Engine::forDatabase(const QString& database, const QString& password,
                                            const QString& connectionName)
{
    if (isServerAddress(database))
        return std::make_unique<PostgresEngine>(database, connectionName);
    return std::make_unique<SqliteEngine>(database, password, connectionName);
}

QSqlDatabase Engine::connection(const QString& driver) const
{
    return QSqlDatabase::contains(m_connectionName) ? QSqlDatabase::database(m_connectionName, false)
                                                    : QSqlDatabase::addDatabase(driver, m_connectionName);
}

void Engine::close()
{
    if (QSqlDatabase::contains(m_connectionName)) {
        {
            // The inner block ends this handle's life before removeDatabase(), which Qt requires:
            // no handle to the connection may remain.
            QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_connectionName);
    }
}

bool Engine::hasTables() const
{
    for (const QString& table : {QStringLiteral("il"), QStringLiteral("ilce"), QStringLiteral("ilce_bucak")})
        if (readTable(table).exists)
            return true;
    return false;
}

QVariant Engine::insertedIdentity(QSqlQuery& insert) const
{
    return insert.lastInsertId();
}
