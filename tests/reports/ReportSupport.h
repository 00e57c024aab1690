#pragma once

// Shared helpers of the report tests: data made of generated CSV rows, and reading
// prepared pages.

#include "PreparedPages.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

namespace ReportSupport {

// `count` provinces with plates 1..count; province p gets `districts(p)` districts named
// "D<p>-<n>".
template <typename F>
inline void makeCsv(int count, F districts, QString* il, QString* ilce)
{
    *il = QStringLiteral("plaka,il_adi,bolge,nufus_genel,nufus_merkez,toplam_nufus,rakim,tel_kod\n");
    *ilce = QStringLiteral("plaka,ilce_adi,ile_uzaklik,ilce_nufus_merkez,ilce_nufus_genel\n");
    for (int p = 1; p <= count; ++p) {
        *il += QStringLiteral("%1,Il%1,Bolge%1,%2,%3,%4,%5,%6\n")
                   .arg(p)
                   .arg(1000000 + p)
                   .arg(200000 + p)
                   .arg(3000000 + p)
                   .arg(10 * p)
                   .arg(200 + p);
        for (int n = 1; n <= districts(p); ++n)
            *ilce += QStringLiteral("%1,D%1-%2,%3,%4,%5\n").arg(p).arg(n).arg(n * 5).arg(1000 * n).arg(2000 * n);
    }
}

inline void execute(const QString& path, const QString& sql)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("test-exec"));
        db.setDatabaseName(path);
        db.open();
        QSqlQuery(db).exec(sql);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("test-exec"));
}

inline QStringList texts(const PreparedPage& page, const QString& objectName)
{
    QStringList out;
    for (const DrawnItem& d : page.items)
        if (d.objectName == objectName)
            out << d.text;
    return out;
}

// Texts of every item drawn from the named object, page by page.
inline QStringList texts(const PreparedPages& pages, const QString& objectName)
{
    QStringList out;
    for (const PreparedPage& p : pages)
        out << texts(p, objectName);
    return out;
}

}   // namespace ReportSupport
