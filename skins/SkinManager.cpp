#include "SkinManager.h"

#include "BuiltinSkins.h"
#include "SkinStyleSheet.h"

#include <QHash>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QStyleOption>

namespace {

// Paints the style sheet's background of a panel marked opaque (Qt leaves a widget with
// WA_OpaquePaintEvent to paint its background itself), as Qt would have: the widget
// primitive, clipped to what is repainted, before the panel draws its frame.
class PanelBackgrounds : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        auto* panel = static_cast<QWidget*>(watched);
        if (!panel->testAttribute(Qt::WA_OpaquePaintEvent))
            return false;
        QPainter painter(panel);
        painter.setClipRegion(static_cast<QPaintEvent*>(event)->region());
        if (panel->testAttribute(Qt::WA_StyledBackground)) {
            QStyleOption option;
            option.initFrom(panel);
            panel->style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, panel);
        } else {
            painter.fillRect(panel->rect(), panel->palette().brush(panel->backgroundRole()));
        }
        return false;
    }
};

// A built-in skin's style sheet comes out the same each time within a run (its pictures keep
// their files): it is written once, however often the skin is chosen.
QString styleSheetOf(const Skin& skin)
{
    static QHash<QString, QString> sheets;
    auto found = sheets.constFind(skin.name);
    if (found == sheets.constEnd())
        found = sheets.insert(skin.name, SkinStyleSheet::buildStyleSheet(skin));
    return *found;
}

}   // namespace

SkinGridAdapter::SkinGridAdapter(QObject* parent)
    : QObject(parent),
      m_gridNames({QStringLiteral("SrDBGrid2"), QStringLiteral("SrDBGrid1"), QStringLiteral("SrDBGrid3"),
                   QStringLiteral("SrDBGrid4"), QStringLiteral("SrDBGrid7"), QStringLiteral("SrDBGrid8")})
{
    setObjectName(QStringLiteral("sknGrdAdapter"));
}

SkinProvider::SkinProvider(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("sknProvider"));
}

SkinManager::SkinManager(QWidget* window)
    : QObject(window), m_window(window), m_gridAdapter(new SkinGridAdapter(window)),
      m_provider(new SkinProvider(window)), m_panelBackgrounds(new PanelBackgrounds(this))
{
    setObjectName(QStringLiteral("sknMngr"));
    load(defaultSkinName());
    apply();
}

QStringList SkinManager::skinNames()
{
    return BuiltinSkins::builtinSkinNames();
}

bool SkinManager::setSkinName(const QString& name)
{
    if (name == m_skin.name || !load(name))
        return false;
    apply();
    emit skinChanged(m_skin.name);
    return true;
}

bool SkinManager::load(const QString& name)
{
    const Skin* found = BuiltinSkins::findBuiltinSkin(name);
    if (!found)
        return false;
    m_skin = *found;
    m_styleSheet = styleSheetOf(m_skin);
    ++m_loadCount;
    return true;
}

void SkinManager::apply()
{
    if (!m_window)
        return;
    const QList<QWidget*> widgets = m_window->findChildren<QWidget*>();   // parents before children
    if (m_window->styleSheet() != m_styleSheet) {
        // Setting a window's style sheet again drops the fonts its controls inherit (Qt 6.4):
        // each control keeps the font it inherits now as its own.
        for (QWidget* w : widgets)
            if (!w->testAttribute(Qt::WA_SetFont))
                w->setFont(w->font());
        m_window->setStyleSheet(m_styleSheet);
    } else {
        // Controls made under the sheet have it already, but take the application's font
        // instead of their parent's: each keeps its parent's font as its own.
        for (QWidget* w : widgets)
            if (!w->testAttribute(Qt::WA_SetFont) && w->parentWidget())
                w->setFont(w->parentWidget()->font());
    }
    markOpaquePanels();

    // The parts the engine colours itself: the adapter's grids and the effect labels.
    QHash<QString, int> gridOrder;
    for (int i = 0; i < m_gridAdapter->gridNames().size(); ++i)
        gridOrder.insert(m_gridAdapter->gridNames().at(i), i);
    const QColor fixed = gridFixedColour(), background = gridColour(), text = gridTextColour();
    const QColor label = labelTextColour();
    const QList<QObject*> all = m_window->findChildren<QObject*>();
    for (QObject* o : all) {
        // Polish now, under the new sheet: a colour the window's code gives a control later
        // is then not undone by a first polish at show time.
        if (o->isWidgetType())
            static_cast<QWidget*>(o)->ensurePolished();
        if (o->inherits("EffectLabel")) {
            o->setProperty("TextColor", label);
        } else if (!o->objectName().isEmpty() && gridOrder.contains(o->objectName())) {
            o->setProperty("FixedColor", fixed);
            o->setProperty("Color", background);
            if (auto* grid = qobject_cast<QWidget*>(o)) {
                QPalette p = grid->palette();
                if (p.color(QPalette::Text) != text) {
                    p.setColor(QPalette::Text, text);
                    grid->setPalette(p);
                }
            }
        }
    }
}

void SkinManager::markOpaquePanels()
{
    for (QWidget* w : m_window->findChildren<QWidget*>()) {
        const QString name = w->objectName();
        if (name.isEmpty() || SkinStyleSheet::sectionOf(name).isEmpty())
            continue;
        const bool whole = SkinStyleSheet::fillsWhole(m_skin, name);
        if (whole)
            w->installEventFilter(m_panelBackgrounds);   // once: Qt keeps one of each
        else
            w->removeEventFilter(m_panelBackgrounds);
        if (whole != w->testAttribute(Qt::WA_OpaquePaintEvent)) {
            w->setAttribute(Qt::WA_OpaquePaintEvent, whole);
            w->update();
        }
    }
}
