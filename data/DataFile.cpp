/*
 * Makes, fills, copies, updates and exports the three tables of provinces, districts and
 * sub-districts, in a data file or on a server. Each operation opens a connection of its own
 * through ScratchConnection, and Engine picks the database kind from the path or address. Writers
 * wrap their statements in BEGIN and COMMIT sent as SQL text, and when a step between them throws
 * they roll back and pass the error on. Comparing rows with a table is left to TableUpdate and
 * spreadsheets to TableExport.
 */
#include "DataFile.h"

#include "AppError.h"
#include "Connection.h"
#include "DataModule.h"
#include "Engine.h"
#include "Field.h"
#include "PasswordVerifier.h"
#include "PostgresEngine.h"
#include "Schema.h"
#include "TableExport.h"
#include "TableUpdate.h"
#include "UpdateFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// Makes each connection name different. Engine::connection() hands back an existing connection
// when the name is known, so the two that copy() keeps open together would otherwise be one.
int scratchCounter = 0;

// A short-lived connection of its own, so the tool never shares the program's.
class ScratchConnection {
public:
    // A constructed object is always open. If openForTools() throws, m_engine is already a
    // finished member, so it is destroyed and its destructor closes and removes the connection.
    ScratchConnection(const QString& database, bool creating, const QString& password = QString())
        : m_engine(Engine::forDatabase(database, password, QStringLiteral("velora-tool-%1").arg(++scratchCounter)))
    {
        m_engine->openForTools(creating);
    }
    QSqlDatabase db() const { return m_engine->database(); }
    Engine& engine() const { return *m_engine; }

    void exec(QSqlQuery& q) const
    {
        if (!q.exec())
            throw m_engine->failure(q.lastError());
    }
    void exec(const QString& sql) const
    {
        QSqlQuery q(db());
        if (!q.exec(sql))
            throw m_engine->failure(q.lastError());
    }
    // Ignores a failure of its own: it runs inside catch blocks, where the first error is the one
    // to pass on.
    void rollback() const { QSqlQuery(db()).exec(QStringLiteral("ROLLBACK")); }

private:
    std::unique_ptr<Engine> m_engine;
};

// The tables, their indexes and, in a data file, the password verifier; inside the caller's transaction.
void createSchema(const ScratchConnection& c, bool file, const QString& password, int iterations)
{
    for (const QString& sql : c.engine().createStatements())
        c.exec(sql);
    // A server has its own logins, so only a data file gets a verifier table.
    if (!file)
        return;
    c.exec(QStringLiteral("CREATE TABLE %1 (salt BLOB, iterations INTEGER, verifier BLOB)")
               .arg(QLatin1String(Connection::verifierTable)));
    // Zero or less means the default cost; copy() passes 0 for that.
    const PasswordVerifier v = PasswordVerifier::create(password, iterations > 0 ? iterations
                                                                                 : PasswordVerifier::defaultIterations);
    QSqlQuery q(c.db());
    q.prepare(QStringLiteral("INSERT INTO %1 VALUES (?, ?, ?)").arg(QLatin1String(Connection::verifierTable)));
    q.addBindValue(v.salt);
    q.addBindValue(v.iterations);
    q.addBindValue(v.key);
    c.exec(q);
}

// Masters before details. copy() works in this order, and CopyResult::rows gets its counts in the
// same order.
const QStringList tableNames = {QStringLiteral("il"), QStringLiteral("ilce"), QStringLiteral("ilce_bucak")};

}   // namespace

void DataFile::create(const QString& path, const QString& password, int iterations)
{
    const bool file = !Engine::isServerAddress(path);
    // Asked before the connection is made, because opening with `creating` would itself make the
    // file.
    if (file && QFileInfo::exists(path))
        throw AppError::engine(QStringLiteral("'%1' already exists; it is left as it is.").arg(path));
    ScratchConnection c(path, true);
    // A server can only be asked once connected. One of the three tables is enough to refuse.
    if (!file && c.engine().hasTables())
        throw AppError::engine(
            QStringLiteral("'%1' already holds Velora's tables; they are left as they are.").arg(c.engine().location()));
    c.exec(QStringLiteral("BEGIN"));
    try {
        createSchema(c, file, password, iterations);
    } catch (...) {
        c.rollback();
        throw;
    }
    c.exec(QStringLiteral("COMMIT"));
}

