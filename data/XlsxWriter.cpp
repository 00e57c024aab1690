#include "XlsxWriter.h"

#include "AppError.h"
#include "TableExport.h"

#include <xlsxwriter.h>

namespace {

void check(lxw_error result, const QString& path)
{
    if (result != LXW_NO_ERROR)
        throw AppError(QStringLiteral("%1: %2").arg(path, QString::fromUtf8(lxw_strerror(result))));
}

}   // namespace

void XlsxWriter::write(const QString& path, const QVector<ExportSheet>& sheets)
{
    lxw_workbook* book = workbook_new(path.toLocal8Bit().constData());
    if (!book)
        throw AppError(QStringLiteral("%1: the workbook could not be made").arg(path));
    try {
        lxw_format* bold = workbook_add_format(book);
        format_set_bold(bold);
        for (const ExportSheet& sheet : sheets) {
            lxw_worksheet* ws = workbook_add_worksheet(book, sheet.name.toUtf8().constData());
            if (!ws)
                throw AppError(QStringLiteral("%1: the sheet '%2' could not be made").arg(path, sheet.name));
            for (int c = 0; c < sheet.header.size(); ++c)
                check(worksheet_write_string(ws, 0, lxw_col_t(c), sheet.header[c].toUtf8().constData(), bold), path);
            for (int r = 0; r < sheet.rows.size(); ++r) {
                const QVariantList& row = sheet.rows[r];
                for (int c = 0; c < row.size(); ++c) {
                    const QVariant& cell = row[c];
                    if (cell.isNull())
                        continue;
                    if (cell.typeId() == QMetaType::LongLong)
                        check(worksheet_write_number(ws, lxw_row_t(r + 1), lxw_col_t(c), double(cell.toLongLong()),
                                                     nullptr),
                              path);
                    else
                        check(worksheet_write_string(ws, lxw_row_t(r + 1), lxw_col_t(c),
                                                     cell.toString().toUtf8().constData(), nullptr),
                              path);
                }
            }
        }
    } catch (...) {
        workbook_close(book);
        throw;
    }
    check(workbook_close(book), path);
}
