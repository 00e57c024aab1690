#pragma once

#include "RecordRow.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>

class Connection;
class DataSource;
class Field;
class RowReader;
class RowSync;
class RowWriter;

// The rows of one query, held in memory, with a current row, a state and end flags.
// A detail record set follows the current row of its master: every move, re-read, post,
// cancel, delete, insert, refresh or edit of the master re-reads it.
//
// Every operation that fails throws AppError; the record set then keeps its state.
//
// The record set is the cursor the controls see; a RowReader reads its rows, a RowWriter
// writes them, and a RowSync follows the changes other programs make to them.
class RecordSet : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };

    // What the query reads: all columns of `table`, optionally where `filterColumn` equals
    // the parameter `parameter`, optionally ordered by `orderBy`.
    struct Query {
        QString commandText;   // the query as written for the record set
        QString table;
        QString filterColumn;
        QString parameter;
        QString orderBy;
    };

    RecordSet(Connection* connection, const QString& name, const Query& query, QObject* parent = nullptr);
    ~RecordSet() override;

    const Query& query() const { return m_query; }
    Connection* connection() const { return m_connection; }

    // Declares this record set the detail of the current row of `master`'s record set:
    // its parameter takes the master's `masterField`; a new row gets that value in
    // `linkColumn` (a field of this record set, or a column it keeps hidden).
    void setMasterSource(DataSource* master, const QString& masterField, const QString& linkColumn);
    RecordSet* master() const { return m_master; }
    const QVector<RecordSet*>& details() const { return m_details; }

    void setParameter(const QString& name, const QVariant& value) { m_parameters[name] = value; }
    QVariant parameter(const QString& name) const { return m_parameters.value(name); }

    // Fields
    const QVector<Field*>& fields() const { return m_fields; }
    Field* findField(const QString& column) const;
    Field* fieldByName(const QString& column) const;   // throws "Field '%s' not found"

    // State
    State state() const { return m_state; }
    bool isActive() const { return m_state != State::Inactive; }
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }
    bool isEmpty() const { return m_rows.isEmpty(); }
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    bool canModify() const;
    bool isModified() const { return m_modified; }
    int recordCount() const;
    int recNo() const;
    int currentIndex() const { return m_current; }        // position in rows(), -1 when empty
    int rowCount() const { return int(m_rows.size()); }   // rows held, a new unposted row included

    // Reading any held row without moving (grids, reports).
    QVariant valueAt(int row, const Field* field) const;
    int recNoAt(int row) const;   // record number of a held row; -1 while empty or inserting

    // Operations
    void open();
    void close();
    void first();
    void prior();
    void next();
    void last();
    int moveBy(int distance);
    void moveToRow(int row);   // makes the given held row current (a grid click)
    enum LocateOption { PartialKey = 1, CaseInsensitive = 2 };
    bool locate(const QString& column, const QString& text, int options);
    void edit();
    void insert();
    void append();
    void post();
    void cancel();
    void remove();   // delete, with the rows of the details that belong to the row
    void refresh();

    // The rows of one detail that belong to the current row (and to its rows, for a detail's
    // own details), as the database holds them now: what a delete takes along with the row.
    struct DependentRows {
        const RecordSet* detail;
        int count;
    };
    // For every detail, deepest last. Throws AppError.
    QVector<DependentRows> dependentRows() const;

    // Ends a pending edit: details' edits first, deepest first, then this one; a changed row
    // is posted, an unchanged one dropped. Throws when a post fails; states are kept then.
    void endEdits();

    // Bound controls are told of changes once, when the last of nested disables ends.
    void disableControls();
    void enableControls();
    // While deferred, a re-read asked of this detail by its master's moves only marks it stale;
    // ending the deferral reads it once if it is. Throws AppError (from that read).
    void setRereadsDeferred(bool deferred);

    // Changes made elsewhere. A stale record set may hold rows that the database no longer
    // holds as they are: any of them (an invalid key), or the rows of the keys given.
    void markStale(const QVariant& key = QVariant());
    bool isStale() const;
    // Reads again what is stale here and in the details, master first, each keeping its
    // current row by its key (a current row gone gives way to its nearest neighbour left, and
    // then the details are read afresh). A record set that is being edited, or whose details
    // are, stays stale until it browses again. Bound controls hear of a record set only when
    // its rows came out different. Throws AppError; the marks go first, so a failed read is
    // not tried again before the next change is noticed.
    void catchUp();
    // The identity of a held row, as a post or a delete finds it; invalid for a new row.
    QVariant rowKey(int row) const;

    QString errorPrefix() const { return objectName() + QStringLiteral(": "); }

