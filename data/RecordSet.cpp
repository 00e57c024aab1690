/*
 * Holds the rows of a query in memory with a current row and two end flags, and changes that row
 * through a buffer that reaches the database on posting. Reading, writing and catching up with
 * changes made elsewhere go through the reader, writer and sync helpers. Record sets form a
 * master-detail tree: when a master's row or link value changes, its open details run their
 * queries again. Moving therefore ends pending edits first, details before their master, then
 * changes the position, notifies, and rereads the details. While controls are disabled,
 * notifications are collected and sent together afterwards.
 */
#include "RecordSet.h"

#include "AppError.h"
#include "Connection.h"
#include "DataSource.h"
#include "Field.h"
#include "RowReader.h"
#include "RowSync.h"
#include "RowWriter.h"
#include "TurkishText.h"

#include <algorithm>

// The writer and the sync helper take the reader by reference, so m_reader must be declared before
// both: members are initialised in declaration order.
RecordSet::RecordSet(Connection* connection, const QString& name, const Query& query, QObject* parent)
    : QObject(parent), m_connection(connection), m_query(query), m_reader(std::make_unique<RowReader>(*this)),
      m_writer(std::make_unique<RowWriter>(*this, *m_reader)), m_sync(std::make_unique<RowSync>(*m_reader))
{
    setObjectName(name);
}

// Defined here because destroying a unique_ptr needs the complete helper types.
RecordSet::~RecordSet() = default;

int RecordSet::registerField(Field* field)
{
    m_fields.append(field);
    return int(m_fields.size()) - 1;
}

// The master's record set is taken from the source once, here, so the source must already have
// one. Joining m_details is what makes the master end this set's edits and reread it.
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

// A row can be changed only if it can be found again in the table, by its identity or by a primary
// key.
bool RecordSet::canModify() const
{
    return isActive() && !m_connection->isReadOnly()
           && (m_reader->hasIdentity() || !m_reader->table().primaryKey.isEmpty());
}

void RecordSet::checkCanModify() const
{
    if (!canModify())
        fail(QStringLiteral("Cannot modify a read-only dataset"));
}

// An unposted new row already sits in m_rows but is not counted: five rows held during an insert
// give 4.
int RecordSet::recordCount() const
{
    return int(m_rows.size()) - (m_state == State::Insert ? 1 : 0);
}

int RecordSet::recNo() const
{
    return recNoAt(m_current);
}

// Record numbers start at 1, so row 0 gives 1. During an insert every row gives -1.
int RecordSet::recNoAt(int row) const
{
    if (m_state == State::Insert || row < 0 || row >= m_rows.size())
        return -1;
    return row + 1;
}

