#include "Connection.h"

#include "AppError.h"
#include "PasswordVerifier.h"
#include "Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QVariant>

#include <unistd.h>

namespace {
int connectionCounter = 0;
}

Connection::Connection(QObject* parent)
    : QObject(parent), m_password(Settings::databasePassword()),
      m_connectionName(QStringLiteral("velora-%1").arg(++connectionCounter))
{
    setObjectName(QStringLiteral("ADOConnection1"));
}

Connection::~Connection()
{
    close();
}

QString Connection::connectionString() const
{
    return QStringLiteral("Provider=QSQLITE;Data Source=%1;Persist Security Info=False").arg(m_fileName);
}

QSqlDatabase Connection::database() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

QString Connection::engineMessage(const QSqlError& error)
{
    const QString text = error.databaseText().trimmed();
    return text.isEmpty() ? error.text().trimmed() : text;
}

bool Connection::openDatabase(const QString& name, const QString& options, QString* error)
{
    QSqlDatabase db = QSqlDatabase::contains(m_connectionName)
        ? QSqlDatabase::database(m_connectionName, false)
        : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    db.close();
    db.setDatabaseName(name);
    db.setConnectOptions(options);
    if (!db.open()) {
        *error = engineMessage(db.lastError());
        return false;
    }
    return probe(error);
}

bool Connection::probe(QString* error) const
{
    QSqlQuery q(database());
    if (q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) && q.next())
        return true;
    *error = engineMessage(q.lastError());
    return false;
}

void Connection::open()
{
    if (m_open)
        return;
    m_path = QDir::current().absoluteFilePath(m_fileName);
    const QFileInfo info(m_path);
    if (!info.exists() || info.isDir())
        throw AppError::engine(QStringLiteral("Could not find file '%1'.").arg(m_path));

    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError::engine(QStringLiteral("Cannot open the file '%1': %2").arg(m_path, file.errorString()));
    const QByteArray header = file.read(16);
    file.close();
    if (header != QByteArray("SQLite format 3\0", 16))
        throw AppError::engine(QStringLiteral("Unrecognized database format '%1'.").arg(m_path));

    // access() also answers for read-only media and immutable files, which permission bits do not.
    m_readOnly = ::access(QFile::encodeName(m_path).constData(), W_OK) != 0;
    const QString busy = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs);
    QString error;
    bool opened = false;
    if (!m_readOnly)
        opened = openDatabase(m_path, busy, &error);
    if (!opened) {
        // Read-only: the file itself, or a WAL file whose folder takes no journal files.
        const QString firstError = error;
        m_readOnly = true;
        opened = openDatabase(m_path, busy + QStringLiteral(";QSQLITE_OPEN_READONLY"), &error);
        if (!opened) {
            // Without its shared-memory file a WAL file is read as an unchanging file.
            QUrl url = QUrl::fromLocalFile(m_path);
            url.setQuery(QStringLiteral("immutable=1"));
            opened = openDatabase(url.toString(QUrl::FullyEncoded),
                                  busy + QStringLiteral(";QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"), &error);
        }
        if (!opened && !firstError.isEmpty())
            error = firstError;
    }
    if (!opened) {
        database().close();
        throw AppError::engine(QStringLiteral("Cannot open the file '%1': %2").arg(m_path, error));
    }
    try {
        checkPassword();
    } catch (...) {
        database().close();
        throw;
    }
    m_open = true;
}

void Connection::checkPassword() const
{
    QSqlQuery q(database());
    q.prepare(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name=?"));
    q.addBindValue(QString::fromLatin1(verifierTable));
    if (!q.exec() || !q.next())
        throw AppError::engine(engineMessage(q.lastError()));
    if (q.value(0).toInt() == 0)
        return;   // a file without a verifier opens with any password
    QSqlQuery v(database());
    if (!v.exec(QStringLiteral("SELECT salt, iterations, verifier FROM %1").arg(QLatin1String(verifierTable))))
        throw AppError::engine(engineMessage(v.lastError()));
    if (!v.next())
        return;
    PasswordVerifier verifier;
    verifier.salt = v.value(0).toByteArray();
    verifier.iterations = v.value(1).toInt();
    verifier.key = v.value(2).toByteArray();
    if (!verifier.matches(m_password))
        throw AppError::engine(QStringLiteral("Not a valid password."));
}

void Connection::close()
{
    if (QSqlDatabase::contains(m_connectionName)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_connectionName);
    }
    m_open = false;
}
