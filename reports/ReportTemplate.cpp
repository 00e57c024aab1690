/*
 * Finds pipes and objects by name; a miss gives null, and where a name occurs twice the first in
 * search order wins.
 */
#include "ReportTemplate.h"

#include "DataPipe.h"

namespace {
// Depth first: a band's own objects, then the whole trees of its header, footer and detail. A null
// band counts as empty, so callers pass optional bands unchecked.
ReportObject* findIn(Band* band, const QString& name)
{
    if (!band)
        return nullptr;
    for (ReportObject& o : band->objects)
        if (o.name().compare(name, Qt::CaseInsensitive) == 0)
            return &o;
    for (Band* child : {band->header.get(), band->footer.get(), band->detail.get()})
        if (ReportObject* o = findIn(child, name))
            return o;
    return nullptr;
}
}   // namespace

DataPipe* ReportTemplate::findPipe(const QString& name) const
{
    for (DataPipe* p : pipes)
        if (p->name().compare(name, Qt::CaseInsensitive) == 0)
            return p;
    return nullptr;
}

ReportObject* ReportTemplate::findObject(const QString& name)
{
    if (ReportObject* o = findIn(reportTitle.get(), name))
        return o;
    for (auto& b : dataBands)
        if (ReportObject* o = findIn(b.get(), name))
            return o;
    return findIn(pageFooter.get(), name);
}
