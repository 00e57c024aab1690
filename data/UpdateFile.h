#pragma once

#include "DataFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

// A table's figures as velora-db update reads them: UTF-8 text (a leading byte order mark
// is skipped, as spreadsheets write one), comma-separated, Windows or Unix line ends, a
// header row naming the columns, then one row per table row. A file that is not such text
// is refused naming the line: empty, not UTF-8, another separator, a row whose values do
// not match the header.
struct UpdateFile {
    QString name;                     // as the messages name the file
    QStringList header;               // the column names, spaces trimmed
    QVector<DataFile::CsvRow> rows;   // the rows under the header, with their lines

    int column(const QString& name) const;   // the header's index of `name` (ASCII case ignored); -1: none

    // Throws AppError.
    static UpdateFile read(const QString& name, const QByteArray& bytes);
};
