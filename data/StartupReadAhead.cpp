#include "StartupReadAhead.h"

#include "DataModule.h"
#include "Engine.h"
#include "PasswordVerifier.h"
#include "RowReader.h"
#include "Settings.h"

#include <QDir>

#include <system_error>

StartupReadAhead::StartupReadAhead(const QString& database)
    : m_path(Engine::isServerAddress(database) ? QString() : QDir::current().absoluteFilePath(database))
{
}

// Not left running past the open it was read for (or a start-up that failed before opening).
StartupReadAhead::~StartupReadAhead()
{
    wait();
}

void StartupReadAhead::start()
{
    checkPassword();
    readRows(DataModule::provinces());
}

void StartupReadAhead::checkPassword()
{
    if (m_path.isEmpty())
        return;
    if (m_key.valid())
        m_key.wait();   // one at a time: the reader's connection has one name
    m_key = std::async(std::launch::async, [path = m_path, password = Settings::databasePassword()] {
        const PasswordVerifier stored = SqliteEngine::readPasswordCheck(path);
        DerivedKey ahead;
        if (!PasswordVerifier::acceptsIterations(stored.iterations) || stored.key.isEmpty())
            return ahead;
        ahead.password = password;
        ahead.salt = stored.salt;
        ahead.iterations = stored.iterations;
        ahead.key = PasswordVerifier::derive(password, stored.salt, stored.iterations, int(stored.key.size()));
        return ahead;
    });
}

void StartupReadAhead::readRows(const RecordSet::Query& query)
{
    if (m_path.isEmpty() || !query.filterColumn.isEmpty())
        return;   // a server's rows are read as always; a parameter comes from a master row not read yet
    if (m_rows.valid())
        m_rows.wait();   // one at a time: the reader's connection has one name
    try {
        m_rows = std::async(std::launch::async, [path = m_path, query] {
            return SqliteEngine::readRowsAhead(path, query.table, [&query](const Schema::Table& table) {
                return RowReader::selectStatement(query, table);
            });
        });
    } catch (const std::system_error&) {
        // No thread to be had: the rows are read as always.
    }
}

void StartupReadAhead::wait()
{
    if (m_key.valid())
        m_key.wait();
    if (m_rows.valid())
        m_rows.wait();
}

QByteArray StartupReadAhead::takeKey(const QString& password, const QByteArray& salt, int iterations, qsizetype keyLength)
{
    if (!m_key.valid())
        return QByteArray();
    const DerivedKey ahead = m_key.get();
    if (ahead.key.size() != keyLength || ahead.iterations != iterations || ahead.salt != salt
        || ahead.password != password)
        return QByteArray();
    return ahead.key;
}

std::shared_ptr<SqliteEngine::ReadAhead> StartupReadAhead::takeRows()
{
    if (!m_rows.valid())
        return nullptr;
    return m_rows.get();
}