DataFile::CopyResult DataFile::copy(const QString& from, const QString& to, const QString& password)
{
    const bool fileTarget = !Engine::isServerAddress(to);
    ScratchConnection source(from, false, password);
    // Must be known before the target is opened, which creates a missing file. The source is
    // opened earlier still, so a source that cannot be opened leaves no new file behind.
    const bool newFile = fileTarget && !QFileInfo::exists(to);
    CopyResult result;
    try {
        // Declared inside the try block so that it is destroyed, and its connection closed, before
        // the handler below removes the file.
        ScratchConnection target(to, true, password);
        // Collects every table that has rows, so that one message names them all, for example "il:
        // 81 rows, ilce: 900 rows". A missing table counts as empty.
        QStringList held;
        for (const QString& table : tableNames) {
            if (!target.engine().readTable(table).exists)
                continue;
            QSqlQuery count(target.db());
            if (!count.exec(QStringLiteral("SELECT count(*) FROM %1").arg(Schema::quoteIdentifier(table)))
                || !count.next())
                throw target.engine().failure(count.lastError());
            if (count.value(0).toLongLong() > 0)
                held << QStringLiteral("%1: %2 rows").arg(table, count.value(0).toString());
        }
        if (!held.isEmpty())
            throw AppError(QStringLiteral("'%1' already holds rows (%2); rows are copied only into empty data.")
                               .arg(target.engine().location(), held.join(QStringLiteral(", "))));
        // hasTables() is true when even one table is there. Nothing is made then, and a table
        // still missing stops the copy at the check in the loop.
        const bool makeTables = !target.engine().hasTables();
        target.exec(QStringLiteral("BEGIN"));
        try {
            if (makeTables)
                createSchema(target, fileTarget, password, 0);
            for (const QString& table : tableNames) {
                const Schema::Table in = source.engine().readTable(table);
                if (!in.exists)
                    throw AppError(QStringLiteral("Table '%1' not found in '%2'").arg(table, source.engine().location()));
                const Schema::Table out = target.engine().readTable(table);
                if (!out.exists)
                    throw AppError(QStringLiteral("Table '%1' not found in '%2'").arg(table, target.engine().location()));
                // Only columns known to both sides are copied, and PostgresEngine's own key column
                // is left out whichever side has it. The SELECT and the INSERT use this one list,
                // so position i means the same column in both.
                QStringList columns;
                for (const Schema::Column& col : in.columns)
                    if (out.find(col.name)
                        && col.name.compare(QLatin1String(PostgresEngine::keyColumn), Qt::CaseInsensitive) != 0)
                        columns << Schema::quoteIdentifier(col.name);
                QSqlQuery read(source.db());
                read.setForwardOnly(true);
                if (!read.exec(QStringLiteral("SELECT %1 FROM %2")
                                   .arg(columns.join(QLatin1Char(',')), Schema::quoteIdentifier(table))))
                    throw source.engine().failure(read.lastError());
                QSqlQuery write(target.db());
                if (!write.prepare(
                        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(Schema::quoteIdentifier(table), columns.join(QLatin1Char(',')),
                                 QStringList(QVector<QString>(columns.size(), QStringLiteral("?"))).join(QLatin1Char(',')))))
                    throw target.engine().failure(write.lastError());
                int rows = 0;
                while (read.next()) {
                    for (int i = 0; i < columns.size(); ++i)
                        write.bindValue(i, read.value(i));
                    target.exec(write);
                    ++rows;
                }
                // Auto-numbers were copied as they stood, so the target's numbering has to move
                // past them. Done before COMMIT, so a failure here also undoes the rows.
                target.engine().rowsLoaded(table);
                result.rows << rows;
            }
        } catch (...) {
            target.rollback();
            throw;
        }
        target.exec(QStringLiteral("COMMIT"));
    } catch (...) {
        // Only a file made by this call is removed; a file that was there before stays.
        if (newFile)
            QFile::remove(to);
        throw;
    }
    return result;
}

QVector<QStringList> DataFile::parseCsv(const QString& text)
{
    QVector<QStringList> rows;
    for (CsvRow& row : parseCsvLines(text))
        rows << std::move(row.values);
    return rows;
}

QVector<DataFile::CsvRow> DataFile::parseCsvLines(const QString& text)
{
    QVector<CsvRow> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    // Tells a blank line, which gives no row, from one with empty fields: "" gives one empty field
    // and a lone comma gives two.
    bool any = false;
    int line = 1;
    int rowLine = 1;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!any && field.isEmpty() && row.isEmpty())
            rowLine = line;
        if (quoted) {
            // CR followed by LF is counted at the LF, so the pair adds one line. Both characters
            // stay in the field.
            if (c == QLatin1Char('\n')
                || (c == QLatin1Char('\r') && (i + 1 >= text.size() || text[i + 1] != QLatin1Char('\n'))))
                ++line;   // a line break inside a quoted field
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
        // Quotes may open in the middle of a field too: ab"c,d" gives abc,d.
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
            ++line;
            if (any || !field.isEmpty()) {
                row << field;
                rows << CsvRow{rowLine, row};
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
        rows << CsvRow{rowLine, row};
    }
    return rows;
}

