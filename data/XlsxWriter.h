#pragma once

#include <QString>
#include <QVector>

struct ExportSheet;

// A workbook of the sheets, written with libxlsxwriter: a sheet each, numbers as numbers.
// Throws AppError when the file cannot be written.
class XlsxWriter {
public:
    static void write(const QString& path, const QVector<ExportSheet>& sheets);
};
