#include "RecordSet.h"

#include "AppError.h"
#include "Connection.h"
#include "DataSource.h"
#include "Engine.h"
#include "Field.h"
#include "TurkishText.h"

#include <QSqlError>
#include <QSqlRecord>

#include <algorithm>

namespace {

const QString rowidName = QStringLiteral("velora_rowid_");

bool sameValue(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a == b;
}

QString quoted(const QString& name)
{
    return Schema::quoteIdentifier(name);
}

} // namespace

// The statements of a change that writes a row and the rows that belong to it are written
// together or not at all. A change of one row alone needs no transaction (needed false):
// its statement is then run as it is.
class RecordSet::Transaction {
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

RecordSet::RecordSet(Connection* connection, const QString& name, const Query& query, QObject* parent)
    : QObject(parent), m_connection(connection), m_query(query)
{
    setObjectName(name);
}

RecordSet::~RecordSet() = default;

int RecordSet::valueCount() const
{
    return int(m_fields.size() + m_hiddenColumns.size());
}

QString RecordSet::columnName(int valueIndex) const
{
    const int fieldCount = int(m_fields.size());
    return valueIndex < fieldCount ? m_fields[valueIndex]->fieldName() : m_hiddenColumns[valueIndex - fieldCount];
}

int RecordSet::registerField(Field* field)
{
    m_fields.append(field);
    return int(m_fields.size()) - 1;
}

void RecordSet::setMasterSource(DataSource* master, const QString& masterField, const QString& linkColumn)
{
    m_masterSource = master;
    m_master = master->dataSet();
    m_masterField = masterField;
    m_linkColumn = linkColumn;
    m_master->m_details.append(this);
}

Field* RecordSet::findField(const QString& column) const
{
    for (Field* f : m_fields)
        if (f->fieldName().compare(column, Qt::CaseInsensitive) == 0)
            return f;
    return nullptr;
}

Field* RecordSet::fieldByName(const QString& column) const
{
    Field* f = findField(column);
    if (!f)
        fail(QStringLiteral("Field '%1' not found").arg(column));
    return f;
}

void RecordSet::fail(const QString& message) const
{
    throw AppError(errorPrefix() + message);
}

void RecordSet::checkActive() const
{
    if (!isActive())
        fail(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

bool RecordSet::canModify() const
{
    return isActive() && !m_connection->isReadOnly() && (m_hasIdentity || !m_table.primaryKey.isEmpty());
}

void RecordSet::checkCanModify() const
{
    if (!canModify())
        fail(QStringLiteral("Cannot modify a read-only dataset"));
}

int RecordSet::recordCount() const
{
    return int(m_rows.size()) - (m_state == State::Insert ? 1 : 0);
}

int RecordSet::recNo() const
{
    return recNoAt(m_current);
}

int RecordSet::recNoAt(int row) const
{
    if (m_state == State::Insert || row < 0 || row >= m_rows.size())
        return -1;
    return row + 1;
}

QVariant RecordSet::currentValue(int index) const
{
    if (isEditing())
        return m_buffer.values.value(index);
    if (m_current < 0)
        return QVariant();
    return m_rows[m_current].values.value(index);
}

QVariant RecordSet::valueAt(int row, const Field* field) const
{
    if (row < 0 || row >= m_rows.size())
        return QVariant();
    if (isEditing() && row == m_current)
        return m_buffer.values.value(field->index());
    return m_rows[row].values.value(field->index());
}

// ---------------------------------------------------------------------------------------
// Reading

void RecordSet::checkSchema()
{
    m_connection->ensureUsable();
    m_table = m_connection->readTable(m_query.table);
    if (!m_table.exists)
        fail(m_table.unreadable.isEmpty() ? QStringLiteral("Table '%1' not found").arg(m_query.table) : m_table.unreadable);
    for (Field* f : m_fields) {
        const Schema::Column* c = m_table.find(f->fieldName());
        if (!c)
            fail(QStringLiteral("Field '%1' not found").arg(f->fieldName()));
        if (!Schema::fits(f->dataType(), c->type))
            fail(QStringLiteral("Type mismatch for field '%1', expecting: %2 actual: %3")
                     .arg(f->fieldName(), Schema::typeName(f->dataType()), Schema::typeName(c->type)));
    }
    auto requireColumn = [this](const QString& column) {
        if (!column.isEmpty() && !m_table.find(column))
            fail(QStringLiteral("Field '%1' not found").arg(column));
    };
    requireColumn(m_query.filterColumn);
    requireColumn(m_query.orderBy);

    m_hasIdentity = !m_table.identity.isEmpty();
    m_hiddenColumns.clear();
    auto keepHidden = [this](const QString& column) {
        if (!column.isEmpty() && !findField(column)
            && !m_hiddenColumns.contains(column, Qt::CaseInsensitive))
            m_hiddenColumns << column;
    };
    if (m_master) {
        requireColumn(m_linkColumn);
        keepHidden(m_linkColumn);
    }
    if (!m_hasIdentity)
        for (const QString& key : m_table.primaryKey)
            keepHidden(key);

    m_linkIndex = m_master ? valueIndexOf(m_linkColumn) : -1;
}

// A column's place among the values of a row: a field's own, else after the fields among
// the hidden columns.
int RecordSet::valueIndexOf(const QString& column) const
{
    if (const Field* f = findField(column))
        return f->index();
    return int(m_fields.size()) + int(m_hiddenColumns.indexOf(column));
}

QString RecordSet::selectText(const Query& query, const Schema::Table& table)
{
    QString sql = QStringLiteral("SELECT ");
    if (!table.identity.isEmpty())
        sql += QStringLiteral("%1 AS %2, ").arg(table.identity, rowidName);
    return sql + QStringLiteral("* FROM ") + quoted(query.table);
}

QString RecordSet::selectStatement(const Query& query, const Schema::Table& table)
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

void RecordSet::readAhead(const QString& database, const Query& query)
{
    if (!query.filterColumn.isEmpty())
        return;   // its parameter comes from a master row not read yet
    Connection::readRowsAhead(database, query.table,
                              [query](const Schema::Table& table) { return selectStatement(query, table); });
}

void RecordSet::prepareQuery()
{
    m_select = QSqlQuery(m_connection->database());
    m_select.setForwardOnly(true);
    if (!m_select.prepare(selectStatement(m_query, m_table)))
        throw m_connection->failure(m_select.lastError());
    m_columnIndex.clear();
    m_prepared = true;
    m_preparedGeneration = m_connection->generation();
}

void RecordSet::readRows(QVector<Row>* rows)
{
    m_connection->ensureUsable();
    if (m_preparedGeneration != m_connection->generation())
        prepareQuery();   // connected again: the statement went with the old connection
    rows->clear();
    if (!m_query.filterColumn.isEmpty()) {
        const QVariant p = m_parameters.value(m_query.parameter);
        if (p.isNull())
            return;   // a null condition matches no row
        m_select.bindValue(0, p);
    }
    if (!m_select.exec())
        throw m_connection->failure(m_select.lastError());
    if (m_columnIndex.isEmpty())
        mapColumns(m_select.record());
    while (m_select.next())
        rows->append(rowFrom(m_select));
    m_select.finish();
}

// Where each value stands among the columns of the record set's select.
void RecordSet::mapColumns(const QSqlRecord& record)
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
RecordSet::Row RecordSet::rowWith(const ValueOf& valueOf) const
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

RecordSet::Row RecordSet::rowFrom(const QSqlQuery& query) const
{
    return rowWith([&query](int column) { return query.value(column); });
}

void RecordSet::runQuery()
{
    if (m_master)
        m_parameters[m_query.parameter] = m_master->isActive() && m_master->m_current >= 0
            ? m_master->fieldByName(m_masterField)->value()
            : QVariant();
    QVector<Row> rows;
    readRows(&rows);
    holdReadRows(std::move(rows));
}

// Rows read afresh: the first one current, at the beginning.
void RecordSet::holdReadRows(QVector<Row> rows)
{
    m_rows = std::move(rows);
    rowsChanged();
    forgetStale();
    m_current = m_rows.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.isEmpty();
}

// The rows the select would read, when another connection read them ahead and the data has
// not changed since (see Engine::takeRowsAhead): placed as readRows places what it reads.
bool RecordSet::takeRowsAhead()
{
    if (m_master || !m_query.filterColumn.isEmpty())
        return false;
    std::optional<RowsAhead> ahead = m_connection->takeRowsAhead(selectStatement(m_query, m_table), m_table);
    if (!ahead)
        return false;
    mapColumns(ahead->columns);
    // Mostly the values are the select's columns in their order, after the row identity: each
    // row then keeps the values as they were read.
    const int first = m_rowidColumn == 0 ? 1 : 0;
    bool inOrder = m_rowidColumn <= 0 && ahead->columns.count() == first + valueCount();
    for (int i = 0; inOrder && i < m_columnIndex.size(); ++i)
        inOrder = m_columnIndex[i] == first + i;
    QVector<Row> rows;
    rows.reserve(ahead->rows.size());
    for (QVector<QVariant>& values : ahead->rows) {
        if (!inOrder) {
            rows.append(rowWith([&values](int column) { return values.value(column); }));
            continue;
        }
        Row row;
        if (first == 1) {
            row.rowid = values.constFirst().toLongLong();
            values.removeFirst();
        }
        row.values = std::move(values);
        rows.append(std::move(row));
    }
    holdReadRows(std::move(rows));
    return true;
}

void RecordSet::open()
{
    if (isActive())
        return;
    if (!m_connection->isOpen())
        fail(QStringLiteral("Connection is not open"));
    checkSchema();
    prepareQuery();
    if (!takeRowsAhead())
        runQuery();
    m_state = State::Browse;
    m_modified = false;
    notify(NotifyState | NotifyRows);
    rereadDetails();
}

void RecordSet::close()
{
    if (!isActive())
        return;
    m_state = State::Inactive;
    forgetStale();
    m_rows.clear();
    rowsChanged();
    m_current = -1;
    m_bof = m_eof = true;
    m_modified = false;
    m_select = QSqlQuery();
    m_prepared = false;
    notify(NotifyState | NotifyRows);
}

void RecordSet::reread()
{
    if (m_rereadsDeferred) {
        m_rereadPending = true;
        return;
    }
    disableControls();
    try {
        endEdits();
    } catch (...) {
        enableControls();
        throw;
    }
    try {
        runQuery();
    } catch (...) {
        // The rows held belong to the master's previous row: none are shown rather than those.
        showNoRows();
        enableControls();
        throw;
    }
    m_state = State::Browse;
    m_modified = false;
    m_pending |= NotifyRows;
    enableControls();
    rereadDetails();
}

void RecordSet::showNoRows()
{
    m_rows.clear();
    rowsChanged();
    m_current = -1;
    m_bof = m_eof = true;
    m_state = State::Browse;
    m_modified = false;
    notify(NotifyState | NotifyRows);
    for (RecordSet* d : m_details)
        if (d->isActive())
            d->showNoRows();
}

void RecordSet::rereadDetails()
{
    rereadDetails(m_details);
}

void RecordSet::rereadDetails(const QVector<RecordSet*>& details)
{
    for (RecordSet* d : details)
        if (d->isActive())
            d->reread();
}

// ---------------------------------------------------------------------------------------
// Moving

void RecordSet::endEdits()
{
    if (!isActive())
        return;
    endDetailEdits();
    endOwnEdit();
}

void RecordSet::endOwnEdit(DetailRows details)
{
    if (!isEditing())
        return;
    updateRecordFromControls();
    if (m_modified)
        commitPost(details);
    else
        dropEdit(details);
}

QVector<RecordSet*> RecordSet::detailsToReread(DetailRows which) const
{
    if (which == DetailRows::All || m_state == State::Insert)
        return m_details;
    QVector<RecordSet*> left;
    for (RecordSet* d : m_details)
        if (!sameValue(linkValue(d, m_buffer), linkValue(d, m_original)))
            left << d;
    return left;
}

void RecordSet::commitPost(DetailRows details)
{
    const QVector<RecordSet*> reread = detailsToReread(details);
    writeRow();
    m_rows[m_current] = m_buffer;
    rowsChanged();
    m_state = State::Browse;
    m_modified = false;
    notify(NotifyState | NotifyRows);
    rereadDetails(reread);
}

void RecordSet::setCurrent(int row)
{
    m_current = row;
    notify(NotifyScroll);
    rereadDetails();
}

void RecordSet::first()
{
    checkActive();
    endEdits();
    m_bof = true;
    m_eof = m_rows.isEmpty();
    setCurrent(m_rows.isEmpty() ? -1 : 0);
}

void RecordSet::last()
{
    checkActive();
    endEdits();
    m_eof = true;
    m_bof = m_rows.isEmpty();
    setCurrent(int(m_rows.size()) - 1);
}

void RecordSet::prior()
{
    moveBy(-1);
}

void RecordSet::next()
{
    moveBy(1);
}

int RecordSet::moveBy(int distance)
{
    checkActive();
    endEdits();
    if (distance == 0 || m_rows.isEmpty())
        return 0;
    const qint64 wanted = qint64(m_current) + distance;
    const int target = int(std::clamp<qint64>(wanted, 0, m_rows.size() - 1));
    const int moved = target - m_current;
    if (target != wanted) {
        // An attempt past an end sets that end's flag.
        if (distance > 0)
            m_eof = true;
        else
            m_bof = true;
        if (moved != 0) {
            if (distance > 0)
                m_bof = false;
            else
                m_eof = false;
        }
    } else {
        m_bof = m_eof = false;
    }
    if (moved != 0)
        setCurrent(target);
    else
        notify(NotifyState);   // only an end flag changed: the bars that show it update
    return moved;
}

void RecordSet::moveToRow(int row)
{
    checkActive();
    if (row < 0 || row >= m_rows.size())
        return;
    // Ending the edit may drop an unchanged new row, which moves the rows below it up.
    const int held = rowCount();
    const int at = m_current;
    endEdits();
    if (rowCount() < held && row > at)
        --row;
    moveBy(row - m_current);
}

bool RecordSet::locate(const QString& column, const QString& text, int options)
{
    checkActive();
    endEdits();
    const Field* field = fieldByName(column);
    const bool partial = options & PartialKey;
    const bool ignoreCase = options & CaseInsensitive;
    // Without case, rows are compared in their folded form, kept from one search to the next
    // (a search box asks at every keystroke).
    const QVector<QString>* folded = ignoreCase ? &foldedColumn(field->index()) : nullptr;
    const QString wanted = ignoreCase ? TurkishText::fold(text) : text;
    int best = -1;
    QString bestText;
    for (int i = 0; i < m_rows.size(); ++i) {
        const QVariant& v = m_rows[i].values.at(field->index());
        if (v.isNull())
            continue;
        bool match;
        if (folded)
            match = partial ? (*folded)[i].startsWith(wanted) : (*folded)[i] == wanted;
        else
            match = partial ? TurkishText::startsWith(v.toString(), text, false) : TurkishText::equals(v.toString(), text, false);
        if (!match)
            continue;
        const QString s = v.toString();
        if (best < 0 || TurkishText::compare(s, bestText) < 0) {
            best = i;
            bestText = s;
        }
    }
    if (best < 0)
        return false;
    m_bof = m_eof = false;
    setCurrent(best);
    return true;
}

const QVector<QString>& RecordSet::foldedColumn(int valueIndex)
{
    if (m_foldedIndex != valueIndex || m_folded.size() != m_rows.size()) {
        m_folded.clear();
        m_folded.reserve(m_rows.size());
        for (const Row& row : m_rows)
            m_folded << TurkishText::fold(row.values.value(valueIndex).toString());
        m_foldedIndex = valueIndex;
    }
    return m_folded;
}

void RecordSet::rowsChanged()
{
    m_foldedIndex = -1;
    m_folded.clear();
}

// ---------------------------------------------------------------------------------------
// Changing

void RecordSet::edit()
{
    checkActive();
    if (isEditing())
        return;
    checkCanModify();
    storeMasterRow();
    if (m_rows.isEmpty()) {
        insert();
        return;
    }
    endDetailEdits();   // entering edit re-reads the details
    m_buffer = m_rows[m_current];
    m_original = m_buffer;
    m_modified = false;
    m_state = State::Edit;
    notify(NotifyState);
    rereadDetails();
}

void RecordSet::insert()
{
    checkActive();
    checkCanModify();
    endEdits();
    storeMasterRow();
    checkMasterRow();
    beginNewRow(m_current < 0 ? 0 : m_current);
}

void RecordSet::append()
{
    checkActive();
    checkCanModify();
    endEdits();
    storeMasterRow();
    checkMasterRow();
    beginNewRow(int(m_rows.size()));
}

// A row begun or changed here belongs to a stored row of the master: a master row still
// being inserted or changed is stored first, as a form stores its main record when its
// sub-form is entered. The rows held here stay unless they no longer belong to the master's
// row, and the current one stays current. A master row that is refused keeps its state,
// and so does this record set (the refusal is thrown).
void RecordSet::storeMasterRow()
{
    RecordSet* master = m_master;
    if (!master || !master->isEditing())
        return;
    master->updateRecordFromControls();
    // A new master row nobody has typed into is not stored: it has nothing a row could
    // belong to yet (checkMasterRow says so).
    if (master->m_state == State::Insert && !master->m_modified)
        return;
    const QVariant key = rowKey(m_current);
    master->endOwnEdit(DetailRows::LeftBehind);
    moveToKey(key);
}

// New rows are begun only under a stored master row whose link value they can take.
void RecordSet::checkMasterRow() const
{
    if (!m_master)
        return;
    if (!m_master->isActive() || m_master->m_current < 0)
        fail(QStringLiteral("Cannot add a record without a current record of %1").arg(m_master->objectName()));
    if (m_master->state() == State::Insert || m_master->fieldByName(m_masterField)->value().isNull())
        fail(QStringLiteral("Cannot add a record: the current record of %1 has no value in '%2'")
                 .arg(m_master->objectName(), m_masterField));
}

// Makes the row of `key` current again after its rows were read anew, if it is still there.
void RecordSet::moveToKey(const QVariant& key)
{
    if (!key.isValid() || rowKey(m_current) == key)
        return;
    for (int i = 0; i < m_rows.size(); ++i)
        if (rowKey(i) == key) {
            moveBy(i - m_current);
            return;
        }
}

void RecordSet::initNewRow(Row* row) const
{
    row->values.resize(valueCount());
    if (m_master && m_linkIndex >= 0 && m_master->isActive() && m_master->m_current >= 0)
        row->values[m_linkIndex] = m_master->fieldByName(m_masterField)->value();
}

void RecordSet::beginNewRow(int position)
{
    m_beforeInsert = m_current;
    m_flagsBeforeInsert[0] = m_bof;
    m_flagsBeforeInsert[1] = m_eof;
    Row row;
    initNewRow(&row);
    m_rows.insert(position, Row{0, QVector<QVariant>(row.values.size())});
    rowsChanged();
    m_current = position;
    m_buffer = row;
    m_original = Row{0, QVector<QVariant>(row.values.size())};
    m_state = State::Insert;
    m_modified = false;
    m_bof = m_eof = false;
    notify(NotifyState | NotifyRows);
    rereadDetails();
}

void RecordSet::setFieldValue(Field* field, const QVariant& value)
{
    checkActive();
    if (!isEditing())
        fail(QStringLiteral("Dataset not in edit or insert mode"));
    if (field->isReadOnly())
        fail(QStringLiteral("Field '%1' cannot be modified").arg(field->fieldName()));
    QVariant v = value;
    if (field->isInteger() && !v.isNull())
        v = QVariant(v.toLongLong());
    else if (!field->isInteger() && !v.isNull())
        v = QVariant(v.toString());

    QVector<RecordSet*> linked;
    for (RecordSet* d : m_details)
        if (d->m_masterField.compare(field->fieldName(), Qt::CaseInsensitive) == 0)
            linked << d;
    const bool linkChanges = !linked.isEmpty() && !sameValue(m_buffer.values[field->index()], v);
    if (linkChanges)
        for (RecordSet* d : linked)
            d->endEdits();

    m_buffer.values[field->index()] = v;
    m_modified = true;
    if (m_disableCount == 0)
        emit fieldChanged(field);
    if (linkChanges)
        for (RecordSet* d : linked)
            if (d->isActive())
                d->reread();
}

void RecordSet::endDetailEdits()
{
    for (RecordSet* d : m_details)
        d->endEdits();
}

void RecordSet::updateRecordFromControls()
{
    for (DataSource* source : m_sources)
        source->updateRecord();
}

void RecordSet::post()
{
    checkActive();
    if (!isEditing())
        return;
    endDetailEdits();
    updateRecordFromControls();
    commitPost();
}

void RecordSet::cancel()
{
    checkActive();
    if (!isEditing())
        return;
    endDetailEdits();
    dropEdit(DetailRows::All);
}

void RecordSet::dropEdit(DetailRows details)
{
    const QVector<RecordSet*> reread = detailsToReread(details);
    if (m_state == State::Insert) {
        m_rows.remove(m_current);
        rowsChanged();
        m_current = std::min<int>(m_beforeInsert, int(m_rows.size()) - 1);
        m_bof = m_rows.isEmpty() || m_flagsBeforeInsert[0];
        m_eof = m_rows.isEmpty() || m_flagsBeforeInsert[1];
    }
    m_buffer = Row();
    m_state = State::Browse;
    m_modified = false;
    notify(NotifyState | NotifyRows);
    rereadDetails(reread);
}

void RecordSet::remove()
{
    checkActive();
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_rows.isEmpty())
        fail(QStringLiteral("Cannot perform this operation on an empty dataset"));
    checkCanModify();
    endDetailEdits();

    const Row& row = m_rows[m_current];
    QStringList conditionColumns;
    QString where = identityCondition(&conditionColumns);
    QVector<QVariant> binds;
    const QString sameAs = m_connection->engine()->sameAs();
    if (m_hasIdentity)
        binds << row.rowid;
    for (int i = 0; i < valueCount(); ++i) {
        where += QStringLiteral(" AND %1 %2 ?").arg(quoted(columnName(i)), sameAs);
        binds << row.values[i];
    }
    m_connection->ensureUsable();
    // The rows that belong to the row go with it, in one transaction. The row goes first: a
    // server then holds back another program adding a row under it until this one is done,
    // and the rows deleted after it include what that program added before.
    Transaction transaction(m_connection, !m_details.isEmpty());
    QSqlQuery q(m_connection->database());
    transaction.prepare(q, QStringLiteral("DELETE FROM %1 WHERE %2").arg(quoted(m_query.table), where));
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, binds[i]);
    transaction.exec(q);
    if (q.numRowsAffected() == 0)
        throw AppError::engine(QStringLiteral(
            "Row cannot be located for deleting. Some values may have been changed since it was last read."));
    for (const RecordSet* d : m_details) {
        const QVariant link = linkValue(d, row);
        if (!link.isNull())
            d->deleteRowsWhere(transaction, quoted(d->m_query.filterColumn) + QStringLiteral(" = ?"), link);
    }
    transaction.commit();

    m_rows.remove(m_current);
    rowsChanged();
    m_current = std::min<int>(m_current, int(m_rows.size()) - 1);
    m_state = State::Browse;
    m_modified = false;
    m_bof = m_rows.isEmpty();
    m_eof = m_rows.isEmpty();
    notify(NotifyState | NotifyRows);
    rereadDetails();
}

void RecordSet::refresh()
{
    checkActive();
    endEdits();
    const bool hadRow = m_current >= 0;
    const qint64 rowid = hadRow ? m_rows[m_current].rowid : 0;
    const int oldIndex = m_current;
    QVector<Row> rows;
    readRows(&rows);
    m_rows = std::move(rows);
    rowsChanged();
    forgetStale();
    m_current = -1;
    if (hadRow && m_hasIdentity)
        for (int i = 0; i < m_rows.size(); ++i)
            if (m_rows[i].rowid == rowid) {
                m_current = i;
                break;
            }
    if (m_current < 0 && !m_rows.isEmpty())
        m_current = std::clamp(oldIndex, 0, int(m_rows.size()) - 1);
    if (m_rows.isEmpty())
        m_bof = m_eof = true;
    notify(NotifyRows);
    rereadDetails();
}

// ---------------------------------------------------------------------------------------
// The rows that belong to a row

// The value of `row` that `detail`'s rows are read by (null when it has none).
QVariant RecordSet::linkValue(const RecordSet* detail, const Row& row) const
{
    const Field* f = findField(detail->m_masterField);
    return f ? row.values.value(f->index()) : QVariant();
}

// The condition on `detail`'s table that holds for the rows belonging to the rows of this
// record set's table that `condition` selects.
QString RecordSet::detailCondition(const RecordSet* detail, const QString& condition) const
{
    return QStringLiteral("%1 IN (SELECT %2 FROM %3 WHERE %4)")
        .arg(quoted(detail->m_query.filterColumn), quoted(detail->m_masterField), quoted(m_query.table), condition);
}

// Deletes the rows of this record set's table that `condition` (with the one value `link`)
// selects, after the rows of the details that belong to them.
void RecordSet::deleteRowsWhere(Transaction& transaction, const QString& condition, const QVariant& link) const
{
    for (const RecordSet* d : m_details)
        d->deleteRowsWhere(transaction, detailCondition(d, condition), link);
    QSqlQuery q(m_connection->database());
    transaction.prepare(q, QStringLiteral("DELETE FROM %1 WHERE %2").arg(quoted(m_query.table), condition));
    q.bindValue(0, link);
    transaction.exec(q);
}

void RecordSet::countRowsWhere(const QString& condition, const QVariant& link, QVector<DependentRows>* counts) const
{
    QSqlQuery q(m_connection->database());
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(quoted(m_query.table), condition)))
        throw m_connection->failure(q.lastError());
    q.bindValue(0, link);
    if (!q.exec() || !q.next())
        throw m_connection->failure(q.lastError());
    counts->append({this, q.value(0).toInt()});
    q.finish();
    for (const RecordSet* d : m_details)
        d->countRowsWhere(detailCondition(d, condition), link, counts);
}

