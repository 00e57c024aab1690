#include "SqliteEngine.h"

#include "Connection.h"
#include "PasswordVerifier.h"
#include "StartupReadAhead.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>
#include <QVariant>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// What one connection sees of its data file while it holds a read lock: which file it is,
// when that file last changed, and its database header. In a rollback journal, which the
// program keeps its files in, every commit writes the header's change counter; a file kept
// with a WAL journal commits apart from its header, and nothing is known of it here.
struct FileState {
    bool known = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;   // the inode's change: moves with every write, whatever wrote
    QByteArray header;

    bool operator==(const FileState& other) const
    {
        return known && other.known && device == other.device && inode == other.inode && size == other.size
               && modifiedNs == other.modifiedNs && changedNs == other.changedNs && header == other.header;
    }
};

bool statFile(const QString& path, struct stat* info)
{
    return ::stat(QFile::encodeName(path).constData(), info) == 0 && S_ISREG(info->st_mode);
}

qint64 nanoseconds(const struct timespec& t)
{
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

sqlite3* sqliteHandle(const QSqlDatabase& db)
{
    const QVariant handle = db.driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

// The state of the file that `db` has open at `path`, read through the connection's own file
// descriptor: another descriptor of this process closed on the file would drop every read
// lock the process holds on it. Not known when the path no longer leads to that file.
FileState fileState(const QSqlDatabase& db, const QString& path)
{
    FileState state;
    sqlite3* connection = sqliteHandle(db);
    sqlite3_file* file = nullptr;
    int moved = 1;
    if (!connection || sqlite3_file_control(connection, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file
        || !file->pMethods || sqlite3_file_control(connection, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK
        || moved)
        return state;
    struct stat before {};
    struct stat after {};
    char header[100];
    if (!statFile(path, &before) || file->pMethods->xRead(file, header, int(sizeof header), 0) != SQLITE_OK
        || !statFile(path, &after))
        return state;
    state.device = quint64(before.st_dev);
    state.inode = quint64(before.st_ino);
    state.size = qint64(before.st_size);
    state.modifiedNs = nanoseconds(before.st_mtim);
    state.changedNs = nanoseconds(before.st_ctim);
    state.header = QByteArray(header, int(sizeof header));
    // Bytes 18 and 19: the file's write and read versions, 1 for a rollback journal.
    state.known = header[18] == 1 && header[19] == 1 && after.st_dev == before.st_dev && after.st_ino == before.st_ino
                  && after.st_size == before.st_size && nanoseconds(after.st_mtim) == state.modifiedNs
                  && nanoseconds(after.st_ctim) == state.changedNs;
    return state;
}

}   // namespace

// Rows read ahead, with what they were read from; an empty path: nothing was read.
struct SqliteEngine::ReadAhead {
    QString path;
    QString statement;
    Schema::Table table;
    FileState file;
    RowsAhead rows;
};

namespace {

// On `db`, inside its read transaction: the table, the rows and the file's state before and
// after them. False when anything failed or the file moved on meanwhile.
bool readRowsOn(const QSqlDatabase& db, const QString& path, const struct stat& opened, const QString& table,
                const std::function<QString(const Schema::Table&)>& statementFor, SqliteEngine::ReadAhead* read)
{
    read->table = Schema::readTable(db, table);   // its first statement takes the read lock
    if (!read->table.exists)
        return false;
    read->file = fileState(db, path);
    if (!read->file.known || read->file.device != quint64(opened.st_dev) || read->file.inode != quint64(opened.st_ino))
        return false;
    read->statement = statementFor(read->table);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(read->statement) || !q.exec())
        return false;
    read->rows.columns = q.record();
    const int count = read->rows.columns.count();
    while (q.next()) {
        QVector<QVariant> values(count);
        for (int c = 0; c < count; ++c)
            values[c] = q.value(c);
        read->rows.rows.append(std::move(values));
    }
    if (q.lastError().isValid())
        return false;
    q.finish();
    return fileState(db, path) == read->file;
}

// Runs `read(db, identity)` on a worker's read-only connection `name` to the file at `path`,
// one that waits for no lock, opened and removed on the worker's thread; `identity` is the
// file's as it was when the connection opened. Nothing is run when there is no such file.
template <typename Read>
void onReadOnlyConnection(const QString& name, const QString& path, const Read& read)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=0"));
        struct stat identity {};
        if (statFile(path, &identity) && db.open())
            read(db, identity);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// The rows worker's whole read. Nothing leaves it but what was read: a failure of any kind
// reads nothing.
SqliteEngine::ReadAhead readAheadOnWorker(const QString& path, const QString& table,
                                          const std::function<QString(const Schema::Table&)>& statementFor)
{
    SqliteEngine::ReadAhead read;
    bool complete = false;
    try {
        const QString name = QStringLiteral("velora-rows-ahead");
        onReadOnlyConnection(name, path, [&](QSqlDatabase& db, const struct stat& opened) {
            if (!db.transaction())
                return;
            try {
                complete = readRowsOn(db, path, opened, table, statementFor, &read);
            } catch (...) {
                complete = false;
            }
            db.rollback();
        });
    } catch (...) {
        complete = false;
    }
    if (!complete)
        return SqliteEngine::ReadAhead();
    read.path = path;
    return read;
}

// SQLite's "busy" and "locked": another program holds the file.
bool isBusy(const QSqlError& error)
{
    const int code = error.nativeErrorCode().toInt();
    return (code & 0xff) == 5 || (code & 0xff) == 6;
}

// Why nothing can be written at `path`, in the user's terms; empty when it can be. A
// rollback journal is made beside the file at every change, so its folder must take files too.
QString writeBlocker(const QString& path)
{
    const QByteArray file = QFile::encodeName(path);
    // access() also answers for read-only media and immutable files, which permission bits do not.
    if (::access(file.constData(), W_OK) != 0) {
        switch (errno) {
        case EROFS: return QStringLiteral("it is on a read-only medium");
        case EACCES: return QStringLiteral("there is no permission to write it");
        case EPERM: return QStringLiteral("it is marked unchangeable");
        default: return QString::fromLocal8Bit(std::strerror(errno));
        }
    }
    const QString folder = QFileInfo(path).absolutePath();
    if (::access(QFile::encodeName(folder).constData(), W_OK) != 0)
        return QStringLiteral("its folder '%1' takes no new files, and every change needs a journal file there").arg(folder);
    return QString();
}

}   // namespace

SqliteEngine::SqliteEngine(const QString& fileName, const QString& password, const QString& connectionName)
    : Engine(connectionName), m_fileName(fileName), m_password(password),
      m_path(QDir::current().absoluteFilePath(fileName))
{
}

SqliteEngine::~SqliteEngine() = default;

bool SqliteEngine::openDatabase(const QString& name, const QString& options, QString* error, bool* busy)
{
    QSqlDatabase db = connection(QStringLiteral("QSQLITE"));
    db.close();
    db.setDatabaseName(name);
    db.setConnectOptions(options);
    if (!db.open()) {
        *error = Connection::engineMessage(db.lastError());
        if (busy)
            *busy = isBusy(db.lastError());
        return false;
    }
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) && q.next())
        return true;
    *error = Connection::engineMessage(q.lastError());
    if (busy)
        *busy = isBusy(q.lastError());
    return false;
}

