#include "Schema.h"

#include "AppError.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

QString Schema::typeName(FieldType type)
{
    // The switch has no default, so a compiler can warn when a kind is added without a name.
    switch (type) {
    case FieldType::SmallInt: return QStringLiteral("SmallInt");
    case FieldType::Integer: return QStringLiteral("Integer");
    case FieldType::LargeInt: return QStringLiteral("LargeInt");
    case FieldType::AutoInc: return QStringLiteral("AutoInc");
    case FieldType::String: return QStringLiteral("String");
    case FieldType::WideString: return QStringLiteral("WideString");
    case FieldType::Memo: return QStringLiteral("Memo");
    case FieldType::WideMemo: return QStringLiteral("WideMemo");
    case FieldType::Float: return QStringLiteral("Float");
    case FieldType::Bcd: return QStringLiteral("BCD");
    case FieldType::Boolean: return QStringLiteral("Boolean");
    case FieldType::DateTime: return QStringLiteral("DateTime");
    case FieldType::Blob: return QStringLiteral("Blob");
    case FieldType::Unknown: break;
    }
    return QStringLiteral("Unknown");
}

// The first matching test wins, and many look for a part of the name, so their order matters. The
// size in parentheses is cut off before matching: "varchar(15)" becomes VARCHAR and gives String,
// while "BIGINT" meets the INT test first and gives LargeInt there. Whether a size was given
// counts only for TEXT.
FieldType Schema::typeFromDeclared(const QString& declared, bool autoNumber)
{
    const QString t = declared.trimmed().toUpper();
    const QString base = t.section(QLatin1Char('('), 0, 0).trimmed();
    const bool sized = t.contains(QLatin1Char('('));
    if (autoNumber)
        return FieldType::AutoInc;
    if (base.contains(QLatin1String("INT"))) {
        if (base.contains(QLatin1String("BIG")) || base == QLatin1String("INT8"))
            return FieldType::LargeInt;
        if (base.contains(QLatin1String("SMALL")) || base.contains(QLatin1String("TINY"))
            || base == QLatin1String("INT2"))
            return FieldType::SmallInt;
        return FieldType::Integer;
    }
    if (base == QLatin1String("COUNTER") || base == QLatin1String("AUTOINCREMENT"))
        return FieldType::AutoInc;
    // Long text kinds before CHAR, so LONGCHAR is a memo.
    if (base == QLatin1String("NTEXT") || base == QLatin1String("NCLOB") || base == QLatin1String("NMEMO"))
        return FieldType::WideMemo;
    if (base == QLatin1String("MEMO") || base == QLatin1String("CLOB") || base == QLatin1String("LONGTEXT")
        || base == QLatin1String("LONGCHAR") || base == QLatin1String("MEDIUMTEXT")
        || (base == QLatin1String("TEXT") && !sized))
        return FieldType::Memo;
    // Must stand before the plain CHAR test, which would also take NVARCHAR and give String.
    if (base.startsWith(QLatin1Char('N')) && base.contains(QLatin1String("CHAR")))
        return FieldType::WideString;
    // Only a sized TEXT, such as TEXT(50), gets this far; one without a size has already become
    // Memo.
    if (base == QLatin1String("TEXT") || base.contains(QLatin1String("NATIVE")))
        return FieldType::WideString;
    if (base.contains(QLatin1String("CHAR")))
        return FieldType::String;
    if (base.contains(QLatin1String("BOOL")) || base == QLatin1String("BIT") || base == QLatin1String("YESNO"))
        return FieldType::Boolean;
    if (base.contains(QLatin1String("DATE")) || base.contains(QLatin1String("TIME")))
        return FieldType::DateTime;
    if (base.contains(QLatin1String("REAL")) || base.contains(QLatin1String("FLOA"))
        || base.contains(QLatin1String("DOUB")))
        return FieldType::Float;
    if (base.contains(QLatin1String("NUMERIC")) || base.contains(QLatin1String("DECIMAL"))
        || base.contains(QLatin1String("MONEY")) || base.contains(QLatin1String("CURRENCY")))
        return FieldType::Bcd;
    if (base.contains(QLatin1String("BLOB")) || base.contains(QLatin1String("BINARY")) || base == QLatin1String("IMAGE"))
        return FieldType::Blob;
    // A column declared with no type, which SQLite allows, ends here too.
    return FieldType::Unknown;
}

// Kinds within a group stand in for one another: an Integer field accepts an AutoInc column, and a
// String field a WideString one. LargeInt is in no group, so a LargeInt column backs only a
// LargeInt field, and the same exact match holds for the other kinds left to the default.
bool Schema::fits(FieldType expected, FieldType actual)
{
    auto isInteger = [](FieldType t) {
        return t == FieldType::SmallInt || t == FieldType::Integer || t == FieldType::AutoInc;
    };
    switch (expected) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc: return isInteger(actual);
    case FieldType::String:
    case FieldType::WideString: return actual == FieldType::String || actual == FieldType::WideString;
    case FieldType::Memo:
    case FieldType::WideMemo: return actual == FieldType::Memo || actual == FieldType::WideMemo;
    default: return expected == actual;
    }
}

