/*
 * Lets a report walk a record set and read its fields under aliases. The pipe keeps no position of
 * its own and does not own the record set, which must outlive it. Call first() before next(), as
 * only first() opens a closed set.
 */
#include "DataPipe.h"

#include "AppError.h"
#include "Field.h"
#include "RecordSet.h"

DataPipe::DataPipe(const QString& name, RecordSet* recordSet, const QStringList& aliases)
    : m_name(name), m_recordSet(recordSet), m_aliases(aliases)
{
    for (const QString& entry : m_aliases) {
        // Only the first '=' separates. Of two entries whose aliases differ only in case, the
        // first one wins.
        const QString alias = entry.section(QLatin1Char('='), 0, 0);
        if (!alias.startsWith(QLatin1Char('-')) && !m_fieldOfAlias.contains(alias.toLower()))
            m_fieldOfAlias.insert(alias.toLower(), entry.section(QLatin1Char('='), 1));
    }
}

void DataPipe::first()
{
    if (!m_recordSet->isActive())
        m_recordSet->open();
    m_recordSet->first();
}

void DataPipe::next()
{
    m_recordSet->next();
}

bool DataPipe::eof() const
{
    // A closed record set counts as ended, so a loop on eof() stops at once.
    return !m_recordSet->isActive() || m_recordSet->eof();
}

bool DataPipe::isEmpty() const
{
    return !m_recordSet->isActive() || m_recordSet->isEmpty();
}

QStringList DataPipe::fieldNames() const
{
    QStringList names;
    if (m_aliases.isEmpty()) {
        for (const Field* f : m_recordSet->fields())
            names << f->fieldName();
        return names;
    }
    for (const QString& entry : m_aliases) {
        const QString alias = entry.section(QLatin1Char('='), 0, 0);
        if (!alias.startsWith(QLatin1Char('-')))
            names << alias;
    }
    return names;
}

Field* DataPipe::field(const QString& alias) const
{
    if (m_aliases.isEmpty())
        return m_recordSet->findField(alias);
    auto it = m_fieldOfAlias.constFind(alias.toLower());
    return it == m_fieldOfAlias.constEnd() ? nullptr : m_recordSet->findField(*it);
}

QString DataPipe::displayText(const QString& alias) const
{
    // The field is looked up before the empty check, so a wrong alias is reported even when there
    // are no rows.
    Field* f = field(alias);
    if (!f)
        throw AppError(QStringLiteral("%1: '%2' alanı bulunamadı").arg(m_name, alias));
    if (isEmpty())
        return QString();
    return f->displayText();
}
