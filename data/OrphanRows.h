#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

// Rows that belong to no row of their master table: districts whose plate number names no
// province, sub-districts whose district number names no district (a null one included). No
// view shows them; the program never stores such rows, but files of older programs may hold
// them. The tools report them as a warning: the data still opens.
namespace OrphanRows {

struct Found {
    QString table;   // ilce or ilce_bucak
    int count = 0;
    QStringList first;   // the first rows, by their identity and name: "sira 974 'Ilce91' (plaka 91)"
};

constexpr int shownRows = 5;

// The tables that hold such rows, districts first (by their number), then sub-districts (by
// `identityOf("ilce_bucak")`, the SQL that names their row identity: rowid, a key column).
// Throws AppError.
QVector<Found> find(const QSqlDatabase& db, const std::function<QString(const QString& table)>& identityOf);

// What the tools print: a warning line per table, its first rows under it; none when none.
QStringList report(const QVector<Found>& found);

}   // namespace OrphanRows
