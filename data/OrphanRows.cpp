/*
 * Finds detail rows whose link column matches no master row, and words them as warnings. A
 * constant table of links drives both halves: the search builds its SQL from it, and the report
 * looks each result up in it again by table name. The search only reads, through the caller's
 * connection, and a failed query ends it with an exception.
 */
#include "OrphanRows.h"

#include "AppError.h"
#include "Connection.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// A detail table's link to its master table, and how the report names them.
struct Link {
    const char* table;
    const char* key;      // the column that identifies a row; none: the table's row identity
    const char* name;     // the column that names a row
    const char* column;   // the link column
    const char* master;
    const char* masterColumn;
    const char* rows;   // the rows, singular and plural
    const char* rowsPlural;
    const char* masterRow;
};

// The order here is the order of the results. The names go into the SQL unquoted, so they must be
// plain identifiers.
constexpr Link links[] = {
    {"ilce", "sira", "ilce_adi", "plaka", "il", "plaka", "district", "districts", "province"},
    {"ilce_bucak", nullptr, "bucak_adi", "sira", "ilce", "sira", "sub-district", "sub-districts", "district"},
};

// Quotes keep the text '91' apart from the number 91, and the text 'NULL' apart from a null.
QString valueText(const QVariant& v)
{
    if (v.isNull())
        return QStringLiteral("NULL");
    return v.typeId() == QMetaType::QString ? QLatin1Char('\'') + v.toString() + QLatin1Char('\'') : v.toString();
}

QSqlQuery run(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    // Has to be set before the query runs; the rows are read once, in order.
    q.setForwardOnly(true);
    if (!q.exec(sql))
        throw AppError::engine(Connection::engineMessage(q.lastError()));
    return q;
}

}   // namespace

QVector<OrphanRows::Found> OrphanRows::find(const QSqlDatabase& db,
                                            const std::function<QString(const QString& table)>& identityOf)
{
    QVector<Found> found;
    for (const Link& link : links) {
        const QString table = QLatin1String(link.table);
        // Both columns carry their table's name because they may be called the same: in il.plaka =
        // ilce.plaka, a bare plaka would mean the inner table's. The count and the listing share
        // this text, so they select by the same condition.
        const QString orphaned = QStringLiteral("FROM %1 WHERE %2 IS NULL OR NOT EXISTS "
                                                "(SELECT 1 FROM %3 WHERE %3.%4 = %1.%2)")
                                     .arg(table, QLatin1String(link.column), QLatin1String(link.master),
                                          QLatin1String(link.masterColumn));
        QSqlQuery count = run(db, QStringLiteral("SELECT count(*) ") + orphaned);
        Found f{table, count.next() ? count.value(0).toInt() : 0, {}};
        if (f.count == 0)
            continue;
        // Asked for only once a table without a fixed key has such rows.
        const QString identity = link.key ? QLatin1String(link.key) : identityOf(table);
        // The first call fills %1 to %4 and the second puts the number into %5, giving "SELECT
        // sira, ilce_adi, plaka FROM ilce ... ORDER BY sira LIMIT 5".
        QSqlQuery rows = run(db, QStringLiteral("SELECT %1, %2, %3 %4 ORDER BY %1 LIMIT %5")
                                     .arg(identity, QLatin1String(link.name), QLatin1String(link.column), orphaned)
                                     .arg(shownRows));
        // The SQL may need the identity quoted; the reader sees it without quotes.
        const QString shownIdentity = QString(identity).remove(QLatin1Char('"'));
        while (rows.next())
            f.first << QStringLiteral("%1 %2 %3 (%4 %5)")
                           .arg(shownIdentity, rows.value(0).toString(), valueText(rows.value(1)),
                                QLatin1String(link.column), valueText(rows.value(2)));
        found << f;
    }
    return found;
}

QStringList OrphanRows::report(const QVector<Found>& found)
{
    QStringList lines;
    for (const Found& f : found) {
        const Link* link = nullptr;
        for (const Link& l : links)
            if (f.table == QLatin1String(l.table))
                link = &l;
        if (!link)
            continue;
        const bool one = f.count == 1;
        // One district gives "warning: 1 district (ilce) belongs to no province: its plaka names
        // no row of il; no view shows it".
        lines << QStringLiteral("warning: %1 %2 (%3) %4 to no %5: %6 %7 names no row of %8; no view shows %9")
                     .arg(QString::number(f.count), QLatin1String(one ? link->rows : link->rowsPlural), f.table,
                          QLatin1String(one ? "belongs" : "belong"), QLatin1String(link->masterRow),
                          QLatin1String(one ? "its" : "their"), QLatin1String(link->column),
                          QLatin1String(link->master), QLatin1String(one ? "it" : "them"));
        for (const QString& row : f.first)
            lines << QStringLiteral("  ") + row;
        // The count covers all the rows, the list at most `shownRows`: 12 found and 5 listed leave
        // "... and 7 more".
        if (f.count > f.first.size())
            lines << QStringLiteral("  ... and %1 more").arg(f.count - f.first.size());
    }
    return lines;
}
