#include "RowWriter.h"

#include "AppError.h"
#include "Connection.h"
#include "Engine.h"
#include "Field.h"
#include "RowReader.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

QString quoted(const QString& name)
{
    return Schema::quoteIdentifier(name);
}

// Binds `values` to the statement's places in their order.
void bindInOrder(QSqlQuery& q, const QVector<QVariant>& values)
{
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
}

// A statement meant for one row that found none: the row is not as it was read.
void checkRowFound(const QSqlQuery& q, const char* doing)
{
    if (q.numRowsAffected() == 0)
        throw AppError::engine(QStringLiteral("Row cannot be located for %1. Some values may have been changed since "
                                              "it was last read.")
                                   .arg(QLatin1String(doing)));
}

}   // namespace

// The statements of a change that writes a row and the rows that belong to it are written
// together or not at all. A change of one row alone needs no transaction (needed false):
// its statement is then run as it is.
class RowWriter::Transaction {
public:
    Transaction(Connection* connection, bool needed) : m_connection(connection)
    {
        if (!needed)
            return;
        QSqlDatabase db = connection->database();
        if (!db.transaction())
            throw connection->failure(db.lastError());
        m_open = true;
    }
    ~Transaction() { rollback(); }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // A failed statement rolls the transaction back before the failure is told: a server
    // refuses every further statement of a failed transaction, and telling asks it one.
    void prepare(QSqlQuery& q, const QString& sql)
    {
        if (!q.prepare(sql))
            fail(q.lastError());
    }
    void exec(QSqlQuery& q)
    {
        if (!q.exec())
            fail(q.lastError());
    }
    void commit()
    {
        if (m_open && !m_connection->database().commit())
            fail(m_connection->database().lastError());
        m_open = false;
    }

private:
    [[noreturn]] void fail(const QSqlError& error)
    {
        rollback();
        throw m_connection->failure(error);
    }
    void rollback()
    {
        if (m_open)
            m_connection->database().rollback();
        m_open = false;
    }

    Connection* m_connection;
    bool m_open = false;
};

RowWriter::RowWriter(const RecordSet& set, const RowReader& reader)
    : m_set(set), m_reader(reader), m_connection(set.m_connection), m_query(set.m_query)
{
}

void RowWriter::deleteRow(const Row& row) const
{
    QStringList conditionColumns;
    QString where = identityCondition(&conditionColumns);
    QVector<QVariant> binds;
    const QString sameAs = m_connection->engine()->sameAs();
    if (m_reader.hasIdentity())
        binds << row.rowid;
    for (int i = 0; i < m_reader.valueCount(); ++i) {
        where += QStringLiteral(" AND %1 %2 ?").arg(quoted(m_reader.columnName(i)), sameAs);
        binds << row.values[i];
    }
    m_connection->ensureUsable();
    // The rows that belong to the row go with it, in one transaction. The row goes first: a
    // server then holds back another program adding a row under it until this one is done,
    // and the rows deleted after it include what that program added before.
    Transaction transaction(m_connection, !m_set.m_details.isEmpty());
    QSqlQuery q(m_connection->database());
    transaction.prepare(q, QStringLiteral("DELETE FROM %1 WHERE %2").arg(quoted(m_query.table), where));
    bindInOrder(q, binds);
    transaction.exec(q);
    checkRowFound(q, "deleting");
    for (const RecordSet* d : m_set.m_details) {
        const QVariant link = m_set.linkValue(d, row);
        if (!link.isNull())
            d->m_writer->deleteRowsWhere(transaction, quoted(d->m_query.filterColumn) + QStringLiteral(" = ?"), link);
    }
    transaction.commit();
}

// ---------------------------------------------------------------------------------------
// The rows that belong to a row

// The condition on `detail`'s table that holds for the rows belonging to the rows of this
// record set's table that `condition` selects.
QString RowWriter::detailCondition(const RecordSet* detail, const QString& condition) const
{
    return QStringLiteral("%1 IN (SELECT %2 FROM %3 WHERE %4)")
        .arg(quoted(detail->m_query.filterColumn), quoted(detail->m_masterField), quoted(m_query.table), condition);
}

// Deletes the rows of this record set's table that `condition` (with the one value `link`)
// selects, after the rows of the details that belong to them.
void RowWriter::deleteRowsWhere(Transaction& transaction, const QString& condition, const QVariant& link) const
{
    for (const RecordSet* d : m_set.m_details)
        d->m_writer->deleteRowsWhere(transaction, detailCondition(d, condition), link);
    QSqlQuery q(m_connection->database());
    transaction.prepare(q, QStringLiteral("DELETE FROM %1 WHERE %2").arg(quoted(m_query.table), condition));
    q.bindValue(0, link);
    transaction.exec(q);
}

