#pragma once

#include "RecordRow.h"
#include "RecordSet.h"

#include <QString>
#include <QStringList>
#include <QVector>

class Connection;
class RowReader;

// Writes the rows of one record set to its table: a new row, the changed values of a row where
// it still holds what was read for them, a delete with the rows of the details that belong to
// the row; every stored row is read back as the database holds it. What fails throws AppError.
class RowWriter {
public:
    using Row = RecordRow;

    RowWriter(const RecordSet& set, const RowReader& reader);

    // Stores `buffer`: as a new row when `inserting`, else the values that differ from
    // `original` (the row as read), which the table's row must still hold. The rows of the
    // details go with a new link value; an emptied one is refused while rows belong to it.
    // `buffer` then holds the row as stored, with the columns the database filled itself.
    void writeRow(bool inserting, const Row& original, Row* buffer) const;
    // Deletes `row`, which the table must still hold as it is, with the rows of the details
    // that belong to it, in one transaction.
    void deleteRow(const Row& row) const;
    // What RecordSet::dependentRows counts, for the held row `row`.
    QVector<RecordSet::DependentRows> dependentRows(const Row& row) const;

private:
    class Transaction;
    QString detailCondition(const RecordSet* detail, const QString& condition) const;
    void deleteRowsWhere(Transaction& transaction, const QString& condition, const QVariant& link) const;
    void countRowsWhere(const QString& condition, const QVariant& link, QVector<RecordSet::DependentRows>* counts) const;
    void checkEmptiedLinks(const Row& original, const Row& buffer) const;
    void carryDetails(Transaction& transaction, const Row& original, const Row& buffer) const;
    void checkMasterStored(Transaction& transaction, const Row& buffer) const;
    void readBack(qint64 rowid, Row* row) const;
    QString identityCondition(QStringList* columns) const;

    const RecordSet& m_set;
    const RowReader& m_reader;
    Connection* m_connection;
    const RecordSet::Query& m_query;
};
