#pragma once

#include "RecordRow.h"
#include "RecordSet.h"
#include "Schema.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

class QSqlRecord;

// Reads the rows of one record set's query: checks the table against the record set's
// fields, prepares the select, and places the columns it reads among a row's values (the
// fields', then the hidden columns' that a post or a delete needs). What fails throws
// AppError with the record set's name.
class RowReader {
public:
    using Row = RecordRow;

    explicit RowReader(const RecordSet& set);

    // The statement that reads `query`'s rows from `table` as its schema declares it, with
    // the parameter, if any, as "?".
    static QString selectStatement(const RecordSet::Query& query, const Schema::Table& table);

    // Reads the table's schema and checks the fields against it; keeps hidden the link column
    // of a detail (`linkColumn`, empty for none) and, without a row identity, the key columns.
    void checkSchema(const QString& linkColumn);
    const Schema::Table& table() const { return m_table; }
    bool hasIdentity() const { return m_hasIdentity; }

    int valueCount() const;   // fields, then hidden columns
    QString columnName(int valueIndex) const;
    // A column's place among the values of a row.
    int valueIndexOf(const QString& column) const;
    const QString& orderBy() const { return m_set.query().orderBy; }

    void prepare();   // the select, on the connection as it is now
    void close();     // drops the prepared select
    // All rows of the query with the record set's parameter, read now.
    void readRows(QVector<Row>* rows);
    // The rows the select would read, when another connection read them ahead and the data
    // has not changed since; false when there are none to take (the rows are to be read).
    bool takeRowsAhead(QVector<Row>* rows);
    // The row of `key` as the database now holds it, if it still belongs to the record set.
    std::optional<Row> readRow(const QString& key);

    // The identity of a row, as a post or a delete finds it.
    QVariant keyOf(const Row& row) const;
    // The one column a row can be read back by alone; empty when there is none.
    QString keyColumn() const;

private:
    static QString selectText(const RecordSet::Query& query, const Schema::Table& table);
    void mapColumns(const QSqlRecord& record);
    Row rowFrom(const QSqlQuery& query) const;
    template <typename ValueOf>
    Row rowWith(const ValueOf& valueOf) const;

    const RecordSet& m_set;
    QStringList m_hiddenColumns;
    Schema::Table m_table;
    bool m_hasIdentity = true;
    QVector<int> m_columnIndex;   // query column of each value, per value index
    int m_rowidColumn = -1;
    QSqlQuery m_select;
    int m_preparedGeneration = 0;
};
