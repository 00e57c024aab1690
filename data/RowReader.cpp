#include "RowReader.h"

#include "Connection.h"
#include "Engine.h"
#include "Field.h"

#include <QSqlError>
#include <QSqlRecord>

namespace {

const QString rowidName = QStringLiteral("velora_rowid_");

QString quoted(const QString& name)
{
    return Schema::quoteIdentifier(name);
}

}   // namespace

RowReader::RowReader(const RecordSet& set) : m_set(set) {}

int RowReader::valueCount() const
{
    return int(m_set.m_fields.size() + m_hiddenColumns.size());
}

QString RowReader::columnName(int valueIndex) const
{
    const int fieldCount = int(m_set.m_fields.size());
    return valueIndex < fieldCount ? m_set.m_fields[valueIndex]->fieldName() : m_hiddenColumns[valueIndex - fieldCount];
}

void RowReader::checkSchema(const QString& linkColumn)
{
    Connection* connection = m_set.m_connection;
    const RecordSet::Query& query = m_set.m_query;
    connection->ensureUsable();
    m_table = connection->readTable(query.table);
    if (!m_table.exists)
        m_set.fail(m_table.unreadable.isEmpty() ? QStringLiteral("Table '%1' not found").arg(query.table)
                                                : m_table.unreadable);
    for (Field* f : m_set.m_fields) {
        const Schema::Column* c = m_table.find(f->fieldName());
        if (!c)
            m_set.fail(QStringLiteral("Field '%1' not found").arg(f->fieldName()));
        if (!Schema::fits(f->dataType(), c->type))
            m_set.fail(QStringLiteral("Type mismatch for field '%1', expecting: %2 actual: %3")
                           .arg(f->fieldName(), Schema::typeName(f->dataType()), Schema::typeName(c->type)));
    }
    auto requireColumn = [this](const QString& column) {
        if (!column.isEmpty() && !m_table.find(column))
            m_set.fail(QStringLiteral("Field '%1' not found").arg(column));
    };
    requireColumn(query.filterColumn);
    requireColumn(query.orderBy);

    m_hasIdentity = !m_table.identity.isEmpty();
    m_hiddenColumns.clear();
    auto keepHidden = [this](const QString& column) {
        if (!column.isEmpty() && !m_set.findField(column) && !m_hiddenColumns.contains(column, Qt::CaseInsensitive))
            m_hiddenColumns << column;
    };
    if (!linkColumn.isEmpty()) {
        requireColumn(linkColumn);
        keepHidden(linkColumn);
    }
    if (!m_hasIdentity)
        for (const QString& key : m_table.primaryKey)
            keepHidden(key);
}

// A column's place among the values of a row: a field's own, else after the fields among
// the hidden columns.
int RowReader::valueIndexOf(const QString& column) const
{
    if (const Field* f = m_set.findField(column))
        return f->index();
    return int(m_set.m_fields.size()) + int(m_hiddenColumns.indexOf(column));
}

QString RowReader::selectText(const RecordSet::Query& query, const Schema::Table& table)
{
    QString sql = QStringLiteral("SELECT ");
    if (!table.identity.isEmpty())
        sql += QStringLiteral("%1 AS %2, ").arg(table.identity, rowidName);
    return sql + QStringLiteral("* FROM ") + quoted(query.table);
}