QVector<RecordSet::DependentRows> RecordSet::dependentRows() const
{
    QVector<DependentRows> counts;
    if (!isActive() || m_current < 0 || m_state == State::Insert)
        return counts;
    m_connection->ensureUsable();
    for (const RecordSet* d : m_details) {
        const QVariant link = linkValue(d, m_rows[m_current]);
        if (!link.isNull())
            d->countRowsWhere(quoted(d->m_query.filterColumn) + QStringLiteral(" = ?"), link, &counts);
    }
    return counts;
}

// A link value emptied in the row being posted while rows of a detail belong to it is
// refused: they would belong to no row.
void RecordSet::checkEmptiedLinks() const
{
    for (const RecordSet* d : m_details) {
        const QVariant before = linkValue(d, m_original);
        if (before.isNull() || !linkValue(d, m_buffer).isNull())
            continue;
        QVector<DependentRows> counts;
        d->countRowsWhere(quoted(d->m_query.filterColumn) + QStringLiteral(" = ?"), before, &counts);
        if (counts.first().count > 0)
            fail(QStringLiteral("Field '%1' cannot be emptied while %2 records of %3 belong to it")
                     .arg(d->m_masterField).arg(counts.first().count).arg(d->objectName()));
    }
}

// The rows of the details go with a new link value of the row being posted: a province's
// districts with its new plate number.
void RecordSet::carryDetails(Transaction& transaction)
{
    for (const RecordSet* d : m_details) {
        const QVariant before = linkValue(d, m_original);
        const QVariant after = linkValue(d, m_buffer);
        if (before.isNull() || after.isNull() || sameValue(before, after))
            continue;
        const QString column = quoted(d->m_query.filterColumn);
        QSqlQuery q(m_connection->database());
        transaction.prepare(q, QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?")
                                   .arg(quoted(d->m_query.table), column));
        q.bindValue(0, after);
        q.bindValue(1, before);
        transaction.exec(q);
    }
}

