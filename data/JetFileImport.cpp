/*
 * Moves three tables from a Jet file into a new SQLite file as a stream, holding one row at a
 * time. The reader first yields the descriptions of all tables, the schema check turns them into
 * one plan per table, and the target then takes each row through its plan into a single open
 * transaction. Plans, tables and row counts share one index, so the table order must stay the same
 * throughout. Everything is written under a temporary name, and the last step, a rename, makes the
 * result visible. The in-place conversion runs the same import and then swaps file names.
 */
#include "JetFile.h"

#include "AppError.h"
#include "Connection.h"
#include "DataFile.h"
#include "DataModule.h"
#include "Field.h"
#include "RecordSet.h"
#include "jet/TableReader.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <unistd.h>

// Jet::import and Jet::convertInPlace: the schema check and the new data file over the reader.

using Jet::detail::SourceTable;

namespace {

// ---------------------------------------------------------------------------------------
// The schema check: what the program's record sets would refuse, before anything is written.

// The target tables' columns, from the statements that make a data file.
QVector<Schema::Table> targetTables(const QStringList& names)
{
    QVector<Schema::Table> tables;
    // The address of a local makes the name differ between calls that run at the same time, since
    // Qt connection names are global to the process.
    const QString connection = QStringLiteral("velora-jet-schema-%1").arg(quintptr(&tables));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(QStringLiteral(":memory:"));
        if (!db.open())
            throw AppError::engine(Connection::engineMessage(db.lastError()));
        for (const QString& sql : Schema::createStatements()) {
            QSqlQuery q(db);
            if (!q.exec(sql))
                throw AppError::engine(Connection::engineMessage(q.lastError()));
        }
        for (const QString& name : names)
            tables.append(Schema::readTable(db, name));
        db.close();
    }
    // Must come after the block above: Qt keeps a connection in use while any QSqlDatabase or
    // QSqlQuery on it is alive.
    QSqlDatabase::removeDatabase(connection);
    return tables;
}

// Where each target column's value comes from in the source table.
struct TablePlan {
    QString table;
    QStringList columns;
    // Runs parallel to columns: sourceIndex[i] is the place in a source row of the value for
    // columns[i]. With target columns a, b, c and a source ordered c, a, b it holds 1, 2, 0.
    QVector<int> sourceIndex;
};

class SchemaCheck {
public:
    // Refuses, in the record sets' words, a missing table or column or one of another type.
    // The plans in the order of `sources`; checked in the order the program opens its record sets.
    static QVector<TablePlan> plan(const QVector<SourceTable>& sources)
    {
        // The record sets are used here for their table name, fields and error prefix. They are
        // reached through pointers into the model, so it has to outlive the loop below.
        DataModule model;
        const QVector<RecordSet*> sets = {model.Q_il, model.Q_ilce, model.Q_bucak};
        QStringList names;
        for (RecordSet* set : sets)
            names << set->query().table;
        const QVector<Schema::Table> targets = targetTables(names);
        QVector<TablePlan> plans(sources.size());
        for (int t = 0; t < sets.size(); ++t) {
            auto source = std::find_if(sources.begin(), sources.end(),
                                       [&](const SourceTable& s) { return s.name == names[t]; });
            if (source == sources.end())
                throw AppError(sets[t]->errorPrefix() + QStringLiteral("Table '%1' not found").arg(names[t]));
            // Stored at the source's position, not at t, so that import() can pair plans[t] with
            // tables[t] even if the record sets are in another order.
            plans[int(source - sources.begin())] = planTable(*sets[t], targets[t], *source);
        }
        return plans;
    }

private:
    static TablePlan planTable(const RecordSet& set, const Schema::Table& target, const SourceTable& source)
    {
        // Throws every time, so the code after a failed test is never reached, and index below is
        // valid once its test has passed.
        auto fail = [&set](const QString& message) { throw AppError(set.errorPrefix() + message); };
        // A table the file lacks still has an entry in the list, with found unset, so this differs
        // from the search in plan() finding no entry.
        if (!source.found)
            fail(QStringLiteral("Table '%1' not found").arg(set.query().table));
        auto check = [&](const QString& column, FieldType expected) {
            const int index = source.indexOf(column);
            if (index < 0)
                fail(QStringLiteral("Field '%1' not found").arg(column));
            const FieldType actual = source.columns[index].type;
            if (!Schema::fits(expected, actual))
                fail(QStringLiteral("Type mismatch for field '%1', expecting: %2 actual: %3")
                         .arg(column, Schema::typeName(expected), Schema::typeName(actual)));
        };
        // The record set's fields first, as opening it checks them; then the columns it keeps
        // without a field (the district's plaka), which must hold what the target takes.
        for (const Field* f : set.fields())
            check(f->fieldName(), f->dataType());
        TablePlan plan;
        plan.table = target.name;
        for (const Schema::Column& c : target.columns) {
            if (!set.findField(c.name))
                check(c.name, c.type);
            plan.columns << c.name;
            // insert() uses this index without testing for -1, so it relies on the checks above
            // having refused a missing column.
            plan.sourceIndex << source.indexOf(c.name);
        }
        return plan;
    }
};

