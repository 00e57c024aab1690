#include "TableUpdate.h"

#include "AppError.h"
#include "Connection.h"
#include "Field.h"
#include "RecordSet.h"
#include "RowsByKey.h"
#include "UpdateFile.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

#include <limits>

namespace {

AppError refused(const UpdateFile& file, int line, const QString& column, const QString& why)
{
    return AppError(
        QStringLiteral("%1, line %2, column %3: %4; nothing was written").arg(file.name).arg(line).arg(column, why));
}

// The columns of the file that name fields, and the fields they name.
struct Target {
    int index;   // in the file's header
    const Field* field;
};

QVector<Target> targets(const UpdateFile& file, const Schema::Table& table, const RecordSet& declared,
                        const QStringList& keys)
{
    QVector<Target> found;
    for (int i = 0; i < file.header.size(); ++i) {
        const QString& name = file.header[i];
        if (keys.contains(name, Qt::CaseInsensitive))
            continue;
        const Field* field = declared.findField(name);
        if (!field || !table.find(name))
            throw refused(file, 1, name, QStringLiteral("table %1 has no such field").arg(table.name));
        if (field->isReadOnly())
            throw refused(file, 1, name, QStringLiteral("the database numbers this field itself"));
        if (table.name == QLatin1String("ilce_bucak") && name.compare(QLatin1String("sira"), Qt::CaseInsensitive) == 0)
            throw refused(file, 1, name,
                          QStringLiteral("this field links a sub-district to its district; update moves no rows"));
        found << Target{i, field};
    }
    return found;
}

// The value a cell stands for; a null QVariant for an empty cell (the field stays as it is).
QVariant valueOf(const UpdateFile& file, int line, const Field& field, const QString& cell)
{
    const QString text = cell.trimmed();
    if (text.isEmpty())
        return QVariant();
    if (field.isInteger()) {
        qint64 n = 0;
        if (!Field::parseInteger(text, &n))
            throw refused(file, line, field.fieldName(), QStringLiteral("'%1' is not a whole number").arg(text));
        const bool small = field.dataType() == FieldType::SmallInt;
        const qint64 low = small ? std::numeric_limits<qint16>::min() : std::numeric_limits<qint32>::min();
        const qint64 high = small ? std::numeric_limits<qint16>::max() : std::numeric_limits<qint32>::max();
        if (n < low || n > high)
            throw refused(file, line, field.fieldName(),
                          QStringLiteral("%1 does not fit the field (%2 to %3)").arg(n).arg(low).arg(high));
        return n;
    }
    if (field.size() > 0 && text.size() > field.size())
        throw refused(file, line, field.fieldName(),
                      QStringLiteral("'%1' is longer than the field's %2 characters").arg(text).arg(field.size()));
    return text;
}

bool same(const QVariant& stored, const QVariant& value)
{
    if (stored.isNull())
        return false;
    if (value.typeId() == QMetaType::LongLong) {
        bool ok = false;
        const qint64 n = stored.toLongLong(&ok);
        return ok && n == value.toLongLong();
    }
    return stored.toString() == value.toString();
}

QString counted(int n, const char* one, const char* many)
{
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

QString shown(const QVariant& v)
{
    return v.isNull() ? QStringLiteral("(empty)") : v.toString();
}

}   // namespace

TableUpdate::Plan TableUpdate::plan(const QSqlDatabase& db, const Schema::Table& table, const RecordSet& declared,
                                    const UpdateFile& file)
{
    const QStringList keys = RowsByKey::keyColumns(table.name);
    QVector<int> keyIndex;
    for (const QString& k : keys) {
        keyIndex << file.column(k);
        if (keyIndex.last() < 0)
            throw refused(file, 1, k,
                          QStringLiteral("the key column is missing (the rows of %1 are named by %2)")
                              .arg(table.name, keys.join(QStringLiteral(", "))));
    }
    const QVector<Target> fields = targets(file, table, declared, keys);
    QStringList columns;
    for (const Target& t : fields)
        columns << t.field->fieldName();
    const RowsByKey rows(db, table, columns);

    Plan plan{file.name, table.name, {}, {}, 0, 0};
    QHash<int, int> lineOfRow;   // a table row already named by a line of the file
    for (const DataFile::CsvRow& line : file.rows) {
        const QString plateText = line.values[keyIndex[0]].trimmed();
        qint64 plate = 0;
        if (!Field::parseInteger(plateText, &plate))
            throw refused(file, line.line, keys[0], QStringLiteral("'%1' is not a whole number").arg(plateText));
        QStringList names;
        QStringList keyShown{QStringLiteral("plaka %1").arg(plateText)};
        for (int i = 1; i < keys.size(); ++i) {
            names << line.values[keyIndex[i]].trimmed();
            keyShown << QStringLiteral("%1 %2").arg(keys[i], names.last());
        }
        QVector<QVariant> values;
        for (const Target& t : fields)
            values << valueOf(file, line.line, *t.field, line.values[t.index]);
        const QVector<int> found = rows.find(plate, names);
        if (found.isEmpty()) {
            plan.notFound << NotFound{line.line, keyShown.join(QStringLiteral(", "))};
            continue;
        }
        if (found.size() > 1)
            throw refused(file, line.line, keys.last(),
                          QStringLiteral("%1 names %2 rows of %3")
                              .arg(keyShown.join(QStringLiteral(", ")))
                              .arg(found.size())
                              .arg(table.name));
        if (lineOfRow.contains(found[0]))
            throw refused(file, line.line, keys.last(),
                          QStringLiteral("line %1 names the same row").arg(lineOfRow.value(found[0])));
        lineOfRow.insert(found[0], line.line);
        const RowsByKey::Row& row = rows.row(found[0]);
        bool changed = false;
        for (int i = 0; i < fields.size(); ++i) {
            if (values[i].isNull() || same(row.values[i], values[i]))
                continue;
            plan.changes << Change{line.line, row.identity, row.shown, columns[i], row.values[i], values[i]};
            changed = true;
        }
        ++(changed ? plan.rowsChanged : plan.rowsUnchanged);
    }
    return plan;
}

void TableUpdate::apply(const QSqlDatabase& db, const Schema::Table& table, const Plan& plan)
{
    for (const Change& c : plan.changes) {
        QSqlQuery q(db);
        if (!q.prepare(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                           .arg(Schema::quoteIdentifier(table.name), Schema::quoteIdentifier(c.column), table.identity)))
            throw AppError::engine(Connection::engineMessage(q.lastError()));
        q.addBindValue(c.after);
        q.addBindValue(c.identity);
        if (!q.exec())
            throw AppError::engine(Connection::engineMessage(q.lastError()));
    }
}

QStringList TableUpdate::report(const Plan& plan, bool applied)
{
    QStringList lines;
    for (const Change& c : plan.changes)
        lines << QStringLiteral("line %1: %2: %3 %4 -> %5").arg(c.line).arg(c.row, c.column, shown(c.before), shown(c.after));
    for (const NotFound& n : plan.notFound)
        lines << QStringLiteral("line %1: no row of %2 has the key %3").arg(n.line).arg(plan.table, n.key);
    const QString verb = applied ? QStringLiteral("changed") : QStringLiteral("would change");
    lines << QStringLiteral("%1 %2 (%3), %4 not found, %5 unchanged")
                 .arg(counted(plan.rowsChanged, "row", "rows"), verb, counted(plan.changes.size(), "value", "values"),
                      counted(plan.notFound.size(), "row", "rows"), counted(plan.rowsUnchanged, "row", "rows"));
    lines << (applied ? QStringLiteral("written in one transaction")
                      : QStringLiteral("nothing written: --apply writes these changes"));
    return lines;
}
