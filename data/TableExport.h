#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>

// One table as a spreadsheet sheet: its name, its header row and its rows. A cell is a number
// (qlonglong), a text (QString) or empty (a null QVariant).
struct ExportSheet {
    QString table;   // il, ilce, ilce_bucak
    QString name;    // "İller", "İlçeler", "Bucaklar"
    QStringList header;
    QVector<QVariantList> rows;
};

// Reads the three tables for a spreadsheet, with the grids' column titles. Each district carries
// its province's plate and name, each sub-district its province's and its district's name, so that
// a sheet stands on its own. The descriptions are stored as RTF; `plainText` turns them into the
// text a reader sees (the RTF codec lives above data/, so the caller brings it).
class TableExport {
public:
    using PlainText = std::function<QString(const QString&)>;

    static QVector<ExportSheet> read(const QSqlDatabase& db, const PlainText& plainText);

    // Writes `sheets` to `path` by its suffix: .xlsx and .ods hold every sheet, .csv the one
    // whose table is `csvTable`. Throws AppError on an unknown suffix or a failed write.
    static void save(const QString& path, const QVector<ExportSheet>& sheets,
                     const QString& csvTable = QStringLiteral("il"));
};
