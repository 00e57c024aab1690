/*
 * Binds commands for editing, posting and stepping to the record sets behind two data sources. An
 * action holds only its data source and asks it for the record set at every evaluation. The state
 * computed from that record set is pushed into the action by updateState(), and execute()
 * refreshes it the same way before passing the command on. The list creates the actions as its own
 * children, and that parentage is also how it finds them again.
 */
#include "RecordActions.h"

#include "DataSource.h"
#include "ImageList.h"
#include "RecordSet.h"

DataSetAction::DataSetAction(Kind kind, DataSource* source, const QString& name, const QString& hint, int image,
                             QObject* parent)
    : QAction(parent), m_kind(kind), m_source(source), m_image(image)
{
    setObjectName(name);
    setText(name);   // the caption is the action's name; buttons show only the picture
    setToolTip(hint);
    setStatusTip(hint);
}

// The data source must already have a record set, because it is used without a check. A closed
// record set disables every kind.
bool DataSetAction::computeEnabled() const
{
    const RecordSet* rs = m_source->dataSet();
    if (!rs->isActive())
        return false;
    switch (m_kind) {
    case Kind::Edit: return rs->canModify() && !rs->isEditing();
    case Kind::Post: return rs->canModify() && rs->isEditing();
    // The end flags decide here, not the row number. Stepping back from the second row to the
    // first leaves bof() false, so Prior stays enabled until one more attempt, or first(), sets
    // the flag.
    case Kind::First:
    case Kind::Prior: return !rs->bof();
    case Kind::Next:
    case Kind::Last: return !rs->eof();
    }
    return false;
}

void DataSetAction::updateState()
{
    const bool enabled = computeEnabled();
    if (enabled != isEnabled())
        setEnabled(enabled);
}

bool DataSetAction::execute()
{
    updateState();
    if (!isEnabled())
        return false;
    RecordSet* rs = m_source->dataSet();
    switch (m_kind) {
    case Kind::Edit: rs->edit(); break;
    case Kind::Post: rs->post(); break;
    case Kind::First: rs->first(); break;
    case Kind::Prior: rs->prior(); break;
    case Kind::Next: rs->next(); break;
    case Kind::Last: rs->last(); break;
    }
    return true;
}

ActionList::ActionList(DataSource* il, DataSource* ilce, const ImageList* images, QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("ActionList1"));
    using K = DataSetAction::Kind;
    auto make = [&](K kind, DataSource* source, const QString& name, const QString& hint, int image) {
        auto* a = new DataSetAction(kind, source, name, hint, image, this);
        // Without an image list the action has no icon but still reports its image index.
        if (images)
            a->setIcon(images->icon(image));
        return a;
    };
    DataSetEdit1 = make(K::Edit, il, QStringLiteral("DataSetEdit1"), QStringLiteral("Düzenle"), 0);
    DataSetEdit2 = make(K::Edit, ilce, QStringLiteral("DataSetEdit2"), QStringLiteral("Düzenle"), 0);
    DataSetPost1 = make(K::Post, il, QStringLiteral("DataSetPost1"), QStringLiteral("Kaydet"), 5);
    DataSetPost2 = make(K::Post, ilce, QStringLiteral("DataSetPost2"), QStringLiteral("Kaydet"), 5);
    // The four steps through one table; the actions' names end in the table's number.
    auto steps = [&](DataSource* source, char number, DataSetAction*& first, DataSetAction*& prior,
                     DataSetAction*& next, DataSetAction*& last) {
        // The digit completes the object name, so '1' gives DataSetFirst1.
        const QChar n = QLatin1Char(number);
        first = make(K::First, source, QStringLiteral("DataSetFirst") + n, QStringLiteral("İlk Kayıt"), 6);
        prior = make(K::Prior, source, QStringLiteral("DataSetPrior") + n, QStringLiteral("Önceki"), 7);
        next = make(K::Next, source, QStringLiteral("DataSetNext") + n, QStringLiteral("Sonraki"), 8);
        last = make(K::Last, source, QStringLiteral("DataSetLast") + n, QStringLiteral("Son Kayıt"), 9);
    };
    steps(il, '1', DataSetFirst1, DataSetPrior1, DataSetNext1, DataSetLast1);
    steps(ilce, '2', DataSetFirst2, DataSetPrior2, DataSetNext2, DataSetLast2);
}

QList<DataSetAction*> ActionList::actions() const
{
    // An action is listed because make() gave it this object as parent; one created with another
    // parent would not appear.
    return findChildren<DataSetAction*>(QString(), Qt::FindDirectChildrenOnly);
}