// A new row is stored only while the master row it belongs to is stored: another program may
// have deleted it, or given it another link value, since it was read. On a server the master
// row is kept as it is until the new row is committed.
void RecordSet::checkMasterStored(Transaction& transaction) const
{
    if (!m_master || m_linkIndex < 0)
        return;
    QSqlQuery q(m_connection->database());
    q.setForwardOnly(true);
    transaction.prepare(q, QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?%3")
                               .arg(quoted(m_master->m_query.table), quoted(m_masterField),
                                    m_connection->engine()->keepRowsRead()));
    q.bindValue(0, m_buffer.values[m_linkIndex]);
    transaction.exec(q);
    const bool stored = q.next();
    q.finish();
    if (!stored)
        fail(QStringLiteral("Cannot add a record: the record of %1 it belongs to is no longer there "
                            "(another program deleted it or changed its '%2')")
                 .arg(m_master->objectName(), m_masterField));
}

// ---------------------------------------------------------------------------------------
// Writing

QString RecordSet::identityCondition(QStringList* columns) const
{
    if (m_hasIdentity)
        return m_table.identity + QStringLiteral(" = ?");
    columns->append(m_table.primaryKey);
    return QStringLiteral("1 = 1");   // the key columns are among the compared values
}

void RecordSet::writeRow()
{
    const int fieldCount = int(m_fields.size());
    const int valueCount = this->valueCount();
    auto writable = [&](int i) { return i >= fieldCount || !m_fields[i]->isReadOnly(); };

    m_connection->ensureUsable();
    QSqlQuery q(m_connection->database());
    QVector<QVariant> binds;
    if (m_state == State::Insert) {
        QStringList columns;
        for (int i = 0; i < valueCount; ++i)
            if (writable(i) && !m_buffer.values[i].isNull()) {
                columns << quoted(columnName(i));
                binds << m_buffer.values[i];
            }
        QString sql = columns.isEmpty()
            ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoted(m_query.table))
            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(quoted(m_query.table), columns.join(QStringLiteral(", ")),
                       QStringList(QVector<QString>(columns.size(), QStringLiteral("?"))).join(QStringLiteral(", ")));
        const Engine* engine = m_connection->engine();
        sql += engine->insertReturning(m_table.identity);
        Transaction transaction(m_connection, m_master != nullptr);
        transaction.prepare(q, sql);
        for (int i = 0; i < binds.size(); ++i)
            q.bindValue(i, binds[i]);
        transaction.exec(q);
        const qint64 identity = m_hasIdentity ? engine->insertedIdentity(q).toLongLong() : 0;
        checkMasterStored(transaction);
        transaction.commit();
        readBack(identity, &m_buffer);
        return;
    }

    // Edit: set the changed columns where the row still holds what was read for them.
    QStringList sets;
    QString where;
    QStringList keyColumns;
    where = identityCondition(&keyColumns);
    QVector<QVariant> whereBinds;
    const QString sameAs = m_connection->engine()->sameAs();
    if (m_hasIdentity)
        whereBinds << m_original.rowid;
    bool rowidChanges = false;
    for (int i = 0; i < valueCount; ++i) {
        const bool changed = !sameValue(m_buffer.values[i], m_original.values[i]);
        const bool key = keyColumns.contains(columnName(i), Qt::CaseInsensitive);
        if (changed && writable(i)) {
            sets << QStringLiteral("%1 = ?").arg(quoted(columnName(i)));
            binds << m_buffer.values[i];
            if (columnName(i).compare(m_table.rowidAlias, Qt::CaseInsensitive) == 0)
                rowidChanges = true;
        }
        if (changed || key) {
            where += QStringLiteral(" AND %1 %2 ?").arg(quoted(columnName(i)), sameAs);
            whereBinds << m_original.values[i];
        }
    }
    if (sets.isEmpty())
        return;
    bool linkChanges = false;
    for (const RecordSet* d : m_details)
        linkChanges = linkChanges || !sameValue(linkValue(d, m_original), linkValue(d, m_buffer));
    if (linkChanges)
        checkEmptiedLinks();
    Transaction transaction(m_connection, linkChanges);
    transaction.prepare(q, QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                               .arg(quoted(m_query.table), sets.join(QStringLiteral(", ")), where));
    binds += whereBinds;
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, binds[i]);
    transaction.exec(q);
    if (q.numRowsAffected() == 0)
        throw AppError::engine(QStringLiteral(
            "Row cannot be located for updating. Some values may have been changed since it was last read."));
    carryDetails(transaction);
    transaction.commit();
    if (rowidChanges) {
        const Field* alias = findField(m_table.rowidAlias);
        if (alias)
            m_buffer.rowid = m_buffer.values[alias->index()].toLongLong();
    }
    // Another program may have changed other columns of the row meanwhile (they are kept):
    // the row shows what the file holds now.
    readBack(m_buffer.rowid, &m_buffer);
}