signals:
    void stateChanged();
    void scrolled();   // the current row moved
    void fieldChanged(Field* field);
    void rowsReplaced();   // the rows changed as a whole (re-read, post, insert, ...)

private:
    friend class Field;
    friend class DataSource;
    friend class RowReader;
    friend class RowWriter;

    using Row = RecordRow;

    int registerField(Field* field);
    QVariant currentValue(int index) const;
    void setFieldValue(Field* field, const QVariant& value);
    void addDataSource(DataSource* source) { m_sources.append(source); }

    void checkActive() const;
    void checkCanModify() const;
    [[noreturn]] void fail(const QString& message) const;

    void holdReadRows(QVector<Row> rows);
    void runQuery();
    void reread();
    void rereadDetails();
    void showNoRows();
    void rowsChanged();   // after any change of the rows held
    const QVector<QString>& foldedColumn(int valueIndex);
    // Which details a row whose edit ends re-reads: all, or only those its rows no longer
    // belong to (a new row's, and those whose link value the edit changed).
    enum class DetailRows { All, LeftBehind };
    QVector<RecordSet*> detailsToReread(DetailRows which) const;
    void rereadDetails(const QVector<RecordSet*>& details);
    void endOwnEdit(DetailRows details = DetailRows::All);
    void endDetailEdits();
    void commitPost(DetailRows details = DetailRows::All);
    void dropEdit(DetailRows details);
    void storeMasterRow();
    void checkMasterRow() const;
    void moveToKey(const QVariant& key);
    QVariant linkValue(const RecordSet* detail, const Row& row) const;
    void updateRecordFromControls();
    void beginNewRow(int position);
    void initNewRow(Row* row) const;
    void setCurrent(int row);

    bool detailsEditing() const;
    QVector<QVariant> detailLinks() const;
    bool takeRows(QVector<Row> rows, int current);

    enum Notify { NotifyState = 1, NotifyScroll = 2, NotifyRows = 4 };
    void notify(int what);

    Connection* m_connection;
    Query m_query;
    QHash<QString, QVariant> m_parameters;

    DataSource* m_masterSource = nullptr;
    RecordSet* m_master = nullptr;
    QString m_masterField;
    QString m_linkColumn;
    int m_linkIndex = -1;   // value index of the link column in this record set
    QVector<RecordSet*> m_details;
    QVector<DataSource*> m_sources;

    QVector<Field*> m_fields;
    std::unique_ptr<RowReader> m_reader;
    std::unique_ptr<RowWriter> m_writer;
    std::unique_ptr<RowSync> m_sync;

    QVector<Row> m_rows;
    int m_current = -1;
    State m_state = State::Inactive;
    bool m_bof = true;
    bool m_eof = true;
    bool m_modified = false;
    Row m_buffer;              // the row being edited or inserted
    Row m_original;            // its values as read
    int m_beforeInsert = -1;   // current row before insert/append
    bool m_flagsBeforeInsert[2] = {true, true};

    int m_disableCount = 0;
    int m_pending = 0;
    bool m_rereadsDeferred = false;
    QVector<QString> m_folded;   // one column's values in Turkish lower case, for locate
    int m_foldedIndex = -1;
    bool m_rereadPending = false;
};
