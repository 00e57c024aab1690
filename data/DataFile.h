#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// Making and filling data files (the velora-db tool and test fixtures). The program
// itself never creates a data file.
namespace DataFile {

// Creates a new file with the three tables, their indexes, a rollback journal and the
// password verifier. Refuses an existing file. Throws AppError.
// `iterations` sets the key derivation's cost (fixtures use a cheap one).
void create(const QString& path, const QString& password, int iterations = 0);

// Rows of comma-separated values with a header line naming the columns; fields may be
// quoted with double quotes. An empty field is null.
QVector<QStringList> parseCsv(const QString& text);

// Inserts the CSV rows into `table` in one transaction; returns the number of rows.
int loadCsv(const QString& path, const QString& table, const QString& csvText);

} // namespace DataFile
