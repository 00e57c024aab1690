#include "TableReader.h"

#include "AppError.h"
#include "JetFile.h"
#include "Reader.h"
#include "Source.h"

using Jet::detail::SourceColumn;
using Jet::detail::SourceTable;

int Jet::detail::SourceTable::indexOf(const QString& column) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

struct Jet::detail::TableReader::Private {
    Private(const QString& path, const QString& password, int codePage, const QStringList& tables,
            std::function<void()> idle)
        : source(path, password, codePage), reader(source, tables, std::move(idle)), names(tables)
    {
    }
    Source source;
    Reader reader;
    QStringList names;
    int described = 0;
};

Jet::detail::TableReader::TableReader(const QString& path, const QString& password, int codePage,
                                      const QStringList& tables, std::function<void()> idle)
    : d(std::make_unique<Private>(path, password, codePage, tables, std::move(idle)))
{
}

Jet::detail::TableReader::~TableReader() = default;

SourceTable Jet::detail::TableReader::nextTable()
{
    return d->reader.nextTable(d->names.value(d->described++));
}

bool Jet::detail::TableReader::nextRow(const SourceTable& table, QVector<QVariant>* values)
{
    return d->reader.nextRow(table, values);
}

void Jet::detail::TableReader::finish()
{
    d->reader.finish();
}

Jet::TableRows Jet::readTable(const QString& path, const QString& table, const QString& password, int codePage)
{
    detail::TableReader reader(path, password, codePage, {table});
    const SourceTable t = reader.nextTable();
    if (!t.found)
        throw AppError(QStringLiteral("Table '%1' not found").arg(table));
    TableRows result;
    for (const SourceColumn& c : t.columns)
        result.columns.append({c.name, c.type, c.size});
    QVector<QVariant> row;
    while (reader.nextRow(t, &row))
        result.rows.append(row);
    reader.finish();
    return result;
}
