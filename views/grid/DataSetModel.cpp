/*
 * Presents a record set to Qt's views for display only, turning column names into Field pointers
 * once and reading cell text through them on request. The data source's signals drive the refresh:
 * replaced rows reset the model, a changed field repaints its cells in the current row. Source and
 * columns may be set in either order, since each resolves the fields again.
 */
#include "DataSetModel.h"

#include "DataSource.h"
#include "Field.h"
#include "RecordSet.h"

DataSetModel::DataSetModel(QObject* parent) : QAbstractTableModel(parent) {}

RecordSet* DataSetModel::recordSet() const
{
    // m_source is a QPointer, so a destroyed source reads as null here and the cells turn empty.
    return m_source ? m_source->dataSet() : nullptr;
}

void DataSetModel::setDataSource(DataSource* source)
{
    if (source == m_source)
        return;
    beginResetModel();
    // Without this the old source's signals would go on resetting the model.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (source) {
        connect(source, &DataSource::rowsReplaced, this, &DataSetModel::rowsReplaced);
        connect(source, &DataSource::fieldChanged, this, &DataSetModel::fieldChanged);
    }
    resolveFields();
    m_rows = recordSet() ? recordSet()->rowCount() : 0;
    endResetModel();
}

void DataSetModel::setColumns(const QStringList& fieldNames, const QStringList& titles)
{
    beginResetModel();
    m_fieldNames = fieldNames;
    m_titles = titles;
    resolveFields();
    endResetModel();
}

void DataSetModel::resolveFields()
{
    m_fields.clear();
    RecordSet* rs = recordSet();
    // A missing field keeps its place as null, so that positions in m_fields stay equal to column
    // numbers.
    for (const QString& name : std::as_const(m_fieldNames))
        m_fields << (rs ? rs->findField(name) : nullptr);
}

void DataSetModel::rowsReplaced()
{
    beginResetModel();
    m_rows = recordSet() ? recordSet()->rowCount() : 0;
    endResetModel();
}

void DataSetModel::fieldChanged(Field* field)
{
    RecordSet* rs = recordSet();
    // A current row the views have not been told of is skipped: with m_rows at 5, index 5 waits
    // for rowsReplaced().
    if (!rs || rs->currentIndex() < 0 || rs->currentIndex() >= m_rows)
        return;
    // The loop runs on after a match, as one field may fill several columns.
    for (int c = 0; c < m_fields.size(); ++c)
        if (m_fields[c] == field)
            emit dataChanged(index(rs->currentIndex(), c), index(rs->currentIndex(), c), {Qt::DisplayRole});
}

int DataSetModel::rowCount(const QModelIndex& parent) const
{
    // Cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : m_rows;
}

int DataSetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_fieldNames.size());
}

QString DataSetModel::displayText(int row, int column) const
{
    const Field* field = fieldAt(column);
    RecordSet* rs = recordSet();
    if (!field || !rs || row < 0 || row >= m_rows)
        return QString();
    return field->displayTextOf(rs->valueAt(row, field));
}

Qt::Alignment DataSetModel::defaultAlignment(int column) const
{
    const Field* field = fieldAt(column);
    return field && field->isInteger() ? Qt::AlignRight : Qt::AlignLeft;
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole: return displayText(index.row(), index.column());
    case Qt::TextAlignmentRole: return int(defaultAlignment(index.column()) | Qt::AlignVCenter);
    default: return QVariant();
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_titles.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const
{
    // Without ItemIsEditable the view opens no editor of its own; GridCellEditor does the editing.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
