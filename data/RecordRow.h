#pragma once

#include <QVariant>
#include <QVector>

// One row of a record set as it is held in memory.
struct RecordRow {
    qint64 rowid = 0;
    QVector<QVariant> values;   // fields first, then hidden columns
};

// Values compared as a row's are: two nulls are the same, a null and a value are not.
inline bool sameValue(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a == b;
}