QVariant RecordSet::currentValue(int index) const
{
    // During an edit the buffer holds the newest values; m_rows keeps the old ones until the post
    // succeeds.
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

void RecordSet::runQuery()
{
    // The parameter is set on every run. A closed or empty master gives null, so that the value of
    // an earlier master row is not used again.
    if (m_master)
        m_parameters[m_query.parameter] = m_master->isActive() && m_master->m_current >= 0
                                              ? m_master->fieldByName(m_masterField)->value()
                                              : QVariant();
    // Reading into a local vector leaves the held rows untouched if the read throws.
    QVector<Row> rows;
    m_reader->readRows(&rows);
    holdReadRows(std::move(rows));
}

// Rows read afresh: the first one current, at the beginning.
void RecordSet::holdReadRows(QVector<Row> rows)
{
    m_rows = std::move(rows);
    rowsChanged();
    m_sync->forgetStale();
    m_current = m_rows.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.isEmpty();
}

void RecordSet::open()
{
    if (isActive())
        return;
    if (!m_connection->isOpen())
        fail(QStringLiteral("Connection is not open"));
    m_reader->checkSchema(m_master ? m_linkColumn : QString());
    m_linkIndex = m_master ? m_reader->valueIndexOf(m_linkColumn) : -1;
    m_reader->prepare();
    QVector<Row> ahead;
    if (m_reader->takeRowsAhead(&ahead))
        holdReadRows(std::move(ahead));
    else
        runQuery();
    // The state changes only after the rows have been read, so a failure above leaves the record
    // set inactive.
    m_state = State::Browse;
    m_modified = false;
    notify(NotifyState | NotifyRows);
    rereadDetails();
}

// An edit in progress is discarded, not written; a caller who wants to keep it must post first.
void RecordSet::close()
{
    if (!isActive())
        return;
    m_state = State::Inactive;
    m_sync->forgetStale();
    m_rows.clear();
    rowsChanged();
    m_current = -1;
    m_bof = m_eof = true;
    m_modified = false;
    m_reader->close();
    notify(NotifyState | NotifyRows);
}

void RecordSet::reread()
{
    // While deferred, a request is only noted. Ten steps of the master then cost one query, run by
    // setRereadsDeferred(false).
    if (m_rereadsDeferred) {
        m_rereadPending = true;
        return;
    }
    // Ending an edit and replacing the rows would notify separately; disabled controls hear of
    // both once. Each path that throws has to enable them again, or the count would stay raised
    // and keep them silent.
    disableControls();
    try {
        // If the edit cannot be stored, the exception leaves before the query runs, so the rows
        // and the unposted edit survive.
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
    // runQuery() does not notify by itself, so the row change is added here for enableControls()
    // to send.
    m_pending |= NotifyRows;
    enableControls();
    rereadDetails();
}

// Empties this set and its open details at all levels without running a query, so no level goes on
// showing rows of a master row that is gone.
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
    // Closed details are skipped; they take the master's value when they are opened.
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
    // Details go first because their changes belong to the master row that is still current. A
    // refused post throws, which also stops the caller from moving away.
    endDetailEdits();
    endOwnEdit();
}

void RecordSet::endOwnEdit(DetailRows details)
{
    if (!isEditing())
        return;
    // The controls hand over their values before m_modified is tested, since those may be the only
    // change. An edit without changes is dropped and causes no write.
    updateRecordFromControls();
    if (m_modified)
        commitPost(details);
    else
        dropEdit(details);
}

QVector<RecordSet*> RecordSet::detailsToReread(DetailRows which) const
{
    // After an insert all details are reread, whichever mode was asked for.
    if (which == DetailRows::All || m_state == State::Insert)
        return m_details;
    QVector<RecordSet*> left;
    // Otherwise a detail is reread only if its link value differs between buffer and original.
    // With link value 7, changing another column leaves the detail's rows alone; changing 7 to 8
    // rereads them.
    for (RecordSet* d : m_details)
        if (!sameValue(linkValue(d, m_buffer), linkValue(d, m_original)))
            left << d;
    return left;
}

void RecordSet::commitPost(DetailRows details)
{
    // Must be worked out before the write, which may alter the buffer, and before the state leaves
    // Insert, because both are compared here.
    const QVector<RecordSet*> reread = detailsToReread(details);
    // The write comes before any change in memory: if it throws, the edit stays open with its
    // buffer.
    m_writer->writeRow(m_state == State::Insert, m_original, &m_buffer);
    m_rows[m_current] = m_buffer;
    rowsChanged();
    m_state = State::Browse;
    m_modified = false;
    notify(NotifyState | NotifyRows);
    rereadDetails(reread);
}

// Callers set the end flags beforehand, so that listeners to the scroll signal find flags that fit
// the new row.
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
    // With no rows this gives -1, which stands for no current row.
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

// Returns the distance really moved, cut off at the ends. With ten rows and index 7 current, a
// distance of 5 wants 12, stops at 9 and returns 2 with m_eof set. Landing exactly on the last row
// does not set m_eof; the next attempt does.
int RecordSet::moveBy(int distance)
{
    checkActive();
    endEdits();
    // Tested after endEdits(), because dropping an untouched new row can leave the set empty.
    if (distance == 0 || m_rows.isEmpty())
        return 0;
    // Added in 64 bits so that a very large distance cannot overflow before it is clamped.
    const qint64 wanted = qint64(m_current) + distance;
    const int target = int(std::clamp<qint64>(wanted, 0, m_rows.size() - 1));
    const int moved = target - m_current;
    if (target != wanted) {
        // An attempt past an end sets that end's flag.
        if (distance > 0)
            m_eof = true;
        else
            m_bof = true;
        // Without a move the opposite flag stays as it was, so with a single row both flags can be
        // true.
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
    // With an untouched new row at index 2 and row 4 asked for, dropping the new row leaves the
    // wanted one at 3.
    if (rowCount() < held && row > at)
        --row;
    moveBy(row - m_current);
}

// Goes to the match that sorts first in Turkish order, not to the first one held: a partial search
// for "An" over "Antalya", "Ankara" picks "Ankara". Nulls never match, and among equal texts the
// earliest row wins. If nothing matches the current row stays, though edits have been ended.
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
            match = partial ? TurkishText::startsWith(v.toString(), text, false)
                            : TurkishText::equals(v.toString(), text, false);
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

// Keeps the folded texts of one column at a time. The reference is valid until the rows change or
// another column is asked for.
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

// Has to follow every change to m_rows. The size test in foldedColumn() would miss a changed value
// in an unchanged number of rows, and searches would then compare old text.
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
    // Storing the master can reread this set and leave it empty, so the test for rows has to come
    // afterwards.
    storeMasterRow();
    if (m_rows.isEmpty()) {
        insert();
        return;
    }
    endDetailEdits();   // entering edit re-reads the details
    m_buffer = m_rows[m_current];
    // The untouched copy goes to the writer on posting and shows which link values have changed.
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
    // The position is taken last, because ending edits and storing the master can both move the
    // current row. The new row goes in front of the current one: at index 3, the old row becomes
    // 4.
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
    // If the master's link value changed, this set is reread and its first row becomes current;
    // the key leads back to the earlier row.
    const QVariant key = rowKey(m_current);
    // post() would end the edits of all details first, this set's included; endOwnEdit() touches
    // only the master's own edit.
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
    // The Insert state is met here when storeMasterRow() left an untouched new master row
    // unstored.
    if (m_master->state() == State::Insert || m_master->fieldByName(m_masterField)->value().isNull())
        fail(QStringLiteral("Cannot add a record: the current record of %1 has no value in '%2'")
                 .arg(m_master->objectName(), m_masterField));
}

// Makes the row of `key` current again after its rows were read anew, if it is still there.
void RecordSet::moveToKey(const QVariant& key)
{
    // An invalid key means there was no stored row to return to. If the key is no longer found,
    // the current row stays where the reading put it.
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
    row->values.resize(m_reader->valueCount());
    // The link column is filled in advance so that the new row belongs to the master's current
    // row; the other values stay null.
    if (m_master && m_linkIndex >= 0 && m_master->isActive() && m_master->m_current >= 0)
        row->values[m_linkIndex] = m_master->fieldByName(m_masterField)->value();
}

void RecordSet::beginNewRow(int position)
{
    // The position and flags are kept for dropEdit(), which restores them if the new row is given
    // up.
    m_beforeInsert = m_current;
    m_flagsBeforeInsert[0] = m_bof;
    m_flagsBeforeInsert[1] = m_eof;
    Row row;
    initNewRow(&row);
    // Only an empty placeholder enters m_rows; the prefilled values live in the buffer until
    // commitPost() copies them over.
    m_rows.insert(position, Row{0, QVector<QVariant>(row.values.size())});
    rowsChanged();
    m_current = position;
    m_buffer = row;
    m_original = Row{0, QVector<QVariant>(row.values.size())};
    m_state = State::Insert;
    // The prefilled link value does not count as a change, so a new row nobody has touched is
    // dropped, not stored, when edits are ended.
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
    // Values are held as 64-bit integers or as strings, depending on the field: "12" for an
    // integer field becomes 12. Nulls pass unchanged.
    QVariant v = value;
    if (field->isInteger() && !v.isNull())
        v = QVariant(v.toLongLong());
    else if (!field->isInteger() && !v.isNull())
        v = QVariant(v.toString());

    QVector<RecordSet*> linked;
    for (RecordSet* d : m_details)
        if (d->m_masterField.compare(field->fieldName(), Qt::CaseInsensitive) == 0)
            linked << d;
    // Setting the same link value again must not cost a query. For a real change the details'
    // edits end before the buffer is altered, as they belong to the old value; if one is refused,
    // the buffer keeps it.
    const bool linkChanges = !linked.isEmpty() && !sameValue(m_buffer.values[field->index()], v);
    if (linkChanges)
        for (RecordSet* d : linked)
            d->endEdits();

    m_buffer.values[field->index()] = v;
    m_modified = true;
    // Unlike notify(), this signal is not collected while controls are disabled; it is simply not
    // sent.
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

// An explicit post writes the row even when nothing was modified, whereas endOwnEdit() drops such
// an edit.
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
    // Only this set's own edit is cancelled. Changes pending in the details are ended in the usual
    // way, which stores them.
    endDetailEdits();
    dropEdit(DetailRows::All);
}

void RecordSet::dropEdit(DetailRows details)
{
    const QVector<RecordSet*> reread = detailsToReread(details);
    if (m_state == State::Insert) {
        m_rows.remove(m_current);
        rowsChanged();
        // After an append to three rows with index 1 current, the placeholder at 3 is removed and
        // index 1 is current again. If no row is left, the result is -1.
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
    // A row still being inserted is not in the table yet, so giving it up is enough.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_rows.isEmpty())
        fail(QStringLiteral("Cannot perform this operation on an empty dataset"));
    checkCanModify();
    endDetailEdits();

    // Deleted in the database first; if that throws, the row is still held in memory.
    m_writer->deleteRow(m_rows[m_current]);

    m_rows.remove(m_current);
    rowsChanged();
    // The row that followed moves into the same index. Deleting index 4 of five rows gives 3, and
    // deleting the only row gives -1.
    m_current = std::min<int>(m_current, int(m_rows.size()) - 1);
    m_state = State::Browse;
    m_modified = false;
    m_bof = m_rows.isEmpty();
    m_eof = m_rows.isEmpty();
    notify(NotifyState | NotifyRows);
    rereadDetails();
}

// Reads the rows again but tries to stay on the same row, unlike reread(), which starts at the
// first. The parameters of the last query are used again.
void RecordSet::refresh()
{
    checkActive();
    endEdits();
    const bool hadRow = m_current >= 0;
    const qint64 rowid = hadRow ? m_rows[m_current].rowid : 0;
    const int oldIndex = m_current;
    QVector<Row> rows;
    m_reader->readRows(&rows);
    m_rows = std::move(rows);
    rowsChanged();
    m_sync->forgetStale();
    m_current = -1;
    if (hadRow && m_reader->hasIdentity())
        for (int i = 0; i < m_rows.size(); ++i)
            if (m_rows[i].rowid == rowid) {
                m_current = i;
                break;
            }
    // Without a match by rowid the old index is used, limited to the rows there are: index 7 with
    // five rows left gives 4, and an earlier -1 gives 0.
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

QVector<RecordSet::DependentRows> RecordSet::dependentRows() const
{
    // A new row is not stored yet, so nothing can depend on it.
    if (!isActive() || m_current < 0 || m_state == State::Insert)
        return QVector<DependentRows>();
    return m_writer->dependentRows(m_rows[m_current]);
}

// ---------------------------------------------------------------------------------------
// Changes made elsewhere

QVariant RecordSet::rowKey(int row) const
{
    // The row being inserted has no key until it is posted.
    if (row < 0 || row >= m_rows.size() || (m_state == State::Insert && row == m_current))
        return QVariant();
    return m_reader->keyOf(m_rows[row]);
}

void RecordSet::markStale(const QVariant& key)
{
    // Only noted here; catchUp() does the reading. A closed set needs no mark, since it reads its
    // rows when opened.
    if (isActive())
        m_sync->markStale(key);
}

bool RecordSet::isStale() const
{
    return m_sync->isStale();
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
    // Rows are not replaced under an edit here or at any level below. The marks stay, so a later
    // call can catch up once the edit has ended.
    if (isStale() && m_state == State::Browse && !detailsEditing()) {
        std::optional<RowSync::Rows> changed = m_sync->resync(m_rows, m_current);
        if (changed && takeRows(std::move(changed->rows), changed->current)) {
            // Rereading brings the open details up to date, so they need no catching up of their
            // own. Otherwise each detail handles its own marks below.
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
    // The key and the link values must be taken before the rows are replaced, as they are compared
    // with the new ones at the end.
    const QString before = m_current >= 0 ? m_reader->keyOf(m_rows[m_current]).toString() : QString();
    const QVector<QVariant> links = detailLinks();
    m_rows = std::move(rows);
    rowsChanged();
    m_current = current;
    const bool empty = m_rows.isEmpty();
    // An end flag stays only while the row is still at that end.
    m_bof = empty || (m_bof && m_current == 0);
    m_eof = empty || (m_eof && m_current == int(m_rows.size()) - 1);
    notify(NotifyState | NotifyRows);
    return m_current < 0 || m_reader->keyOf(m_rows[m_current]).toString() != before || detailLinks() != links;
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
    // Replaced rows imply a new position, so a pending scroll is not sent as well.
    if (what & NotifyRows)
        emit rowsReplaced();
    else if (what & NotifyScroll)
        emit scrolled();
}

// However many rereads were asked for in the meantime, ending the deferral runs one, with the
// master's values of that moment.
void RecordSet::setRereadsDeferred(bool deferred)
{
    m_rereadsDeferred = deferred;
    if (!deferred && m_rereadPending && isActive()) {
        m_rereadPending = false;
        reread();
    }
}

// Calls nest: controls are told again only after as many calls of enableControls().
void RecordSet::disableControls()
{
    ++m_disableCount;
}

void RecordSet::enableControls()
{
    if (m_disableCount > 0 && --m_disableCount == 0 && m_pending) {
        const int pending = m_pending;
        // Cleared before sending, because a listener may disable and enable the controls itself
        // and would otherwise send the same notifications again.
        m_pending = 0;
        notify(pending);
    }
}