// ---------------------------------------------------------------------------------------
// The new data file: made under a temporary name beside the target, renamed when complete.

class TargetFile {
public:
    // On success the object holds an open connection with a transaction begun, ready for
    // prepare().
    TargetFile(const QString& target, const QString& password) : m_target(target)
    {
        if (QFileInfo::exists(target))
            throw AppError::engine(QStringLiteral("'%1' already exists; it is left as it is.").arg(target));
        const QFileInfo info(target);
        {
            // Made in the target's own directory so that the final rename stays within one file
            // system. Only the unique name is wanted; the file itself goes when the block ends.
            QTemporaryFile reserve(info.absoluteDir().filePath(QStringLiteral(".%1.import-XXXXXX").arg(info.fileName())));
            if (!reserve.open())
                throw AppError::engine(
                    QStringLiteral("Cannot write into '%1': %2").arg(info.absolutePath(), reserve.errorString()));
            m_temporary = reserve.fileName();
        }
        QFile::remove(m_temporary);
        // A destructor does not run for an object whose constructor threw, so the partial file has
        // to be cleared here.
        try {
            DataFile::create(m_temporary, password);
            m_connection = QStringLiteral("velora-jet-import-%1").arg(quintptr(this));
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
            db.setDatabaseName(m_temporary);
            if (!db.open())
                throw AppError::engine(Connection::engineMessage(db.lastError()));
            // One transaction covers the rows of all tables, which also spares SQLite a commit for
            // each insert.
            exec(QStringLiteral("BEGIN"));
        } catch (...) {
            discard();
            throw;
        }
    }

    // Leaving without a completed commit(), by exception or otherwise, removes the temporary file.
    ~TargetFile()
    {
        if (!m_published)
            discard();
    }
    TargetFile(const TargetFile&) = delete;
    TargetFile& operator=(const TargetFile&) = delete;

    // Call once per table before its first insert(); it replaces the statement of the table
    // before. Two columns give the marks ?,? and values are bound to them by position, never
    // written into the SQL.
    void prepare(const TablePlan& plan)
    {
        QStringList columns;
        QStringList marks;
        for (const QString& c : plan.columns) {
            columns << Schema::quoteIdentifier(c);
            marks << QStringLiteral("?");
        }
        m_insert = QSqlQuery(database());
        if (!m_insert.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(Schema::quoteIdentifier(plan.table), columns.join(QLatin1Char(',')),
                                       marks.join(QLatin1Char(',')))))
            throw AppError::engine(Connection::engineMessage(m_insert.lastError()));
    }

    // The plan must be the one last given to prepare(), as the marks follow its column order.
    void insert(const TablePlan& plan, const QVector<QVariant>& row)
    {
        for (int i = 0; i < plan.sourceIndex.size(); ++i)
            m_insert.bindValue(i, row.at(plan.sourceIndex[i]));
        if (!m_insert.exec())
            throw AppError::engine(Connection::engineMessage(m_insert.lastError()));
    }

    // Reads through the connection that holds the open transaction, so it sees the uncommitted
    // rows. It has to run before commit(), which closes that connection.
    QVector<OrphanRows::Found> orphans() const
    {
        return OrphanRows::find(database(), [](const QString&) { return QStringLiteral("rowid"); });
    }

    void commit()
    {
        // The prepared insert is released before the transaction ends and the connection closes.
        m_insert = QSqlQuery();
        exec(QStringLiteral("COMMIT"));
        closeDatabase();
        // Refuses a file that appeared at the target meanwhile rather than replacing it.
        if (!QFile::rename(m_temporary, m_target))
            throw AppError::engine(QFileInfo::exists(m_target)
                                       ? QStringLiteral("'%1' already exists; it is left as it is.").arg(m_target)
                                       : QStringLiteral("Cannot make '%1'.").arg(m_target));
        // Set only after the rename, so a failure in any step above leaves the temporary file to
        // the destructor.
        m_published = true;
    }

private:
    // Fetched anew for each use, as a stored handle would keep the connection in use when it is
    // removed. The false stops Qt from reopening a closed one.
    QSqlDatabase database() const { return QSqlDatabase::database(m_connection, false); }

    void exec(const QString& sql)
    {
        QSqlQuery q(database());
        if (!q.exec(sql))
            throw AppError::engine(Connection::engineMessage(q.lastError()));
    }

    // May be called twice: the cleared name makes the second call do nothing, as when commit() has
    // closed the database and the rename then fails.
    void closeDatabase()
    {
        if (m_connection.isEmpty())
            return;
        m_insert = QSqlQuery();
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
        m_connection.clear();
    }

    // Closes first, so SQLite has let go of the file before it is deleted. The journal is the
    // rollback file SQLite keeps beside a database during a transaction; removing one that does
    // not exist does no harm.
    void discard()
    {
        closeDatabase();
        QFile::remove(m_temporary);
        QFile::remove(m_temporary + QStringLiteral("-journal"));
    }

    QString m_target;
    QString m_temporary;
    QString m_connection;
    QSqlQuery m_insert;
    bool m_published = false;
};

