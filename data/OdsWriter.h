#pragma once

#include <QString>
#include <QVector>

struct ExportSheet;

// An OpenDocument spreadsheet of the sheets, as LibreOffice reads it: a zip whose first entry is
// the mimetype, then content.xml and the manifest. Qt has no public zip writer, so the entries
// are stored uncompressed, with zlib's CRC-32. Throws AppError when the file cannot be written.
class OdsWriter {
public:
    static void write(const QString& path, const QVector<ExportSheet>& sheets);
};