void RecordSet::readBack(qint64 rowid, Row* row)
{
    // The stored row as the database holds it: its number and the columns it filled itself.
    QSqlQuery q(m_connection->database());
    const int valueCount = this->valueCount();
    QStringList columns;
    for (int i = 0; i < valueCount; ++i)
        columns << quoted(columnName(i));
    QString where;
    QVector<QVariant> binds;
    if (m_hasIdentity) {
        where = m_table.identity + QStringLiteral(" = ?");
        binds << rowid;
    } else {
        QStringList parts;
        for (const QString& key : m_table.primaryKey) {
            parts << QStringLiteral("%1 %2 ?").arg(quoted(key), m_connection->engine()->sameAs());
            binds << row->values[valueIndexOf(key)];
        }
        where = parts.join(QStringLiteral(" AND "));
    }
    if (!q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(columns.join(QStringLiteral(", ")), quoted(m_query.table), where)))
        throw m_connection->failure(q.lastError());
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, binds[i]);
    if (q.exec() && q.next()) {
        row->rowid = rowid;
        for (int i = 0; i < valueCount; ++i)
            row->values[i] = q.value(i);
    }
}

// ---------------------------------------------------------------------------------------
// Changes made elsewhere

namespace {

bool sameRow(const QVector<QVariant>& a, const QVector<QVariant>& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (!sameValue(a[i], b[i]))
            return false;
    return true;
}

// Past this many rows named as changed, reading them all costs less than one by one.
constexpr int mostStaleKeys = 64;

} // namespace