void RowWriter::countRowsWhere(const QString& condition, const QVariant& link,
                               QVector<RecordSet::DependentRows>* counts) const
{
    QSqlQuery q(m_connection->database());
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(quoted(m_query.table), condition)))
        throw m_connection->failure(q.lastError());
    q.bindValue(0, link);
    if (!q.exec() || !q.next())
        throw m_connection->failure(q.lastError());
    counts->append({&m_set, q.value(0).toInt()});
    q.finish();
    for (const RecordSet* d : m_set.m_details)
        d->m_writer->countRowsWhere(detailCondition(d, condition), link, counts);
}

QVector<RecordSet::DependentRows> RowWriter::dependentRows(const Row& row) const
{
    QVector<RecordSet::DependentRows> counts;
    m_connection->ensureUsable();
    for (const RecordSet* d : m_set.m_details) {
        const QVariant link = m_set.linkValue(d, row);
        if (!link.isNull())
            d->m_writer->countRowsWhere(quoted(d->m_query.filterColumn) + QStringLiteral(" = ?"), link, &counts);
    }
    return counts;
}

// A link value emptied in the row being posted while rows of a detail belong to it is
// refused: they would belong to no row.
void RowWriter::checkEmptiedLinks(const Row& original, const Row& buffer) const
{
    for (const RecordSet* d : m_set.m_details) {
        const QVariant before = m_set.linkValue(d, original);
        if (before.isNull() || !m_set.linkValue(d, buffer).isNull())
            continue;
        QVector<RecordSet::DependentRows> counts;
        d->m_writer->countRowsWhere(quoted(d->m_query.filterColumn) + QStringLiteral(" = ?"), before, &counts);
        if (counts.first().count > 0)
            m_set.fail(QStringLiteral("Field '%1' cannot be emptied while %2 records of %3 belong to it")
                           .arg(d->m_masterField)
                           .arg(counts.first().count)
                           .arg(d->objectName()));
    }
}

