/*
 * Loads a table into memory once and indexes its rows by a text key made from a plate number and
 * folded names. The constructor builds a SELECT from keyColumns(), keeps each row that has a plate
 * in m_rows and files its position in m_byKey. find() builds its key through the same key(), so
 * both sides fold and trim alike. The rows are a snapshot: later changes to the table do not show.
 */
#include "RowsByKey.h"

#include "AppError.h"
#include "Connection.h"
#include "TurkishText.h"

#include <QSqlError>
#include <QSqlQuery>

QStringList RowsByKey::keyColumns(const QString& table)
{
    if (table == QLatin1String("il"))
        return {QStringLiteral("plaka")};
    if (table == QLatin1String("ilce"))
        return {QStringLiteral("plaka"), QStringLiteral("ilce_adi")};
    if (table == QLatin1String("ilce_bucak"))
        return {QStringLiteral("plaka"), QStringLiteral("ilce_adi"), QStringLiteral("bucak_adi")};
    return {};
}

QString RowsByKey::key(qint64 plate, const QStringList& names)
{
    // The separator keeps name boundaries apart: names "ab", "c" and "a", "bc" would otherwise
    // give one key.
    QString k = QString::number(plate);
    for (const QString& name : names)
        k += QChar(0x1F) + TurkishText::fold(name.trimmed());
    return k;
}

RowsByKey::RowsByKey(const QSqlDatabase& db, const Schema::Table& table, const QStringList& columns)
{
    if (table.identity.isEmpty())
        throw AppError(QStringLiteral("Table '%1' has no row identity to change its rows by").arg(table.name));
    const QStringList keys = keyColumns(table.name);
    // The sub-districts' plate and district name are their district's.
    const bool throughDistrict = table.name == QLatin1String("ilce_bucak");
    QStringList select{QStringLiteral("t.") + table.identity};
    for (const QString& k : keys)
        select << (throughDistrict && k != QLatin1String("bucak_adi") ? QStringLiteral("d.") : QStringLiteral("t."))
                      + Schema::quoteIdentifier(k);
    for (const QString& c : columns)
        select << QStringLiteral("t.") + Schema::quoteIdentifier(c);
    QString sql =
        QStringLiteral("SELECT %1 FROM %2 t").arg(select.join(QStringLiteral(", ")), Schema::quoteIdentifier(table.name));
    // An inner join: a sub-district whose sira matches no district is left out.
    if (throughDistrict)
        sql += QStringLiteral(" JOIN ilce d ON d.sira = t.sira");
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(sql))
        throw AppError::engine(Connection::engineMessage(q.lastError()));
    while (q.next()) {
        if (q.isNull(1))
            continue;   // no plate: no key names the row
        Row r{q.value(0), QString(), {}};
        QStringList names;
        QStringList shown{QStringLiteral("plaka %1").arg(q.value(1).toLongLong())};
        // Column 0 is the identity and key i sits at 1 + i, so with two keys the first asked
        // column is at 3.
        for (int i = 1; i < keys.size(); ++i) {
            names << q.value(1 + i).toString();
            shown << QStringLiteral("%1 %2").arg(keys[i], names.last());
        }
        r.shown = shown.join(QStringLiteral(", "));
        for (int i = 0; i < columns.size(); ++i)
            r.values << q.value(1 + keys.size() + i);
        // The size before the append is the new row's index; rows with equal keys share one list.
        m_byKey[key(q.value(1).toLongLong(), names)] << m_rows.size();
        m_rows << r;
    }
}

QVector<int> RowsByKey::find(qint64 plate, const QStringList& names) const
{
    return m_byKey.value(key(plate, names));
}
