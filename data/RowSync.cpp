#include "RowSync.h"

#include "RowReader.h"

#include <QHash>

#include <algorithm>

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

}   // namespace

RowSync::RowSync(RowReader& reader) : m_reader(reader) {}

void RowSync::markStale(const QVariant& key)
{
    if (m_staleAll)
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

void RowSync::forgetStale()
{
    m_staleAll = false;
    m_staleKeys.clear();
}

std::optional<RowSync::Rows> RowSync::resync(const QVector<Row>& held, int current)
{
    const bool all = m_staleAll;
    const QStringList keys = m_staleKeys;
    forgetStale();
    std::optional<Rows> changed;
    if (all || !resyncKeys(keys, held, current, &changed))
        changed = resyncAll(held, current);
    return changed;
}

// All rows read again; nothing when they came out as held.
std::optional<RowSync::Rows> RowSync::resyncAll(const QVector<Row>& held, int heldCurrent)
{
    QVector<Row> rows;
    m_reader.readRows(&rows);
    bool same = rows.size() == held.size();
    for (int i = 0; same && i < rows.size(); ++i)
        same = rows[i].rowid == held[i].rowid && sameRow(rows[i].values, held[i].values);
    if (same)
        return std::nullopt;
    QHash<QString, int> found;
    for (int i = 0; i < rows.size(); ++i)
        found.insert(m_reader.keyOf(rows[i]).toString(), i);
    // The current row where it now stands; if it is gone, the first row after it that is left,
    // else the last one before it.
    int current = -1;
    for (int i = std::max(heldCurrent, 0); current < 0 && i < held.size(); ++i)
        current = found.value(m_reader.keyOf(held[i]).toString(), -1);
    for (int i = heldCurrent - 1; current < 0 && i >= 0; --i)
        current = found.value(m_reader.keyOf(held[i]).toString(), -1);
    if (current < 0 && !rows.isEmpty())
        current = 0;
    return Rows{std::move(rows), current};
}

// Only the rows of `keys` read again, where that can be done row by row: false when all rows
// must be read instead (a row is new to this record set, its place in the order changed, or
// rows have no single key column). `changed` gets the rows when any came out different.
bool RowSync::resyncKeys(const QStringList& keys, const QVector<Row>& heldRows, int heldCurrent,
                         std::optional<Rows>* changed)
{
    if (keys.isEmpty() || m_reader.keyColumn().isEmpty())
        return false;
    QVector<Row> rows = heldRows;
    int current = heldCurrent;
    bool anyChanged = false;
    const QString& orderBy = m_reader.orderBy();
    const int order = orderBy.isEmpty() ? -1 : m_reader.valueIndexOf(orderBy);
    for (const QString& key : keys) {
        const std::optional<Row> row = m_reader.readRow(key);
        int held = -1;
        for (int i = 0; held < 0 && i < rows.size(); ++i)
            if (m_reader.keyOf(rows[i]).toString() == key)
                held = i;
        if (row && held < 0)
            return false;
        if (row) {
            if (row->rowid == rows[held].rowid && sameRow(row->values, rows[held].values))
                continue;
            if (order >= 0 && !sameValue(row->values.value(order), rows[held].values.value(order)))
                return false;
            rows[held] = *row;
            anyChanged = true;
        } else if (held >= 0) {
            rows.remove(held);
            anyChanged = true;
            if (held < current || current >= rows.size())
                --current;
        }
    }
    if (anyChanged)
        *changed = Rows{std::move(rows), current};
    return true;
}