void SqliteEngine::open()
{
    // Rows being read ahead are read before anything here opens the file: the header check
    // below closes a descriptor of its own, which would drop the worker's read lock (see
    // fileState). They are kept only once the password check has passed.
    std::shared_ptr<ReadAhead> ahead = readAhead() ? readAhead()->takeRows() : nullptr;
    m_rowsAhead.reset();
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

    struct stat identity {};
    if (::stat(QFile::encodeName(m_path).constData(), &identity) != 0)
        throw AppError::engine(QStringLiteral("Could not find file '%1'.").arg(m_path));
    m_device = quint64(identity.st_dev);
    m_inode = quint64(identity.st_ino);

    const QString busyWait = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(Connection::busyTimeoutMs);
    m_readOnlyReason = writeBlocker(m_path);
    m_readOnly = !m_readOnlyReason.isEmpty();
    if (!m_readOnly) {
        QString error;
        bool busy = false;
        if (openDatabase(m_path, busyWait, &error, &busy)) {
            useRollbackJournal();
        } else if (busy) {
            // Held by another program past the busy wait: its data cannot be read as it is.
            database().close();
            throw AppError::engine(error);
        } else {
            m_readOnly = true;
            m_readOnlyReason = QStringLiteral("it could not be opened for writing (%1)").arg(error);
        }
    }
    if (m_readOnly)
        openReadOnly(busyWait);
    try {
        checkPassword();
    } catch (...) {
        database().close();
        throw;
    }
    opened();
    if (ahead && ahead->path == m_path)
        m_rowsAhead = std::move(ahead);
}

