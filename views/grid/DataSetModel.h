#pragma once

#include "DataSource.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QStringList>
#include <QVector>

class Field;
class RecordSet;

// A table model over the rows a data source's record set holds: one row per held row
// (a new, unposted row included), one column per named field. Nothing here reads the
// database; every value comes from the rows held in memory.
class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataSetModel(QObject* parent = nullptr);

    void setDataSource(DataSource* source);
    DataSource* dataSource() const { return m_source; }
    RecordSet* recordSet() const;

    // One column per field name; a name the record set has no field for shows empty cells.
    void setColumns(const QStringList& fieldNames, const QStringList& titles);
    Field* fieldAt(int column) const { return m_fields.value(column); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    QString displayText(int row, int column) const;
    Qt::Alignment defaultAlignment(int column) const;   // numbers right, text left

private:
    void resolveFields();
    void rowsReplaced();
    void fieldChanged(Field* field);

    QPointer<DataSource> m_source;
    QStringList m_fieldNames;
    QStringList m_titles;
    QVector<Field*> m_fields;
    // The row count the views were last told of: the record set's rows change before
    // it says so, and the views must not see the new count ahead of the reset.
    int m_rows = 0;
};
