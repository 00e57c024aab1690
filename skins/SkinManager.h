#pragma once

#include "Skin.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

// Lists the grids whose fixed and background colours come from the skin, by object name,
// each drawn with the section "EDIT".
class SkinGridAdapter : public QObject {
    Q_OBJECT
public:
    explicit SkinGridAdapter(QObject* parent = nullptr);   // object name "sknGrdAdapter"
    // SrDBGrid2, SrDBGrid1, SrDBGrid3, SrDBGrid4, SrDBGrid7, SrDBGrid8.
    const QStringList& gridNames() const { return m_gridNames; }
    QString section() const { return QStringLiteral("EDIT"); }

private:
    QStringList m_gridNames;
};

// Skins the main window itself with the section "FORM". The window has no frame, so there is
// no title bar to draw, and it keeps its own colour: the skin's form surface is what shows
// through the see-through parts of the skinned controls.
class SkinProvider : public QObject {
    Q_OBJECT
public:
    explicit SkinProvider(QObject* parent = nullptr);   // object name "sknProvider"
    QString section() const { return QStringLiteral("FORM"); }
    bool usesGlobalColour() const { return false; }
};

// Holds the current skin and puts it on the main window. Made with the window (which owns
// it, with the grid adapter and the provider); loads "Mavi Plastik" and applies it to the
// controls the window already has. Call apply() once more after adding controls; made before
// them, it styles each control as it is made, and apply() then gives them their fonts.
//
// Applying sets the window's style sheet, whose rules select the skinned controls by object
// name (see skinnedControls()); sets FixedColor, Color and the text colour of the adapter's
// grids; and sets TextColor of every EffectLabel under the window. Controls the window lacks
// are skipped. The style sheet of the window belongs to the manager. Panels that the skin
// fills whole paint their background themselves and tell Qt they are opaque, so what lies
// beneath them is not painted again whenever one of their see-through children repaints.
class SkinManager : public QObject {
    Q_OBJECT
public:
    explicit SkinManager(QWidget* window);   // object name "sknMngr"

    static QString defaultSkinName() { return QStringLiteral("Mavi Plastik"); }
    // The built-in skins in the order in which they are stored.
    static QStringList skinNames();

    QString skinName() const { return m_skin.name; }
    // Loads the built-in skin of that name and applies it, unless it is already the current
    // skin. Returns whether a skin was loaded; an unknown name changes nothing.
    bool setSkinName(const QString& name);
    // Puts the current skin on the window again.
    void apply();

    const Skin& skin() const { return m_skin; }
    int loadCount() const { return m_loadCount; }
    QString styleSheet() const { return m_styleSheet; }
    QWidget* window() const { return m_window; }
    SkinGridAdapter* gridAdapter() const { return m_gridAdapter; }
    SkinProvider* provider() const { return m_provider; }

    // What the skin gives the engine-drawn parts.
    QColor gridFixedColour() const { return m_skin.globalColour(); }
    QColor gridColour() const { return m_skin.gridBackground(); }
    QColor gridTextColour() const { return m_skin.gridText(); }
    QColor labelTextColour() const { return m_skin.labelTextColour(); }

signals:
    void skinChanged(const QString& name);

private:
    bool load(const QString& name);
    void markOpaquePanels();

    QPointer<QWidget> m_window;
    SkinGridAdapter* m_gridAdapter;
    SkinProvider* m_provider;
    Skin m_skin;
    QString m_styleSheet;
    int m_loadCount = 0;
    QObject* m_panelBackgrounds;
};
