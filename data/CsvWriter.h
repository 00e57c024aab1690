#pragma once

#include <QByteArray>

struct ExportSheet;

// One sheet as a CSV file: UTF-8 with a byte order mark (without it Excel reads the bytes in
// the system's code page and the Turkish letters break), a header row, commas, CRLF line ends,
// fields quoted as RFC 4180 when they hold a comma, a quote or a line break.
class CsvWriter {
public:
    static QByteArray write(const ExportSheet& sheet);
};
