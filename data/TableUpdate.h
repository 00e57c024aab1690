#pragma once

#include "Schema.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class RecordSet;
struct UpdateFile;

// What velora-db update changes: a file's figures compared with a table's rows, the
// differences written in the caller's transaction, and the report of both. Rows are only
// changed, never inserted or deleted.
namespace TableUpdate {

struct Change {
    int line = 0;        // of the file
    QVariant identity;   // the row's, as the table's identity SQL gives it
    QString row;         // the row's key as the table spells it
    QString column;
    QVariant before;
    QVariant after;
};

struct NotFound {
    int line = 0;
    QString key;   // as the file spells it
};

struct Plan {
    QString file;
    QString table;
    QVector<Change> changes;
    QVector<NotFound> notFound;
    int rowsChanged = 0;
    int rowsUnchanged = 0;
};

// Compares `file` with the rows of `table`; `declared` is the record set whose fields the
// program declares on that table (their kinds and sizes decide what a value may be). Every
// column but the key's must name one of those fields; an empty cell leaves its field as it
// is. Refuses the whole file (AppError naming line and column) for a value that does not
// fit, an unknown column, a key that names two rows or a row named twice.
Plan plan(const QSqlDatabase& db, const Schema::Table& table, const RecordSet& declared, const UpdateFile& file);

// Writes the plan's changes, by row identity, inside the caller's transaction. Throws AppError.
void apply(const QSqlDatabase& db, const Schema::Table& table, const Plan& plan);

// What the tool prints: each change, each row not found, then the counts.
QStringList report(const Plan& plan, bool applied);

}   // namespace TableUpdate
