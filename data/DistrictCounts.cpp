/*
 * Reads the number of districts per plate with one grouped query and returns it as a hash, leaving
 * out rows whose plate is null.
 */
#include "DistrictCounts.h"

#include "Connection.h"

#include <QSqlQuery>
#include <QVariant>

QHash<int, int> districtCountsByPlate(const Connection& connection)
{
    QHash<int, int> counts;
    if (!connection.isOpen())
        return counts;
    QSqlQuery q(connection.database());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT plaka, count(*) FROM ilce WHERE plaka IS NOT NULL GROUP BY plaka")))
        return counts;
    while (q.next())
        counts.insert(q.value(0).toInt(), q.value(1).toInt());
    return counts;
}
