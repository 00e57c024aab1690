/*
 * Presents the map to assistive tools as a list whose items are the provinces. Qt asks the factory
 * for a widget's interface; the map's interface then creates province interfaces on demand, keyed
 * by plate, and these answer from the live map instead of keeping copies. Changes of the current
 * province are pushed separately as events, and only while accessibility is active.
 */
#include "MapViewAccessible.h"

#include "MapView.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWindow>

namespace {

// One province of the map. It has no object of its own: it answers from the map by its plate.
class ProvinceAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    ProvinceAccessible(MapView* map, int plate) : m_map(map), m_plate(plate) {}

    int plate() const { return m_plate; }

    // The pointer clears itself when the map is destroyed, so a client still holding this
    // interface finds it invalid instead of reaching a dead widget.
    bool isValid() const override { return m_map; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_map ? m_map->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_map.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (!m_map)
            return {};
        if (t == QAccessible::Description)
            return m_map->populationTextOf(m_plate);
        return t == QAccessible::Name ? m_map->accessibleNameOf(m_plate) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        if (!m_map)
            return {};
        // The outline's bounds are rounded outwards to whole pixels and clipped to the widget: on
        // a map 400 pixels wide, a province spanning x 350 to 450 reports 350 to 399. An empty
        // result also makes state() report it as offscreen.
        const QRect local = m_map->outlineOf(m_plate).boundingRect().toAlignedRect() & m_map->rect();
        return local.isEmpty() ? QRect() : QRect(m_map->mapToGlobal(local.topLeft()), local.size());
    }

    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!m_map)
            return s;
        const bool current = m_map->currentPlate() == m_plate;
        s.selectable = s.focusable = true;
        s.selected = current;
        s.focused = current && m_map->hasFocus();
        // A province the data lacks stays in the list as a disabled item, in step with its empty
        // action list.
        s.disabled = !m_map->isChoosable(m_plate);
        s.invisible = !m_map->isVisible();
        s.offscreen = s.invisible || rect().isEmpty();   // zoomed out of sight
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The caller gets a bare void*, so the pointer must be converted to the action base first;
        // that base need not lie at the object's start.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override
    {
        if (!m_map || !m_map->isChoosable(m_plate))
            return {};
        return {pressAction(), setFocusAction()};
    }
    void doAction(const QString& name) override
    {
        if (!m_map || !m_map->isChoosable(m_plate))
            return;
        if (name == pressAction() || name == setFocusAction()) {
            // Focus is requested before the choice, so that the map can already hold it when
            // choose() runs.
            if (name == setFocusAction())
                m_map->setFocus(Qt::OtherFocusReason);
            m_map->choose(m_plate);
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<MapView> m_map;
    int m_plate;
};

// The map: its children are the provinces in the outlines' order, made once and kept in Qt's
// cache of accessible interfaces until the map goes.
class MapAccessible : public QAccessibleWidget {
public:
    explicit MapAccessible(MapView* map) : QAccessibleWidget(map, QAccessible::List) {}

    ~MapAccessible() override
    {
        // The province interfaces have no QObject whose destruction would make Qt drop them, so
        // each is removed by its id.
        for (QAccessible::Id id : std::as_const(m_ids))
            QAccessible::deleteAccessibleInterface(id);
    }

    MapView* map() const { return static_cast<MapView*>(widget()); }

    int childCount() const override { return int(map()->shapes().size()); }

    QAccessibleInterface* child(int index) const override
    {
        const auto& shapes = map()->shapes();
        if (index < 0 || index >= shapes.size())
            return nullptr;
        return provinceInterface(shapes[index].plate);
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const auto* province = dynamic_cast<const ProvinceAccessible*>(child);
        if (!province)
            return -1;
        const auto& shapes = map()->shapes();
        // Matched by plate, not by pointer; should two outlines share a plate, the first index is
        // returned.
        for (int i = 0; i < shapes.size(); ++i)
            if (shapes[i].plate == province->plate())
                return i;
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        // Clients ask in screen coordinates, while plateAt() works in the widget's. Plate 0 means
        // no province there, hence no child.
        const int plate = map()->plateAt(map()->mapFromGlobal(QPoint(x, y)));
        return plate ? provinceInterface(plate) : nullptr;
    }

    QAccessibleInterface* focusChild() const override
    {
        if (!map()->hasFocus() || !map()->currentPlate())
            return nullptr;
        return provinceInterface(map()->currentPlate());
    }

    QAccessibleInterface* provinceInterface(int plate) const
    {
        auto it = m_ids.constFind(plate);
        // A plate is registered on first request and found by its id afterwards, so repeated
        // requests reach the same interface.
        if (it == m_ids.constEnd())
            it = m_ids.insert(plate, QAccessible::registerAccessibleInterface(new ProvinceAccessible(map(), plate)));
        return QAccessible::accessibleInterface(*it);
    }

private:
    mutable QHash<int, QAccessible::Id> m_ids;   // by plate
};

// Returning null for other classes lets Qt go on to its other factories.
QAccessibleInterface* mapFactory(const QString& key, QObject* object)
{
    if (key == QLatin1String("MapView"))
        if (auto* map = qobject_cast<MapView*>(object))
            return new MapAccessible(map);
    return nullptr;
}

}   // namespace

void installMapAccessibility()
{
    // The static's initialiser runs once, so calling this again does not install the factory
    // twice.
    static const bool installed = [] {
        QAccessible::installFactory(mapFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

void tellMapCurrentChanged(MapView* map, int before, int now)
{
    if (!QAccessible::isActive())
        return;
    auto* mapInterface = dynamic_cast<MapAccessible*>(QAccessible::queryAccessibleInterface(map));
    if (!mapInterface)
        return;
    QAccessible::State selected;
    selected.selected = true;
    // The event says which state changed, not its new value, so the province losing the selection
    // and the one gaining it get the same event. Clients then read state(), which needs the map's
    // current plate to be updated already. Going from 0 to 34 notifies only 34.
    for (int plate : {before, now}) {
        if (!plate)
            continue;
        QAccessibleStateChangeEvent change(mapInterface->provinceInterface(plate), selected);
        QAccessible::updateAccessibility(&change);
    }
    if (now && map->hasFocus()) {
        QAccessibleEvent focus(mapInterface->provinceInterface(now), QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}
