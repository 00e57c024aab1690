#include "DataFile.h"

#include "AppError.h"
#include "Connection.h"
#include "Field.h"
#include "PasswordVerifier.h"
#include "Schema.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// A short-lived connection of its own, so the tool never shares the program's.
class ScratchConnection {
public:
    explicit ScratchConnection(const QString& path)
        : m_name(QStringLiteral("velora-file-%1").arg(quintptr(this)))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(Connection::busyTimeoutMs));
        if (!db.open())
            throw AppError::engine(Connection::engineMessage(db.lastError()));
    }
    ~ScratchConnection()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

    void exec(QSqlQuery& q) const
    {
        if (!q.exec())
            throw AppError::engine(Connection::engineMessage(q.lastError()));
    }
    void exec(const QString& sql) const
    {
        QSqlQuery q(db());
        if (!q.exec(sql))
            throw AppError::engine(Connection::engineMessage(q.lastError()));
    }

private:
    QString m_name;
};

} // namespace

void DataFile::create(const QString& path, const QString& password, int iterations)
{
    if (QFileInfo::exists(path))
        throw AppError::engine(QStringLiteral("'%1' already exists; it is left as it is.").arg(path));
    {
        ScratchConnection c(path);
        c.exec(QStringLiteral("BEGIN"));
        for (const QString& sql : Schema::createStatements())
            c.exec(sql);
        c.exec(QStringLiteral("CREATE TABLE %1 (salt BLOB, iterations INTEGER, verifier BLOB)")
                   .arg(QLatin1String(Connection::verifierTable)));
        const PasswordVerifier v = PasswordVerifier::create(
            password, iterations > 0 ? iterations : PasswordVerifier::defaultIterations);
        QSqlQuery q(c.db());
        q.prepare(QStringLiteral("INSERT INTO %1 VALUES (?, ?, ?)").arg(QLatin1String(Connection::verifierTable)));
        q.addBindValue(v.salt);
        q.addBindValue(v.iterations);
        q.addBindValue(v.key);
        c.exec(q);
        c.exec(QStringLiteral("COMMIT"));
    }
}

QVector<QStringList> DataFile::parseCsv(const QString& text)
{
    QVector<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    bool any = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        if (c == QLatin1Char('"')) {
            quoted = true;
            any = true;
        } else if (c == QLatin1Char(',')) {
            row << field;
            field.clear();
            any = true;
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            if (any || !field.isEmpty()) {
                row << field;
                rows << row;
            }
            row.clear();
            field.clear();
            any = false;
        } else {
            field += c;
            any = true;
        }
    }
    if (any || !field.isEmpty()) {
        row << field;
        rows << row;
    }
    return rows;
}

int DataFile::loadCsv(const QString& path, const QString& table, const QString& csvText)
{
    if (!QFileInfo::exists(path))
        throw AppError::engine(QStringLiteral("Could not find file '%1'.").arg(path));
    const QVector<QStringList> rows = parseCsv(csvText);
    if (rows.isEmpty())
        return 0;
    ScratchConnection c(path);
    const Schema::Table info = Schema::readTable(c.db(), table);
    if (!info.exists)
        throw AppError(QStringLiteral("Table '%1' not found").arg(table));
    const QStringList header = rows.first();
    QVector<bool> integer;
    QStringList columns;
    for (const QString& name : header) {
        const Schema::Column* col = info.find(name.trimmed());
        if (!col)
            throw AppError(QStringLiteral("Field '%1' not found").arg(name.trimmed()));
        columns << Schema::quoteIdentifier(col->name);
        integer << Schema::fits(FieldType::Integer, col->type);
    }
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    c.exec(QStringLiteral("BEGIN"));
    QSqlQuery q(c.db());
    q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(Schema::quoteIdentifier(table), columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    int count = 0;
    for (int r = 1; r < rows.size(); ++r) {
        const QStringList& values = rows[r];
        if (values.size() != columns.size()) {
            c.exec(QStringLiteral("ROLLBACK"));
            throw AppError(QStringLiteral("Line %1 of the %2 rows has %3 values, expected %4")
                               .arg(r + 1).arg(table).arg(values.size()).arg(columns.size()));
        }
        for (int i = 0; i < values.size(); ++i) {
            qint64 n = 0;
            if (values[i].isEmpty())
                q.bindValue(i, QVariant());
            else if (integer[i] && Field::parseInteger(values[i], &n))
                q.bindValue(i, n);
            else
                q.bindValue(i, values[i]);
        }
        try {
            c.exec(q);
        } catch (...) {
            c.exec(QStringLiteral("ROLLBACK"));
            throw;
        }
        ++count;
    }
    c.exec(QStringLiteral("COMMIT"));
    return count;
}