// The pointer leads into this table's own columns, so it holds only while the table lives and that
// list is unchanged. Null when no column has the name.
const Schema::Column* Schema::Table::find(const QString& column) const
{
    for (const Column& c : columns)
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

QString Schema::quoteIdentifier(const QString& name)
{
    // A quote inside the name is doubled so that it cannot end the identifier early: a"b becomes
    // "a""b".
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

Schema::Table Schema::readTable(const QSqlDatabase& db, const QString& table)
{
    Table info;
    info.name = table;

    QSqlQuery master(db);
    master.prepare(QStringLiteral("SELECT sql FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE"));
    master.addBindValue(table);
    if (!master.exec())
        throw AppError::engine(master.lastError().text());
    // A missing table is no error: the result carries the name, with exists false and no columns.
    if (!master.next())
        return info;
    info.exists = true;
    const QString createSql = master.value(0).toString();
    info.hasRowid = !createSql.contains(
        QRegularExpression(QStringLiteral("\\)\\s*WITHOUT\\s+ROWID"), QRegularExpression::CaseInsensitiveOption));

    QSqlQuery pragma(db);
    if (!pragma.exec(QStringLiteral("PRAGMA table_info(%1)").arg(quoteIdentifier(table))))
        throw AppError::engine(pragma.lastError().text());
    QVector<QPair<int, QString>> keyColumns;
    QStringList integerKeys;
    while (pragma.next()) {
        Column c;
        c.name = pragma.value(1).toString();
        c.declaredType = pragma.value(2).toString();
        // Zero for a column outside the primary key, otherwise its place in the key counted from
        // 1.
        const int pk = pragma.value(5).toInt();
        if (pk > 0) {
            keyColumns.append({pk, c.name});
            // SQLite makes a rowid alias only of the exact type INTEGER; a key declared INT is an
            // ordinary column.
            if (c.declaredType.trimmed().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
                integerKeys << c.name;
        }
        info.columns.append(c);
    }
    // Columns arrive in table order, not key order. For a table (a, b) with PRIMARY KEY (b, a) the
    // pairs are (2, a) and (1, b), and sorting by place gives b, a.
    std::sort(keyColumns.begin(), keyColumns.end());
    for (const auto& k : keyColumns)
        info.primaryKey << k.second;
    // Without a rowid the identity stays empty, and RowsByKey refuses such a table.
    if (info.hasRowid)
        info.identity = QStringLiteral("rowid");
    // A single INTEGER PRIMARY KEY column is the rowid itself: the database numbers it.
    if (info.hasRowid && keyColumns.size() == 1 && integerKeys.size() == 1)
        info.rowidAlias = integerKeys.first();
    // A second pass, since the alias is settled only once all key columns are read. In ilce it
    // makes sira AutoInc, not Integer.
    for (Column& c : info.columns) {
        const bool autoNumber = !info.rowidAlias.isEmpty() && c.name == info.rowidAlias;
        c.type = typeFromDeclared(c.declaredType, autoNumber);
    }
    return info;
}

// Each index follows the table it is on, so the statements must run in this order. In il, plaka is
// unique by index but not a primary key, so that table gets no rowid alias. The sira of ilce_bucak
// is not its own number: it holds the sira of the district the row belongs to, which RowsByKey
// joins on.
QStringList Schema::createStatements()
{
    return {
        QStringLiteral("CREATE TABLE il (plaka INTEGER, il_adi VARCHAR(15), bolge VARCHAR(30), "
                       "nufus_genel INTEGER, nufus_merkez INTEGER, toplam_nufus INTEGER, aciklama MEMO, "
                       "rakim INTEGER, tel_kod INTEGER)"),
        QStringLiteral("CREATE UNIQUE INDEX il_plaka ON il (plaka)"),
        QStringLiteral("CREATE TABLE ilce (plaka INTEGER, ilce_nufus_merkez INTEGER, ilce_nufus_genel INTEGER, "
                       "ilce_adi VARCHAR(25), ile_uzaklik INTEGER, aciklama MEMO, "
                       "sira INTEGER PRIMARY KEY AUTOINCREMENT)"),
        QStringLiteral("CREATE INDEX ilce_plaka ON ilce (plaka)"),
        QStringLiteral("CREATE TABLE ilce_bucak (bucak_adi VARCHAR(25), ilceye_uzaklik INTEGER, "
                       "ile_uzaklik INTEGER, sira INTEGER)"),
        QStringLiteral("CREATE INDEX ilce_bucak_sira ON ilce_bucak (sira)"),
    };
}
