/*
 * Reads the il, ilce and ilce_bucak tables into sheets of header and rows, and writes such sheets
 * to a spreadsheet or CSV file. The grid titles give both the select list and the header, so a
 * sheet carries the grids' column names. Reading and saving share no state: the caller passes the
 * sheets from one to the other, and the file name's suffix picks the writer.
 */
#include "TableExport.h"

#include "AppError.h"
#include "CsvWriter.h"
#include "GridTitles.h"
#include "OdsWriter.h"
#include "XlsxWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace {

const QString kDescription = QStringLiteral("Açıklama");

// The select list of `titles` on the table aliased `alias`, and the header they give.
QString columnsOf(const QVector<GridTitle>& titles, const QString& alias, QStringList& header)
{
    // Field and title are added in the same pass, so the select list and the header keep the same
    // order. Titles go after whatever the header already holds.
    QStringList columns;
    for (const GridTitle& t : titles) {
        columns << alias + QLatin1Char('.') + t.fieldName;
        header << t.title.trimmed();
    }
    return columns.join(QStringLiteral(", "));
}

// The header's length sets how many columns are read, so `sql` must select one value per header
// entry, in that order. A `descriptionColumn` of -1 matches no column.
ExportSheet readSheet(const QSqlDatabase& db, const QString& table, const QString& name, QStringList header,
                      const QString& sql, int descriptionColumn, const TableExport::PlainText& plainText)
{
    ExportSheet sheet{table, name, header, {}};
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(sql))
        throw AppError(QStringLiteral("%1: %2").arg(table, q.lastError().text()));
    const int count = sheet.header.size();
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < count; ++i) {
            const QVariant v = q.value(i);
            // NULL and empty text both become an empty cell; testing them first means `plainText`
            // is never called for them.
            if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty()))
                row << QVariant();
            else if (i == descriptionColumn)
                row << QVariant(plainText(v.toString()));
            else if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray)
                row << QVariant(v.toString());
            else
                row << QVariant(v.toLongLong());
        }
        sheet.rows << row;
    }
    return sheet;
}

}   // namespace

QVector<ExportSheet> TableExport::read(const QSqlDatabase& db, const PlainText& plainText)
{
    QVector<ExportSheet> sheets;

    QStringList header;
    QString columns = columnsOf(GridTitles::provinces(), QStringLiteral("p"), header);
    header << kDescription;
    sheets << readSheet(db, QStringLiteral("il"), QStringLiteral("İller"), header,
                        QStringLiteral("SELECT %1, p.aciklama FROM il p ORDER BY p.plaka").arg(columns),
                        header.size() - 1, plainText);

    // These two titles stand for d.plaka and p.il_adi, which the SELECT names ahead of the grid's
    // columns. With three grid titles the header would have 2 + 3 + 1 = 6 entries and the
    // description index 5.
    header = QStringList{QStringLiteral("Plaka"), QStringLiteral("İl Adı")};
    columns = columnsOf(GridTitles::districts(), QStringLiteral("d"), header);
    header << kDescription;
    // The left join keeps a district whose plaka has no province; its province name is then an
    // empty cell.
    sheets << readSheet(db, QStringLiteral("ilce"), QStringLiteral("İlçeler"), header,
                        QStringLiteral("SELECT d.plaka, p.il_adi, %1, d.aciklama FROM ilce d "
                                       "LEFT JOIN il p ON p.plaka = d.plaka ORDER BY d.plaka, d.sira")
                            .arg(columns),
                        header.size() - 1, plainText);

    header = QStringList{QStringLiteral("Plaka"), QStringLiteral("İl Adı"), QStringLiteral("İlçe Adı")};
    columns = columnsOf(GridTitles::subDistricts(), QStringLiteral("b"), header);
    sheets << readSheet(db, QStringLiteral("ilce_bucak"), QStringLiteral("Bucaklar"), header,
                        QStringLiteral("SELECT d.plaka, p.il_adi, d.ilce_adi, %1 FROM ilce_bucak b "
                                       "LEFT JOIN ilce d ON d.sira = b.sira LEFT JOIN il p ON p.plaka = d.plaka "
                                       "ORDER BY d.plaka, b.sira, b.bucak_adi")
                            .arg(columns),
                        -1, plainText);
    return sheets;
}

void TableExport::save(const QString& path, const QVector<ExportSheet>& sheets, const QString& csvTable)
{
    // Lower-casing makes "Liste.XLSX" count as xlsx.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("xlsx")) {
        XlsxWriter::write(path, sheets);
    } else if (suffix == QLatin1String("ods")) {
        OdsWriter::write(path, sheets);
    } else if (suffix == QLatin1String("csv")) {
        for (const ExportSheet& sheet : sheets) {
            if (sheet.table != csvTable)
                continue;
            // Opened only once the table is found, so an unknown `csvTable` leaves an existing
            // file untouched.
            QFile file(path);
            // QFile buffers its writes, so a full disk may show only at the flush.
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(CsvWriter::write(sheet)) < 0
                || !file.flush())
                throw AppError(QStringLiteral("%1: %2").arg(path, file.errorString()));
            return;
        }
        throw AppError(QStringLiteral("'%1' is not a table: il, ilce or ilce_bucak").arg(csvTable));
    } else {
        throw AppError(QStringLiteral("%1: the file's name says its kind: .xlsx, .ods or .csv").arg(path));
    }
}
