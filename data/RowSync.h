#pragma once

#include "RecordRow.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <optional>

class RowReader;

// Follows the changes other programs make to one record set's rows: keeps the marks of what
// may no longer be held as it is (any row, or the rows of the keys given), and reads that
// again, row by row where it can, so that the record set can take what changed.
class RowSync {
public:
    using Row = RecordRow;

    explicit RowSync(RowReader& reader);

    // Any row (an invalid key), or the row of `key`, may no longer be as it is held.
    void markStale(const QVariant& key);
    bool isStale() const { return m_staleAll || !m_staleKeys.isEmpty(); }
    // The rows held are as read now.
    void forgetStale();

    // The rows that replace `held` (with `current` the current row among them) now that what
    // was marked stale has been read again; the current row is kept by its key, or gives way
    // to its nearest neighbour left. Nothing when they came out as held. The marks go first,
    // so a failed read is not tried again before the next change is noticed. Throws AppError.
    struct Rows {
        QVector<Row> rows;
        int current;
    };
    std::optional<Rows> resync(const QVector<Row>& held, int current);

private:
    std::optional<Rows> resyncAll(const QVector<Row>& held, int current);
    bool resyncKeys(const QStringList& keys, const QVector<Row>& held, int current, std::optional<Rows>* changed);

    RowReader& m_reader;
    bool m_staleAll = false;
    QStringList m_staleKeys;
};
