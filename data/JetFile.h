#pragma once

#include "OrphanRows.h"
#include "Schema.h"

#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>

// Bringing old Microsoft Access (Jet 3 and Jet 4) files over into data files. The Jet file is
// read through libmdb in a child process of its own, so a damaged file that makes the reader
// crash or hang ends that process with a message, never the program.
namespace Jet {

// True when the file starts like a Jet 3 or Jet 4 database.
bool isJetFile(const QString& path);

// Throws AppError, saying what the file is and what to do with it, when it is an Access 2007 or
// later (ACCDB) database: libmdb reads only the older Jet files.
void refuseAccdbFile(const QString& path);

struct ImportResult {
    int provinces = 0;
    int districts = 0;
    int subDistricts = 0;
    qint64 milliseconds = 0;
    // Districts and sub-districts the file held that belong to no province or district:
    // brought over as they are, and reported.
    QVector<OrphanRows::Found> orphans;
};

// Called now and then with rows done and rows in all; return false to stop (the import then
// fails with a message and writes nothing).
using Progress = std::function<bool(qint64 done, qint64 total)>;

// Reads il, ilce and ilce_bucak from the Jet file `source` and writes a new SQLite data file
// `target` (refused when it exists). Throws AppError with a clear message; on any failure
// nothing is left at `target`.
ImportResult import(const QString& source, const QString& target, const QString& password, int codePage = 1254,
                    const Progress& progress = {});

// In place: source is renamed to data.mdb beside it (refused when that exists) and the new
// file takes source's name; written to a temporary file first and renamed only when complete,
// so a failure at any point leaves the original untouched under its own name.
ImportResult convertInPlace(const QString& source, const QString& password, int codePage = 1254,
                            const Progress& progress = {});

// The reader under the import, for any table of a Jet file.
struct Column {
    QString name;
    FieldType type = FieldType::Unknown;   // as the program's schema check names it
    int size = 0;                          // characters for text, bytes otherwise
};

struct TableRows {
    QVector<Column> columns;
    QVector<QVector<QVariant>> rows;   // a null QVariant for a null value
};

// All rows of `table` (found ignoring case) in the file's order. Values: bool, int (8-, 16- and
// 32-bit integers), double (single, double, currency), QDateTime in UTC (the file's date and
// time, no zone), QString (text and memo), QByteArray (binary, OLE). The password and code page
// rules are those of import(). Throws AppError.
TableRows readTable(const QString& path, const QString& table, const QString& password, int codePage = 1254);

}   // namespace Jet