// The order carries meaning: import() reads the counts by position as provinces, districts and
// sub-districts.
const QStringList importedTables = {QStringLiteral("il"), QStringLiteral("ilce"), QStringLiteral("ilce_bucak")};

[[noreturn]] void stopped()
{
    throw AppError(QStringLiteral("The import was stopped; nothing was written."));
}

}   // namespace

Jet::ImportResult Jet::import(const QString& source, const QString& target, const QString& password, int codePage,
                              const Progress& progress)
{
    QElapsedTimer timer;
    timer.start();
    // Refuses early, before any reading; TargetFile and the final rename test again, since the
    // file may appear in the meantime.
    if (QFileInfo::exists(target))
        throw AppError::engine(QStringLiteral("'%1' already exists; it is left as it is.").arg(target));
    qint64 done = 0;
    qint64 total = 0;
    // Captures the counters by reference, so each call passes their current values; total grows
    // until all tables are described. Without a callback the import cannot be stopped this way.
    auto report = [&] {
        if (progress && !progress(done, total))
            stopped();
    };
    detail::TableReader reader(source, password, codePage, importedTables, report);
    QVector<SourceTable> tables;
    // All descriptions are taken before the first row, so the schema check sees every table and
    // total is complete when rows start.
    for (int i = 0; i < importedTables.size(); ++i) {
        tables.append(reader.nextTable());
        total += tables.last().rowCount;
    }
    // Comes before TargetFile is made, so a schema mismatch creates no file at all.
    const QVector<TablePlan> plans = SchemaCheck::plan(tables);
    report();

    TargetFile out(target, password);
    QVector<int> counts;
    QVector<QVariant> row;
    for (int t = 0; t < tables.size(); ++t) {
        out.prepare(plans[t]);
        int count = 0;
        while (reader.nextRow(tables[t], &row)) {
            out.insert(plans[t], row);
            ++count;
            // done runs on across tables. With 10, 200 and 3000 rows the loop reports at 1000,
            // 2000 and 3000, and the call after it gives 3210 of 3210.
            if (++done % 1000 == 0)
                report();
        }
        counts << count;
    }
    // Done while the transaction is still open, so an exception from the reader here discards
    // every row.
    reader.finish();
    // The last point at which the caller can stop the import.
    report();
    ImportResult result;
    result.orphans = out.orphans();
    out.commit();
    result.provinces = counts[0];
    result.districts = counts[1];
    result.subDistricts = counts[2];
    result.milliseconds = timer.elapsed();
    return result;
}

Jet::ImportResult Jet::convertInPlace(const QString& source, const QString& password, int codePage,
                                      const Progress& progress)
{
    const QFileInfo info(source);
    if (!info.exists())
        throw AppError::engine(QStringLiteral("Could not find file '%1'.").arg(source));
    const QString kept = info.absoluteDir().filePath(QStringLiteral("data.mdb"));
    // Also refuses a source that is itself named data.mdb, since the two paths are then the same
    // file.
    if (QFileInfo::exists(kept))
        throw AppError::engine(QStringLiteral("'%1' already exists; '%2' is left as it is.").arg(kept, source));
    QString converted;
    {
        QTemporaryFile reserve(info.absoluteDir().filePath(QStringLiteral(".%1.converted-XXXXXX").arg(info.fileName())));
        if (!reserve.open())
            throw AppError::engine(
                QStringLiteral("Cannot write into '%1': %2").arg(info.absolutePath(), reserve.errorString()));
        converted = reserve.fileName();
    }
    // import() refuses an existing target, so the reserved name must be free again.
    QFile::remove(converted);
    const ImportResult result = import(source, converted, password, codePage, progress);

    // The original gets its second name first, so at every moment it is under one of them.
    const QByteArray from = QFile::encodeName(info.absoluteFilePath());
    // For old.mdb, the link makes data.mdb a second name of the original, and the rename then puts
    // the new file at old.mdb in one step. link() does not overwrite, so a data.mdb that appeared
    // meanwhile is kept.
    if (::link(from.constData(), QFile::encodeName(kept).constData()) == 0) {
        if (::rename(QFile::encodeName(converted).constData(), from.constData()) != 0) {
            // Taken at once, because the cleanup calls that follow can change errno.
            const QString why = QString::fromLocal8Bit(strerror(errno));
            ::unlink(QFile::encodeName(kept).constData());
            QFile::remove(converted);
            throw AppError::engine(QStringLiteral("Cannot replace '%1': %2").arg(source, why));
        }
        return result;
    }
    // A file system without hard links: rename the original away, then the new one in.
    if (!QFile::rename(info.absoluteFilePath(), kept)) {
        QFile::remove(converted);
        throw AppError::engine(QStringLiteral("Cannot rename '%1' to '%2'.").arg(source, kept));
    }
    if (!QFile::rename(converted, info.absoluteFilePath())) {
        // The source name is vacant at this point, so the original is moved back to it before the
        // new file is dropped.
        QFile::rename(kept, info.absoluteFilePath());
        QFile::remove(converted);
        throw AppError::engine(QStringLiteral("Cannot replace '%1'.").arg(source));
    }
    return result;
}