QVariant RecordSet::keyOf(const Row& row) const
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

QVariant RecordSet::rowKey(int row) const
{
    if (row < 0 || row >= m_rows.size() || (m_state == State::Insert && row == m_current))
        return QVariant();
    return keyOf(m_rows[row]);
}

// The one column a row can be read back by alone; empty when there is none.
QString RecordSet::keyColumn() const
{
    if (m_hasIdentity)
        return m_table.identity;
    return m_table.primaryKey.size() == 1 ? quoted(m_table.primaryKey.first()) : QString();
}

void RecordSet::markStale(const QVariant& key)
{
    if (!isActive() || m_staleAll)
        return;
    if (!key.isValid() || m_staleKeys.size() >= mostStaleKeys) {
        m_staleAll = true;
        m_staleKeys.clear();
        return;
    }
    const QString text = key.toString();
    if (!m_staleKeys.contains(text))
        m_staleKeys << text;
}

// The rows held are as read now.
void RecordSet::forgetStale()
{
    m_staleAll = false;
    m_staleKeys.clear();
}

bool RecordSet::detailsEditing() const
{
    for (const RecordSet* d : m_details)
        if (d->isEditing() || d->detailsEditing())
            return true;
    return false;
}

// The values of the current row that the details are read by.
QVector<QVariant> RecordSet::detailLinks() const
{
    QVector<QVariant> links;
    for (const RecordSet* d : m_details) {
        const Field* f = findField(d->m_masterField);
        links << (f && m_current >= 0 ? m_rows[m_current].values.value(f->index()) : QVariant());
    }
    return links;
}