void SqliteEngine::openReadOnly(const QString& options)
{
    QString error;
    bool busy = false;
    if (openDatabase(m_path, options + QStringLiteral(";QSQLITE_OPEN_READONLY"), &error, &busy))
        return;
    if (!busy) {
        // A file kept with a WAL journal, in a folder that cannot take its shared-memory index:
        // it can be read as an unchanging file, but only when no committed change waits in its
        // WAL file (which that way would be passed over, showing older data than the file holds).
        const QFileInfo wal(m_path + QStringLiteral("-wal"));
        if (wal.exists() && wal.size() > 0) {
            database().close();
            throw AppError::engine(
                QStringLiteral("The data file '%1' has changes in '%2' that cannot be read in a folder that "
                               "takes no files. Open it once where its folder can be written.")
                    .arg(m_path, wal.fileName()));
        }
        QUrl url = QUrl::fromLocalFile(m_path);
        url.setQuery(QStringLiteral("immutable=1"));
        QString immutableError;
        if (openDatabase(url.toString(QUrl::FullyEncoded),
                         options + QStringLiteral(";QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"), &immutableError))
            return;
    }
    database().close();
    if (busy)
        throw AppError::engine(error);
    throw AppError::engine(QStringLiteral("Cannot open the file '%1': %2").arg(m_path, error));
}

// Files are kept with a rollback journal, which exists only while a change is written. A
// WAL journal would keep journal files beside the file between changes, and those follow the
// file's name, not the file: a file replaced under the running program would take them over.
// A file that came with a WAL journal is switched over unless others have it open that way.
void SqliteEngine::useRollbackJournal()
{
    QSqlQuery q(database());
    if (q.exec(QStringLiteral("PRAGMA journal_mode")) && q.next()
        && q.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0)
        QSqlQuery(database()).exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
}

QString SqliteEngine::readOnlyMessage() const
{
    return QStringLiteral("The data file '%1' is open read-only: %2. Nothing can be changed.").arg(m_path, m_readOnlyReason);
}

void SqliteEngine::ensureUsable()
{
    struct stat now {};
    if (::stat(QFile::encodeName(m_path).constData(), &now) != 0)
        throw AppError::engine(
            QStringLiteral("The data file '%1' has been deleted or moved since the program opened it. "
                           "Nothing was read or written; put the file back and restart the program.")
                .arg(m_path));
    if (quint64(now.st_dev) != m_device || quint64(now.st_ino) != m_inode)
        throw AppError::engine(QStringLiteral("The data file '%1' has been replaced by another file since the program "
                                              "opened it. Nothing was read or written; restart the program to open "
                                              "the new file.")
                                   .arg(m_path));
}

void SqliteEngine::checkIntegrity() const
{
    QSqlQuery q(database());
    if (!q.exec(QStringLiteral("PRAGMA integrity_check")))
        throw AppError::engine(Connection::engineMessage(q.lastError()));
    QStringList findings;
    while (q.next())
        findings << q.value(0).toString();
    if (findings != QStringList{QStringLiteral("ok")})
        throw AppError::engine(findings.join(QLatin1Char('\n')));
}

