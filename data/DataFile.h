#pragma once

#include "TableExport.h"

#include <QString>
#include <QStringList>
#include <QVector>

// Making and filling data files and server databases (the velora-db tool and test
// fixtures). `path` is a file path or a postgresql:// address. The program itself never
// creates its data.
namespace DataFile {

// Creates a new file with the three tables, their indexes, a rollback journal and the
// password verifier; refuses an existing file. On a server: the tables, their indexes and
// the triggers that announce changes; refuses a database that has them. Throws AppError.
// `iterations` sets the key derivation's cost (fixtures use a cheap one).
void create(const QString& path, const QString& password, int iterations = 0);

// Rows of comma-separated values with a header line naming the columns; fields may be
// quoted with double quotes. An empty field is null.
QVector<QStringList> parseCsv(const QString& text);

// The same rows, each with the line of the text it starts on (counting from 1), so that
// what refuses a row can name it.
struct CsvRow {
    int line = 0;
    QStringList values;
};
QVector<CsvRow> parseCsvLines(const QString& text);

// Inserts the CSV rows into `table` in one transaction; returns the number of rows.
int loadCsv(const QString& path, const QString& table, const QString& csvText);

// Compares the rows of `file` (a table's CSV file, see UpdateFile) with the table of the same
// name in `path` and, with `apply`, writes the differences in one transaction. Returns the
// report that velora-db update prints. A file that does not fit is refused as a whole
// (AppError naming its line and column) and nothing is written.
QStringList update(const QString& path, const QString& fileName, const QByteArray& file, bool apply);

struct CopyResult {
    QVector<int> rows;   // il, ilce, ilce_bucak
};
// Copies every row of the three tables from one database to another (a file or a server),
// in one transaction. The target must hold no rows; a missing file or tables are made.
CopyResult copy(const QString& from, const QString& to, const QString& password);

// Gives the server role `role` the rights it needs to work on the tables at `address`, or with
// `readOnly` to browse them only (see PostgresEngine::grant). A data file has no roles: refused.
void grant(const QString& address, const QString& role, bool readOnly);

// Writes the three tables at `path` to the spreadsheet `out` (.xlsx, .ods, or .csv of the table
// `csvTable`), descriptions through `plainText`; see TableExport. Returns the sheets written.
QVector<ExportSheet> exportTables(const QString& path, const QString& out, const QString& csvTable,
                                  const TableExport::PlainText& plainText);

}   // namespace DataFile
