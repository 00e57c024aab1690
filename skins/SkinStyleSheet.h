#pragma once

#include "Skin.h"

#include <QString>
#include <QVector>

namespace SkinStyleSheet {

enum class ControlKind { Panel, Button, SpeedButton, ComboBox, CheckBox };

// A control of the main window that the skin draws, found by its object name.
struct SkinnedControl {
    QString objectName;
    QString section;
    ControlKind kind;
    bool keepsOwnColour = false;   // the skin leaves the box colour alone (the chooser)
};

// Every skinned control of the window with its section. Anything else keeps its own colours.
const QVector<SkinnedControl>& skinnedControls();
// The section of a skinned control; empty for a plain one.
QString sectionOf(const QString& objectName);

// A section's fill as the style sheet paints it: a vertical gradient (or flat colour) and,
// over it, the skin's texture at an opacity.
struct Fill {
    bool transparent = false;   // nothing drawn: the parent shows
    Gradient background;        // opaque stops, top to bottom
    int textureOpacity = 0;     // per cent
};

// Mixes a look's colour, gradient and texture by their shares. Transparency lets the skin's
// form surface ("FORM": its colour and texture) through; it is folded in here so that every
// skinned control stays opaque and the window's own brush never shows through a panel. A
// look that is fully transparent draws nothing. `opaque` ignores the transparency (for the
// parts of a control that are never see-through, such as the tick box of a check box).
Fill composeFill(const Skin& skin, const SectionLook& look, bool opaque = false);

// The colour a fill mostly shows, its texture's share included.
QColor shownColour(const Skin& skin, const Fill& fill);
// The colours a fill shows along its gradient, top to bottom, each with the texture's share.
QVector<QColor> shownColours(const Skin& skin, const Fill& fill);

// A button section's hot look as the style sheet paints it: the skin's own, made to show
// where it would barely differ from the normal look.
Fill hotFill(const Skin& skin, const SkinSection& section);
// A button's face: its section's fill, made to let its own text read (see readableFace).
Fill buttonFill(const Skin& skin, const SkinSection& section);

// Whether the style sheet paints the whole of this control with an opaque fill: a skinned
// panel whose look is not fully transparent.
bool fillsWhole(const Skin& skin, const QString& objectName);

// The style sheet that puts `skin` on the window: one rule set per section, each selecting
// its controls by object name only, so no rule reaches a plain child of a skinned panel.
QString buildStyleSheet(const Skin& skin);

// The skin's texture at `opacity` per cent, written for the style sheet; empty for a skin
// without a texture.
QString texturePath(const Skin& skin, int opacity);

}   // namespace SkinStyleSheet
