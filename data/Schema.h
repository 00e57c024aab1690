#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>

// Column kinds as the program names them, and how SQLite's declared types map onto them.
enum class FieldType {
    Unknown,
    SmallInt,
    Integer,
    LargeInt,
    AutoInc,
    String,
    WideString,
    Memo,
    WideMemo,
    Float,
    Bcd,
    Boolean,
    DateTime,
    Blob
};

namespace Schema {

QString typeName(FieldType type);
// `autoNumber`: the column is the table's INTEGER PRIMARY KEY (SQLite's rowid alias).
FieldType typeFromDeclared(const QString& declared, bool autoNumber);
// Whether a column of kind `actual` can back a field declared as `expected`.
bool fits(FieldType expected, FieldType actual);

struct Column {
    QString name;
    QString declaredType;
    FieldType type = FieldType::Unknown;

    bool operator==(const Column& other) const
    {
        return name == other.name && declaredType == other.declaredType && type == other.type;
    }
};

struct Table {
    QString name;
    bool exists = false;
    bool hasRowid = true;
    QString rowidAlias;       // the column that holds the row's identity, if any
    QString identity;         // SQL naming the row's identity ("rowid", a key column); empty: none
    QStringList primaryKey;   // columns of the primary key, in key order
    QVector<Column> columns;
    // Why a table that is there cannot be read (a right its user lacks); empty otherwise.
    // Such a table does not exist for the program (`exists` is false) and says this instead.
    QString unreadable;

    const Column* find(const QString& column) const;   // by name, ignoring ASCII case

    bool operator==(const Table& other) const
    {
        return name == other.name && exists == other.exists && hasRowid == other.hasRowid
               && rowidAlias == other.rowidAlias && identity == other.identity && primaryKey == other.primaryKey
               && columns == other.columns && unreadable == other.unreadable;
    }
    bool operator!=(const Table& other) const { return !(*this == other); }
};

// Reads an SQLite table's columns from PRAGMA table_info and its CREATE statement. Throws AppError.
Table readTable(const QSqlDatabase& db, const QString& table);

// The statements that create an empty SQLite data file's three tables and their indexes.
QStringList createStatements();

QString quoteIdentifier(const QString& name);

}   // namespace Schema