void SqliteEngine::checkPassword() const
{
    QSqlQuery q(database());
    q.prepare(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name=?"));
    q.addBindValue(QString::fromLatin1(Connection::verifierTable));
    if (!q.exec() || !q.next())
        throw AppError::engine(Connection::engineMessage(q.lastError()));
    if (q.value(0).toInt() == 0)
        return;   // a file without a verifier opens with any password
    QSqlQuery v(database());
    if (!v.exec(QStringLiteral("SELECT salt, iterations, verifier FROM %1").arg(QLatin1String(Connection::verifierTable))))
        throw AppError::engine(Connection::engineMessage(v.lastError()));
    if (!v.next())
        return;
    PasswordVerifier verifier;
    verifier.salt = v.value(0).toByteArray();
    verifier.iterations = v.value(1).toInt();
    if (!PasswordVerifier::acceptsIterations(verifier.iterations))
        throw AppError::engine(QStringLiteral("The password check of '%1' claims %2 iterations, outside what Velora "
                                              "writes (%3 to %4); the file is not opened.")
                                   .arg(m_path)
                                   .arg(v.value(1).toString())
                                   .arg(PasswordVerifier::minIterations)
                                   .arg(PasswordVerifier::maxIterations));
    verifier.key = v.value(2).toByteArray();
    const QByteArray derivedAhead = readAhead() ? readAhead()->takeKey(m_password, verifier.salt, verifier.iterations,
                                                                       verifier.key.size())
                                                : QByteArray();
    if (!verifier.matches(m_password, derivedAhead))
        throw AppError::engine(QStringLiteral("Not a valid password."));
}

PasswordVerifier SqliteEngine::readPasswordCheck(const QString& path)
{
    PasswordVerifier stored;
    const QString name = QStringLiteral("velora-password-ahead");
    onReadOnlyConnection(name, path, [&](QSqlDatabase& db, const struct stat&) {
        QSqlQuery v(db);
        if (v.exec(
                QStringLiteral("SELECT salt, iterations, verifier FROM %1").arg(QLatin1String(Connection::verifierTable)))
            && v.next())
            stored = {v.value(0).toByteArray(), v.value(1).toInt(), v.value(2).toByteArray()};
    });
    return stored;
}

std::shared_ptr<SqliteEngine::ReadAhead>
SqliteEngine::readRowsAhead(const QString& path, const QString& table,
                            const std::function<QString(const Schema::Table&)>& statementFor)
{
    ReadAhead read = readAheadOnWorker(path, table, statementFor);
    if (read.path.isEmpty())
        return nullptr;
    return std::make_shared<ReadAhead>(std::move(read));
}

std::optional<RowsAhead> SqliteEngine::takeRowsAhead(const QString& statement, const Schema::Table& table)
{
    const std::shared_ptr<ReadAhead> ahead = std::move(m_rowsAhead);
    if (!ahead || ahead->statement != statement || ahead->table != table || ahead->file.device != m_device
        || ahead->file.inode != m_inode)
        return std::nullopt;
    // The file as this connection sees it now, under a read lock of its own: the same header
    // (no commit since the rows were read) and the same last change (nothing else wrote it).
    QSqlDatabase db = database();
    if (!db.transaction())
        return std::nullopt;
    bool same = false;
    {
        QSqlQuery lock(db);
        same = lock.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) && lock.next()
               && fileState(db, m_path) == ahead->file;
    }
    db.rollback();
    if (!same)
        return std::nullopt;
    return std::move(ahead->rows);
}

void SqliteEngine::openForTools(bool creating)
{
    m_path = QDir::current().absoluteFilePath(m_fileName);
    if (!creating && !QFileInfo::exists(m_path))
        throw AppError::engine(QStringLiteral("Could not find file '%1'.").arg(m_path));
    QSqlDatabase db = connection(QStringLiteral("QSQLITE"));
    db.setDatabaseName(m_path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(Connection::busyTimeoutMs));
    if (!db.open())
        throw AppError::engine(Connection::engineMessage(db.lastError()));
    opened();
}

AppError SqliteEngine::failure(const QSqlError& error)
{
    return AppError::engine(Connection::engineMessage(error));
}

Schema::Table SqliteEngine::readTable(const QString& table) const
{
    return Schema::readTable(database(), table);
}

QStringList SqliteEngine::createStatements() const
{
    return Schema::createStatements();
}