int DataFile::loadCsv(const QString& path, const QString& table, const QString& csvText)
{
    const QVector<QStringList> rows = parseCsv(csvText);
    ScratchConnection c(path, false);
    // Checked after opening, so a path that cannot be opened is reported even for empty text.
    if (rows.isEmpty())
        return 0;
    const Schema::Table info = c.engine().readTable(table);
    if (!info.exists)
        throw AppError(info.unreadable.isEmpty() ? QStringLiteral("Table '%1' not found").arg(table) : info.unreadable);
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
                               .arg(r + 1)
                               .arg(table)
                               .arg(values.size())
                               .arg(columns.size()));
        }
        for (int i = 0; i < values.size(); ++i) {
            qint64 n = 0;
            // Empty text is stored as null, in text columns as well. Text in an integer column is
            // bound as a number when it parses, otherwise as it stands.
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
            c.rollback();
            throw;
        }
        ++count;
    }
    try {
        c.engine().rowsLoaded(table);
    } catch (...) {
        c.rollback();
        throw;
    }
    c.exec(QStringLiteral("COMMIT"));
    return count;
}

QStringList DataFile::update(const QString& path, const QString& fileName, const QByteArray& bytes, bool apply)
{
    // The file's name says the table: il.csv, ilce.csv, ilce_bucak.csv.
    const QString table = QFileInfo(fileName).completeBaseName().toLower();
    // Never opened: only its field declarations are used. It must live as long as `fields`, which
    // points into it.
    const DataModule declared;
    const RecordSet* fields = table == QLatin1String("il")           ? declared.Q_il
                              : table == QLatin1String("ilce")       ? declared.Q_ilce
                              : table == QLatin1String("ilce_bucak") ? declared.Q_bucak
                                                                     : nullptr;
    if (!fields)
        throw AppError(
            QStringLiteral("%1: the file's name says the table it changes: il.csv, ilce.csv or ilce_bucak.csv")
                .arg(fileName));
    // Parsed before the connection is opened, so a file refused here never reaches the data.
    const UpdateFile file = UpdateFile::read(QFileInfo(fileName).fileName(), bytes);
    ScratchConnection c(path, false);
    const Schema::Table info = c.engine().readTable(table);
    if (!info.exists)
        throw AppError(info.unreadable.isEmpty() ? QStringLiteral("Table '%1' not found").arg(table) : info.unreadable);
    if (!apply)
        return TableUpdate::report(TableUpdate::plan(c.db(), info, *fields, file), false);
    c.exec(QStringLiteral("BEGIN"));
    try {
        // The plan is made inside the transaction that carries it out, and COMMIT is in the try
        // block so that its failure is rolled back too.
        const TableUpdate::Plan plan = TableUpdate::plan(c.db(), info, *fields, file);
        TableUpdate::apply(c.db(), info, plan);
        c.exec(QStringLiteral("COMMIT"));
        return TableUpdate::report(plan, true);
    } catch (...) {
        c.rollback();
        throw;
    }
}

QVector<ExportSheet> DataFile::exportTables(const QString& path, const QString& out, const QString& csvTable,
                                            const TableExport::PlainText& plainText)
{
    ScratchConnection c(path, false);
    // All sheets are read before anything is saved, so a failed read leaves `out` untouched.
    const QVector<ExportSheet> sheets = TableExport::read(c.db(), plainText);
    TableExport::save(out, sheets, csvTable);
    return sheets;
}

void DataFile::grant(const QString& address, const QString& role, bool readOnly)
{
    if (!Engine::isServerAddress(address))
        throw AppError::engine(QStringLiteral("'%1' is a data file: who may read or change it is up to its file "
                                              "permissions. grant works on a server's roles.")
                                   .arg(address));
    ScratchConnection c(address, false);
    if (!c.engine().hasTables())
        throw AppError::engine(QStringLiteral("'%1' holds none of Velora's tables yet: velora-db create makes them.")
                                   .arg(c.engine().location()));
    // The cast holds because forDatabase() makes a PostgresEngine for every server address, and
    // other paths were refused above.
    static_cast<const PostgresEngine&>(c.engine()).grant(role, readOnly);
}
