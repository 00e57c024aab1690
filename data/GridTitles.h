#pragma once

#include <QString>
#include <QVector>

// The column titles of the maintenance view's three grids, field by field. The grids and the
// spreadsheet export both read them here, so a sheet's header row says what the grid says.
struct GridTitle {
    QString fieldName;
    QString title;
};

namespace GridTitles {
QVector<GridTitle> provinces();      // il
QVector<GridTitle> districts();      // ilce
QVector<GridTitle> subDistricts();   // ilce_bucak
}   // namespace GridTitles