// The rows of the details go with a new link value of the row being posted: a province's
// districts with its new plate number.
void RowWriter::carryDetails(Transaction& transaction, const Row& original, const Row& buffer) const
{
    for (const RecordSet* d : m_set.m_details) {
        const QVariant before = m_set.linkValue(d, original);
        const QVariant after = m_set.linkValue(d, buffer);
        if (before.isNull() || after.isNull() || sameValue(before, after))
            continue;
        const QString column = quoted(d->m_query.filterColumn);
        QSqlQuery q(m_connection->database());
        transaction.prepare(q, QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?").arg(quoted(d->m_query.table), column));
        q.bindValue(0, after);
        q.bindValue(1, before);
        transaction.exec(q);
    }
}

// A new row is stored only while the master row it belongs to is stored: another program may
// have deleted it, or given it another link value, since it was read. On a server the master
// row is kept as it is until the new row is committed.
void RowWriter::checkMasterStored(Transaction& transaction, const Row& buffer) const
{
    const RecordSet* master = m_set.m_master;
    if (!master || m_set.m_linkIndex < 0)
        return;
    QSqlQuery q(m_connection->database());
    q.setForwardOnly(true);
    transaction.prepare(q, QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?%3")
                               .arg(quoted(master->m_query.table), quoted(m_set.m_masterField),
                                    m_connection->engine()->keepRowsRead()));
    q.bindValue(0, buffer.values[m_set.m_linkIndex]);
    transaction.exec(q);
    const bool stored = q.next();
    q.finish();
    if (!stored)
        m_set.fail(QStringLiteral("Cannot add a record: the record of %1 it belongs to is no longer there "
                                  "(another program deleted it or changed its '%2')")
                       .arg(master->objectName(), m_set.m_masterField));
}

// ---------------------------------------------------------------------------------------
// Writing

QString RowWriter::identityCondition(QStringList* columns) const
{
    if (m_reader.hasIdentity())
        return m_reader.table().identity + QStringLiteral(" = ?");
    columns->append(m_reader.table().primaryKey);
    return QStringLiteral("1 = 1");   // the key columns are among the compared values
}

void RowWriter::writeRow(bool inserting, const Row& original, Row* buffer) const
{
    const QVector<Field*>& fields = m_set.m_fields;
    const Schema::Table& table = m_reader.table();
    const int fieldCount = int(fields.size());
    const int valueCount = m_reader.valueCount();
    auto writable = [&](int i) { return i >= fieldCount || !fields[i]->isReadOnly(); };
    auto columnName = [this](int i) { return m_reader.columnName(i); };

    m_connection->ensureUsable();
    QSqlQuery q(m_connection->database());
    QVector<QVariant> binds;
    if (inserting) {
        QStringList columns;
        for (int i = 0; i < valueCount; ++i)
            if (writable(i) && !buffer->values[i].isNull()) {
                columns << quoted(columnName(i));
                binds << buffer->values[i];
            }
        QString sql =
            columns.isEmpty()
                ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoted(m_query.table))
                : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(quoted(m_query.table), columns.join(QStringLiteral(", ")),
                           QStringList(QVector<QString>(columns.size(), QStringLiteral("?"))).join(QStringLiteral(", ")));
        const Engine* engine = m_connection->engine();
        sql += engine->insertReturning(table.identity);
        Transaction transaction(m_connection, m_set.m_master != nullptr);
        transaction.prepare(q, sql);
        bindInOrder(q, binds);
        transaction.exec(q);
        const qint64 identity = m_reader.hasIdentity() ? engine->insertedIdentity(q).toLongLong() : 0;
        checkMasterStored(transaction, *buffer);
        transaction.commit();
        readBack(identity, buffer);
        return;
    }

    // Edit: set the changed columns where the row still holds what was read for them.
    QStringList sets;
    QString where;
    QStringList keyColumns;
    where = identityCondition(&keyColumns);
    QVector<QVariant> whereBinds;
    const QString sameAs = m_connection->engine()->sameAs();
    if (m_reader.hasIdentity())
        whereBinds << original.rowid;
    bool rowidChanges = false;
    for (int i = 0; i < valueCount; ++i) {
        const bool changed = !sameValue(buffer->values[i], original.values[i]);
        const bool key = keyColumns.contains(columnName(i), Qt::CaseInsensitive);
        if (changed && writable(i)) {
            sets << QStringLiteral("%1 = ?").arg(quoted(columnName(i)));
            binds << buffer->values[i];
            if (columnName(i).compare(table.rowidAlias, Qt::CaseInsensitive) == 0)
                rowidChanges = true;
        }
        if (changed || key) {
            where += QStringLiteral(" AND %1 %2 ?").arg(quoted(columnName(i)), sameAs);
            whereBinds << original.values[i];
        }
    }
    if (sets.isEmpty())
        return;
    bool linkChanges = false;
    for (const RecordSet* d : m_set.m_details)
        linkChanges = linkChanges || !sameValue(m_set.linkValue(d, original), m_set.linkValue(d, *buffer));
    if (linkChanges)
        checkEmptiedLinks(original, *buffer);
    Transaction transaction(m_connection, linkChanges);
    transaction.prepare(
        q,
        QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(quoted(m_query.table), sets.join(QStringLiteral(", ")), where));
    binds += whereBinds;
    bindInOrder(q, binds);
    transaction.exec(q);
    checkRowFound(q, "updating");
    carryDetails(transaction, original, *buffer);
    transaction.commit();
    if (rowidChanges) {
        const Field* alias = m_set.findField(table.rowidAlias);
        if (alias)
            buffer->rowid = buffer->values[alias->index()].toLongLong();
    }
    // Another program may have changed other columns of the row meanwhile (they are kept):
    // the row shows what the file holds now.
    readBack(buffer->rowid, buffer);
}

void RowWriter::readBack(qint64 rowid, Row* row) const
{
    // The stored row as the database holds it: its number and the columns it filled itself.
    QSqlQuery q(m_connection->database());
    const int valueCount = m_reader.valueCount();
    QStringList columns;
    for (int i = 0; i < valueCount; ++i)
        columns << quoted(m_reader.columnName(i));
    QString where;
    QVector<QVariant> binds;
    if (m_reader.hasIdentity()) {
        where = m_reader.table().identity + QStringLiteral(" = ?");
        binds << rowid;
    } else {
        QStringList parts;
        for (const QString& key : m_reader.table().primaryKey) {
            parts << QStringLiteral("%1 %2 ?").arg(quoted(key), m_connection->engine()->sameAs());
            binds << row->values[m_reader.valueIndexOf(key)];
        }
        where = parts.join(QStringLiteral(" AND "));
    }
    if (!q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                       .arg(columns.join(QStringLiteral(", ")), quoted(m_query.table), where)))
        throw m_connection->failure(q.lastError());
    bindInOrder(q, binds);
    if (q.exec() && q.next()) {
        row->rowid = rowid;
        for (int i = 0; i < valueCount; ++i)
            row->values[i] = q.value(i);
    }
}
