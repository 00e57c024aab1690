#pragma once

#include "Schema.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

// A table's rows by the key a reader names them with: the province's plate number, then
// the district's name, then the sub-district's (whose district and province come through
// its district). Names match as in the search: Turkish case folding, spaces trimmed.
class RowsByKey {
public:
    // il: plaka; ilce: plaka, ilce_adi; ilce_bucak: plaka, ilce_adi, bucak_adi. Empty for another table.
    static QStringList keyColumns(const QString& table);

    struct Row {
        QVariant identity;          // as the table's identity SQL gives it
        QString shown;              // the key as the table spells it: "plaka 1, ilce_adi Aladağ"
        QVector<QVariant> values;   // the values of the columns asked for, in their order
    };

    // Reads every row of `table` with the values of its `columns`. Throws AppError.
    RowsByKey(const QSqlDatabase& db, const Schema::Table& table, const QStringList& columns);

    // The rows that `plate` and `names` (the key's names after the plate, in order) name.
    QVector<int> find(qint64 plate, const QStringList& names) const;
    const Row& row(int index) const { return m_rows[index]; }

private:
    static QString key(qint64 plate, const QStringList& names);

    QVector<Row> m_rows;
    QHash<QString, QVector<int>> m_byKey;
};