QString RowReader::selectStatement(const RecordSet::Query& query, const Schema::Table& table)
{
    QString sql = selectText(query, table);
    if (!query.filterColumn.isEmpty())
        sql += QStringLiteral(" WHERE ") + quoted(query.filterColumn) + QStringLiteral(" = ?");
    // Unordered rows come in the order they were added, on every engine: a server keeps a
    // changed row wherever it finds room, so its own order moves rows that others change.
    if (!query.orderBy.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + quoted(query.orderBy);
    else if (!table.identity.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + table.identity;
    return sql;
}

void RowReader::prepare()
{
    Connection* connection = m_set.m_connection;
    m_select = QSqlQuery(connection->database());
    m_select.setForwardOnly(true);
    if (!m_select.prepare(selectStatement(m_set.m_query, m_table)))
        throw connection->failure(m_select.lastError());
    m_columnIndex.clear();
    m_preparedGeneration = connection->generation();
}

void RowReader::close()
{
    m_select = QSqlQuery();
}

void RowReader::readRows(QVector<Row>* rows)
{
    Connection* connection = m_set.m_connection;
    const RecordSet::Query& query = m_set.m_query;
    connection->ensureUsable();
    if (m_preparedGeneration != connection->generation())
        prepare();   // connected again: the statement went with the old connection
    rows->clear();
    if (!query.filterColumn.isEmpty()) {
        const QVariant p = m_set.parameter(query.parameter);
        if (p.isNull())
            return;   // a null condition matches no row
        m_select.bindValue(0, p);
    }
    if (!m_select.exec())
        throw connection->failure(m_select.lastError());
    if (m_columnIndex.isEmpty())
        mapColumns(m_select.record());
    while (m_select.next())
        rows->append(rowFrom(m_select));
    m_select.finish();
}

// Where each value stands among the columns of the record set's select.
void RowReader::mapColumns(const QSqlRecord& record)
{
    const int valueCount = this->valueCount();
    m_rowidColumn = m_hasIdentity ? record.indexOf(rowidName) : -1;
    m_columnIndex.resize(valueCount);
    for (int i = 0; i < valueCount; ++i) {
        const QString column = columnName(i);
        // The first column of that name after the row identity.
        int found = -1;
        for (int c = 0; c < record.count(); ++c)
            if (c != m_rowidColumn && record.fieldName(c).compare(column, Qt::CaseInsensitive) == 0) {
                found = c;
                break;
            }
        m_columnIndex[i] = found;
    }
}

// A row from the values of the select's columns, `valueOf(column)`, as mapColumns placed them.
template <typename ValueOf>
RowReader::Row RowReader::rowWith(const ValueOf& valueOf) const
{
    Row r;
    if (m_rowidColumn >= 0)
        r.rowid = valueOf(m_rowidColumn).toLongLong();
    const int valueCount = this->valueCount();
    r.values.resize(valueCount);
    for (int i = 0; i < valueCount; ++i)
        r.values[i] = valueOf(m_columnIndex[i]);
    return r;
}

RowReader::Row RowReader::rowFrom(const QSqlQuery& query) const
{
    return rowWith([&query](int column) { return query.value(column); });
}

// The rows the select would read, when another connection read them ahead and the data has
// not changed since (see Engine::takeRowsAhead): placed as readRows places what it reads.
bool RowReader::takeRowsAhead(QVector<Row>* rows)
{
    if (m_set.m_master || !m_set.m_query.filterColumn.isEmpty())
        return false;
    std::optional<RowsAhead> ahead = m_set.m_connection->takeRowsAhead(selectStatement(m_set.m_query, m_table), m_table);
    if (!ahead)
        return false;
    mapColumns(ahead->columns);
    // Mostly the values are the select's columns in their order, after the row identity: each
    // row then keeps the values as they were read.
    const int first = m_rowidColumn == 0 ? 1 : 0;
    bool inOrder = m_rowidColumn <= 0 && ahead->columns.count() == first + valueCount();
    for (int i = 0; inOrder && i < m_columnIndex.size(); ++i)
        inOrder = m_columnIndex[i] == first + i;
    rows->clear();
    rows->reserve(ahead->rows.size());
    for (QVector<QVariant>& values : ahead->rows) {
        if (!inOrder) {
            rows->append(rowWith([&values](int column) { return values.value(column); }));
            continue;
        }
        Row row;
        if (first == 1) {
            row.rowid = values.constFirst().toLongLong();
            values.removeFirst();
        }
        row.values = std::move(values);
        rows->append(std::move(row));
    }
    return true;
}

// The row of `key` as the database now holds it, if it still belongs to this record set.
std::optional<RowReader::Row> RowReader::readRow(const QString& key)
{
    Connection* connection = m_set.m_connection;
    const RecordSet::Query& query = m_set.m_query;
    connection->ensureUsable();
    QString sql = selectText(query, m_table) + QStringLiteral(" WHERE ") + keyColumn() + QStringLiteral(" = ?");
    QVariant parameter;
    if (!query.filterColumn.isEmpty()) {
        parameter = m_set.parameter(query.parameter);
        if (parameter.isNull())
            return std::nullopt;   // a null condition matches no row
        sql += QStringLiteral(" AND ") + quoted(query.filterColumn) + QStringLiteral(" = ?");
    }
    QSqlQuery q(connection->database());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw connection->failure(q.lastError());
    bool whole = false;
    const qlonglong number = key.toLongLong(&whole);
    q.bindValue(0, whole ? QVariant(number) : QVariant(key));
    if (parameter.isValid())
        q.bindValue(1, parameter);
    if (!q.exec())
        throw connection->failure(q.lastError());
    if (!q.next())
        return std::nullopt;
    if (m_columnIndex.isEmpty())
        mapColumns(q.record());
    return rowFrom(q);
}

QVariant RowReader::keyOf(const Row& row) const
{
    if (m_hasIdentity)
        return row.rowid;
    if (m_table.primaryKey.size() == 1)
        return row.values.value(valueIndexOf(m_table.primaryKey.first()));
    QStringList parts;
    for (const QString& key : m_table.primaryKey)
        parts << row.values.value(valueIndexOf(key)).toString();
    return parts.join(QChar(0x1f));
}

// The one column a row can be read back by alone; empty when there is none.
QString RowReader::keyColumn() const
{
    if (m_hasIdentity)
        return m_table.identity;
    return m_table.primaryKey.size() == 1 ? quoted(m_table.primaryKey.first()) : QString();
}
