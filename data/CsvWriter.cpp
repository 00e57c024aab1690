/*
 * Turns one export sheet into CSV bytes: the byte order mark goes first, then the header and every
 * row pass through the same line builder, so both are quoted alike.
 */
#include "CsvWriter.h"

#include "TableExport.h"

namespace {

QByteArray field(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    // Inner quotes are doubled before the outer pair is added: a"b becomes "a""b".
    if (bytes.contains(',') || bytes.contains('"') || bytes.contains('\n') || bytes.contains('\r'))
        bytes = '"' + bytes.replace("\"", "\"\"") + '"';
    return bytes;
}

void appendLine(QByteArray& out, const QStringList& fields)
{
    for (int i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += ',';
        out += field(fields[i]);
    }
    out += "\r\n";
}

}   // namespace

QByteArray CsvWriter::write(const ExportSheet& sheet)
{
    QByteArray out("\xEF\xBB\xBF");
    appendLine(out, sheet.header);
    for (const QVariantList& row : sheet.rows) {
        QStringList fields;
        for (const QVariant& cell : row)
            fields << (cell.isNull() ? QString() : cell.toString());
        appendLine(out, fields);
    }
    return out;
}