void RecordSet::catchUp()
{
    if (!isActive())
        return;
    if (isStale() && m_state == State::Browse && !detailsEditing()) {
        const bool all = m_staleAll;
        const QStringList keys = m_staleKeys;
        forgetStale();
        bool detailsFollow = false;
        if (all || !resyncKeys(keys, &detailsFollow))
            detailsFollow = resyncAll();
        if (detailsFollow) {
            rereadDetails();
            return;
        }
    }
    for (RecordSet* d : m_details)
        d->catchUp();
}

// Replaces the rows held by `rows`, with `current` the current row; tells the bound controls.
// True when the details no longer belong to the current row: another row became current, or
// a value they are read by changed.
bool RecordSet::takeRows(QVector<Row> rows, int current)
{
    const QString before = m_current >= 0 ? keyOf(m_rows[m_current]).toString() : QString();
    const QVector<QVariant> links = detailLinks();
    m_rows = std::move(rows);
    rowsChanged();
    m_current = current;
    const bool empty = m_rows.isEmpty();
    // An end flag stays only while the row is still at that end.
    m_bof = empty || (m_bof && m_current == 0);
    m_eof = empty || (m_eof && m_current == int(m_rows.size()) - 1);
    notify(NotifyState | NotifyRows);
    return m_current < 0 || keyOf(m_rows[m_current]).toString() != before || detailLinks() != links;
}

