/*
 * Turns record set operations into actions. computeEnabled() derives the state from the record set
 * behind the action's data source, updateState() copies it to the QAction, and execute() refreshes
 * it before forwarding to the matching call. ActionList builds the same six kinds of action for
 * each of its two sources.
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
    setText(name);        // the caption is the action's name; buttons show only the picture
    setToolTip(hint);
    setStatusTip(hint);
}

bool DataSetAction::computeEnabled() const
{
    const RecordSet* rs = m_source->dataSet();
    if (!rs->isActive())
        return false;
    // Edit and Post exclude each other through isEditing(). The moves look at the end flags, not
    // the row number: after stepping back onto the first row Prior is still enabled, and it goes
    // off only once a further attempt has set bof.
    switch (m_kind) {
    case Kind::Edit: return rs->canModify() && !rs->isEditing();
    case Kind::Post: return rs->canModify() && rs->isEditing();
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
    // The shown state may be older than the record set's, so it is worked out again before it is
    // relied on.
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
    // The list is the parent of each action: it owns them, and actions() finds them as its direct
    // children. Without images the actions get no icon.
    auto make = [&](K kind, DataSource* source, const char* name, const QString& hint, int image) {
        auto* a = new DataSetAction(kind, source, QString::fromLatin1(name), hint, image, this);
        if (images)
            a->setIcon(images->icon(image));
        return a;
    };
    DataSetEdit1 = make(K::Edit, il, "DataSetEdit1", QStringLiteral("Düzenle"), 0);
    DataSetEdit2 = make(K::Edit, ilce, "DataSetEdit2", QStringLiteral("Düzenle"), 0);
    DataSetPost1 = make(K::Post, il, "DataSetPost1", QStringLiteral("Kaydet"), 5);
    DataSetPost2 = make(K::Post, ilce, "DataSetPost2", QStringLiteral("Kaydet"), 5);
    DataSetFirst1 = make(K::First, il, "DataSetFirst1", QStringLiteral("İlk Kayıt"), 6);
    DataSetPrior1 = make(K::Prior, il, "DataSetPrior1", QStringLiteral("Önceki"), 7);
    DataSetNext1 = make(K::Next, il, "DataSetNext1", QStringLiteral("Sonraki"), 8);
    DataSetLast1 = make(K::Last, il, "DataSetLast1", QStringLiteral("Son Kayıt"), 9);
    DataSetFirst2 = make(K::First, ilce, "DataSetFirst2", QStringLiteral("İlk Kayıt"), 6);
    DataSetPrior2 = make(K::Prior, ilce, "DataSetPrior2", QStringLiteral("Önceki"), 7);
    DataSetNext2 = make(K::Next, ilce, "DataSetNext2", QStringLiteral("Sonraki"), 8);
    DataSetLast2 = make(K::Last, ilce, "DataSetLast2", QStringLiteral("Son Kayıt"), 9);
}

QList<DataSetAction*> ActionList::actions() const
{
    // Children are listed in the order they were created, so the order of the make() calls is the
    // order returned here.
    return findChildren<DataSetAction*>(QString(), Qt::FindDirectChildrenOnly);
}