// All rows read again; nothing is told when they came out as held.
bool RecordSet::resyncAll()
{
    QVector<Row> rows;
    readRows(&rows);
    bool same = rows.size() == m_rows.size();
    for (int i = 0; same && i < rows.size(); ++i)
        same = rows[i].rowid == m_rows[i].rowid && sameRow(rows[i].values, m_rows[i].values);
    if (same)
        return false;
    QHash<QString, int> found;
    for (int i = 0; i < rows.size(); ++i)
        found.insert(keyOf(rows[i]).toString(), i);
    // The current row where it now stands; if it is gone, the first row after it that is left,
    // else the last one before it.
    int current = -1;
    for (int i = std::max(m_current, 0); current < 0 && i < m_rows.size(); ++i)
        current = found.value(keyOf(m_rows[i]).toString(), -1);
    for (int i = m_current - 1; current < 0 && i >= 0; --i)
        current = found.value(keyOf(m_rows[i]).toString(), -1);
    if (current < 0 && !rows.isEmpty())
        current = 0;
    return takeRows(std::move(rows), current);
}

// Only the rows of `keys` read again, where that can be done row by row: false when all rows
// must be read instead (a row is new to this record set, its place in the order changed, or
// rows have no single key column).
bool RecordSet::resyncKeys(const QStringList& keys, bool* detailsFollow)
{
    if (keys.isEmpty() || keyColumn().isEmpty())
        return false;
    QVector<Row> rows = m_rows;
    int current = m_current;
    bool changed = false;
    const int order = m_query.orderBy.isEmpty() ? -1 : valueIndexOf(m_query.orderBy);
    for (const QString& key : keys) {
        const std::optional<Row> row = readRow(key);
        int held = -1;
        for (int i = 0; held < 0 && i < rows.size(); ++i)
            if (keyOf(rows[i]).toString() == key)
                held = i;
        if (row && held < 0)
            return false;
        if (row) {
            if (row->rowid == rows[held].rowid && sameRow(row->values, rows[held].values))
                continue;
            if (order >= 0 && !sameValue(row->values.value(order), rows[held].values.value(order)))
                return false;
            rows[held] = *row;
            changed = true;
        } else if (held >= 0) {
            rows.remove(held);
            changed = true;
            if (held < current || current >= rows.size())
                --current;
        }
    }
    if (changed)
        *detailsFollow = takeRows(std::move(rows), current);
    return true;
}

// The row of `key` as the database now holds it, if it still belongs to this record set.
std::optional<RecordSet::Row> RecordSet::readRow(const QString& key)
{
    m_connection->ensureUsable();
    QString sql = selectText(m_query, m_table) + QStringLiteral(" WHERE ") + keyColumn() + QStringLiteral(" = ?");
    QVariant parameter;
    if (!m_query.filterColumn.isEmpty()) {
        parameter = m_parameters.value(m_query.parameter);
        if (parameter.isNull())
            return std::nullopt;   // a null condition matches no row
        sql += QStringLiteral(" AND ") + quoted(m_query.filterColumn) + QStringLiteral(" = ?");
    }
    QSqlQuery q(m_connection->database());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw m_connection->failure(q.lastError());
    bool whole = false;
    const qlonglong number = key.toLongLong(&whole);
    q.bindValue(0, whole ? QVariant(number) : QVariant(key));
    if (parameter.isValid())
        q.bindValue(1, parameter);
    if (!q.exec())
        throw m_connection->failure(q.lastError());
    if (!q.next())
        return std::nullopt;
    if (m_columnIndex.isEmpty())
        mapColumns(q.record());
    return rowFrom(q);
}

// ---------------------------------------------------------------------------------------
// Notifications

void RecordSet::notify(int what)
{
    if (m_disableCount > 0) {
        m_pending |= what;
        return;
    }
    if (what & NotifyState)
        emit stateChanged();
    if (what & NotifyRows)
        emit rowsReplaced();
    else if (what & NotifyScroll)
        emit scrolled();
}

void RecordSet::setRereadsDeferred(bool deferred)
{
    m_rereadsDeferred = deferred;
    if (!deferred && m_rereadPending && isActive()) {
        m_rereadPending = false;
        reread();
    }
}

void RecordSet::disableControls()
{
    ++m_disableCount;
}

void RecordSet::enableControls()
{
    if (m_disableCount > 0 && --m_disableCount == 0 && m_pending) {
        const int pending = m_pending;
        m_pending = 0;
        notify(pending);
    }
}
