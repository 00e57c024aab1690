#include "SkinStyleSheet.h"

#include "ImageStore.h"
#include "SkinColour.h"
#include "Textures.h"

#include <QPainter>
#include <QPainterPath>
#include <QStringList>

#include <algorithm>

namespace SkinStyleSheet {

namespace {

QString colourCss(const QColor& c)
{
    return c.name(QColor::HexRgb);
}

QString brushCss(const Gradient& stops)
{
    // With no stops the loop never runs, so first() is not called on an empty gradient; the test
    // for emptiness must stay ahead of the flat case, which does call it.
    bool flat = true;
    for (const GradientStop& s : stops)
        flat = flat && s.colour == stops.first().colour;
    if (stops.isEmpty())
        return QStringLiteral("transparent");
    if (flat)
        return colourCss(stops.first().colour);
    QStringList parts;
    for (const GradientStop& s : stops)
        parts << QStringLiteral("stop:%1 %2").arg(s.position, 0, 'f', 4).arg(colourCss(s.colour));
    // The line from (0, 0) to (0, 1) is relative to the painted box, so the gradient runs from its
    // top edge to its bottom edge at any control height.
    return QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1, %1)").arg(parts.join(QStringLiteral(", ")));
}

Gradient reversed(Gradient stops)
{
    // Turning the list round and mirroring the positions belong together: they keep the positions
    // ascending. Stops at 0, 0.28 and 1 become 1, 0.28 and 0, then 0, 0.72 and 1.
    std::reverse(stops.begin(), stops.end());
    for (GradientStop& s : stops)
        s.position = 1.0 - s.position;
    return stops;
}

QString fillCss(const Skin& skin, const Fill& fill)
{
    if (fill.transparent)
        return QStringLiteral("background-color: transparent; background-image: none;");
    QString css = QStringLiteral("background-color: %1;").arg(brushCss(fill.background));
    const QString texture = fill.textureOpacity > 0 ? texturePath(skin, fill.textureOpacity) : QString();
    if (texture.isEmpty())
        css += QStringLiteral(" background-image: none;");
    else
        css += QStringLiteral(
                   " background-image: url(\"%1\"); background-repeat: repeat-xy; background-origin: border;")
                   .arg(texture);
    return css;
}

QColor textOf(const SectionLook& look, const QColor& fallback = Qt::black)
{
    // A look need not carry a font colour: an invalid one gives way to the fallback. buttonRules()
    // uses this to let a hot look without its own text colour keep the normal one.
    const QColor c = look.fontColour(0);
    return c.isValid() ? c : fallback;
}

// The colour a look mostly shows: for greyed text and similar.
QColor mainColour(const Fill& fill, const QColor& fallback)
{
    if (fill.transparent || fill.background.isEmpty())
        return fallback;
    // Halfway between the top and bottom stops; the stops between them and the texture are left
    // out. shownColour() adds the texture where it counts.
    return mixColours(fill.background.first().colour, fill.background.last().colour, 0.5);
}

// What the panels mostly show: the ground under clear controls.
QColor panelColour(const Skin& skin)
{
    const SkinSection* panel = skin.section(QStringLiteral("PANEL"));
    // Light grey stands in both when the skin has no "PANEL" section and when its panels are fully
    // transparent.
    return panel ? mainColour(composeFill(skin, panel->normal), Qt::lightGray) : QColor(Qt::lightGray);
}

QString imageKey(const char* what, const QColor& c)
{
    // mid(1) drops the "#", so a black tick has the key "tick-000000". The colour must be in the
    // key, or two skins would share one picture.
    return QString::fromLatin1(what) + QLatin1Char('-') + c.name(QColor::HexRgb).mid(1);
}

QString tickPath(const QColor& colour)
{
    // The 11 by 11 picture matches the indicator size set in checkBoxRules(); change both
    // together.
    return ImageStore::instance().path(imageKey("tick", colour), [colour] {
        QImage image(11, 11, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so it is cleared before anything is painted on it.
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(colour, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath tick;
        tick.moveTo(2.0, 5.5);
        tick.lineTo(4.5, 8.2);
        tick.lineTo(9.0, 2.5);
        p.drawPath(tick);
        return image;
    });
}

QString arrowPath(const QColor& colour)
{
    // The 7 by 4 triangle, its point at the middle of the lower edge, matches the "::down-arrow"
    // size in comboRules().
    return ImageStore::instance().path(imageKey("arrow", colour), [colour] {
        QImage image(7, 4, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawPolygon(QPolygonF({QPointF(0, 0), QPointF(7, 0), QPointF(3.5, 4)}));
        return image;
    });
}

// "#a, #b" with `suffix` (a state or sub-control) after each name.
QString selectors(const QStringList& names, const QString& suffix = QString())
{
    QStringList parts;
    // The suffix goes on every name because a comma separates whole selectors: "#a, #b:hover"
    // would style #a in all its states.
    for (const QString& n : names)
        parts << QLatin1Char('#') + n + suffix;
    return parts.join(QStringLiteral(", "));
}

QString rule(const QStringList& names, const QString& suffix, const QString& body)
{
    // An empty name list would leave a rule without a selector, so the builders return before
    // calling this when they have no names.
    return selectors(names, suffix) + QStringLiteral(" { ") + body + QStringLiteral(" }\n");
}

QStringList namesOf(const QString& section, ControlKind kind)
{
    QStringList names;
    for (const SkinnedControl& c : skinnedControls())
        if (c.section == section && c.kind == kind)
            names << c.objectName;
    return names;
}

QString panelRules(const Skin& skin, const QString& sectionName)
{
    const SkinSection* s = skin.section(sectionName);
    const QStringList names = namesOf(sectionName, ControlKind::Panel);
    // An empty result adds nothing to the sheet, so a skin may lack a section and its controls
    // then get no rule from it.
    if (!s || names.isEmpty())
        return {};
    // The background only: each panel keeps its own bevel and frame.
    return rule(names, {}, fillCss(skin, composeFill(skin, s->normal)));
}

}   // namespace

namespace {

// The texture's average colour, over every pixel (shrinking the picture to one pixel samples
// only a few); invalid for a skin without a texture.
QColor grainOf(const Skin& skin)
{
    const QImage texture = Textures::textureOf(skin.texture).convertToFormat(QImage::Format_RGB32);
    if (texture.isNull())
        return {};
    qint64 r = 0, g = 0, b = 0;
    for (int y = 0; y < texture.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(texture.constScanLine(y));
        for (int x = 0; x < texture.width(); ++x) {
            r += qRed(line[x]);
            g += qGreen(line[x]);
            b += qBlue(line[x]);
        }
    }
    const qint64 n = qint64(texture.width()) * texture.height();
    return QColor(int(r / n), int(g / n), int(b / n));
}

QColor withGrain(const QColor& own, const QColor& grain, const Fill& fill)
{
    return grain.isValid() && fill.textureOpacity > 0 ? mixColours(own, grain, fill.textureOpacity / 100.0) : own;
}

}   // namespace

QColor shownColour(const Skin& skin, const Fill& fill)
{
    return withGrain(mainColour(fill, Qt::gray), grainOf(skin), fill);
}

QVector<QColor> shownColours(const Skin& skin, const Fill& fill)
{
    QVector<QColor> colours;
    const QColor grain = grainOf(skin);
    for (const GradientStop& stop : fill.background)
        colours << withGrain(stop.colour, grain, fill);
    return colours;
}

Fill hotFill(const Skin& skin, const SkinSection& section)
{
    Fill hot = composeFill(skin, section.hot);
    // A fully transparent hot look would give no sign of the pointer, so it is composed again
    // without its transparency.
    if (hot.transparent)
        hot = composeFill(skin, section.hot, true);
    // The normal look is also taken as opaque, since a clear one has no colour of its own to
    // compare with.
    const Fill normal = composeFill(skin, section.normal, true);
    // A hot look that barely differs from the normal one (the wood's is most of the same
    // texture over a similar brown) is lightened, and its texture thinned, until it shows.
    const QColor normalColour = shownColour(skin, normal);
    // The count bounds the loop, because lightening cannot set a hot look apart from a normal one
    // that is already near white. Four rounds leave 0.85 to the fourth power, about 52 per cent,
    // of the first colour, and a texture at 80 per cent goes to 40, 20, 10 and 5.
    for (int round = 0; round < 4 && contrastRatio(shownColour(skin, hot), normalColour) < 1.1; ++round) {
        for (GradientStop& stop : hot.background)
            stop.colour = mixColours(stop.colour, Qt::white, 0.15);
        hot.textureOpacity /= 2;
    }
    return hot;
}

namespace {

// A textured face whose own text does not read on it (cream on the wood: below 4.5:1 against
// the face's average) lets the section's own colour through: its texture is thinned step by
// step, then its colour moved away from the text, until the text reads 7:1 against every colour
// of the face (the grain swings lighter and darker than its average, and the text's smoothed
// edges blend into it). Every other face is as its section has it.
Fill readableFace(const Skin& skin, Fill fill, const QColor& text)
{
    if (fill.textureOpacity <= 0 || contrastRatio(text, shownColour(skin, fill)) >= 4.5)
        return fill;
    const auto reads = [&] {
        const QVector<QColor> colours = shownColours(skin, fill);
        return std::all_of(colours.begin(), colours.end(),
                           [&](const QColor& c) { return contrastRatio(text, c) >= 7.0; });
    };
    while (!reads() && fill.textureOpacity > 0)
        fill.textureOpacity = std::max(0, fill.textureOpacity - 15);
    const QColor away = luminance(text) > 0.18 ? QColor(Qt::black) : QColor(Qt::white);
    for (int round = 0; round < 12 && !reads(); ++round)
        for (GradientStop& stop : fill.background)
            stop.colour = mixColours(stop.colour, away, 0.15);
    return fill;
}

}   // namespace

Fill buttonFill(const Skin& skin, const SkinSection& section)
{
    return readableFace(skin, composeFill(skin, section.normal), textOf(section.normal));
}

namespace {

QString buttonRules(const Skin& skin, const QString& sectionName, ControlKind kind)
{
    const SkinSection* s = skin.section(sectionName);
    const QStringList names = namesOf(sectionName, kind);
    if (!s || names.isEmpty())
        return {};
    const QColor text = textOf(s->normal);
    const QColor hotText = textOf(s->hot, text);
    const Fill normal = buttonFill(skin, *s);
    const Fill hot = readableFace(skin, hotFill(skin, *s), hotText);
    Fill pressed = hot;
    pressed.background = reversed(hot.background);
    const QColor border = skinColour(s->borderColour1);
    const QColor face = mainColour(normal, panelColour(skin));
    const QColor greyed = readableGreyed(mixColours(text, mainColour(normal, skinColour(s->borderColour2)), 0.55), text,
                                         face);

    QString css;
    if (kind == ControlKind::SpeedButton) {
        // Flat: its border shows only together with the hot look.
        const QString frame = normal.transparent ? QStringLiteral("border: 1px solid transparent;")
                                                 : QStringLiteral("border: 1px solid %1;").arg(colourCss(border));
        css += rule(names, {},
                    fillCss(skin, normal) + QLatin1Char(' ') + frame
                        + QStringLiteral(" border-radius: 3px; padding: 0px; color: %1;").arg(colourCss(text)));
    } else {
        css += rule(names, {},
                    fillCss(skin, normal)
                        + QStringLiteral(" border: 1px solid %1; border-radius: 3px; padding: 0px 1px; color: %2;")
                              .arg(colourCss(border), colourCss(text)));
        css += rule(names, QStringLiteral(":focus"), QStringLiteral("border-color: %1;").arg(colourCss(text)));
    }
    css += rule(names, QStringLiteral(":hover"),
                fillCss(skin, hot)
                    + QStringLiteral(" border-color: %1; color: %2;").arg(colourCss(border), colourCss(hotText)));
    css += rule(names, QStringLiteral(":pressed"),
                fillCss(skin, pressed)
                    + QStringLiteral(" border-color: %1; color: %2;").arg(colourCss(border), colourCss(hotText)));
    css += rule(names, QStringLiteral(":disabled"), QStringLiteral("color: %1;").arg(colourCss(greyed)));
    return css;
}

QString comboRules(const Skin& skin)
{
    const QString sectionName = QStringLiteral("COMBOBOX");
    const SkinSection* s = skin.section(sectionName);
    const QStringList names = namesOf(sectionName, ControlKind::ComboBox);
    if (!s || names.isEmpty())
        return {};
    // The box is flat in the scheme's colour (its own rule, set with the scheme), framed in the
    // skin's border colour; the frame takes the text colour while the box has the focus, as
    // the buttons'. Only the drop-down button is the skin's.
    const QColor border = skinColour(s->borderColour1);
    const QString arrow = arrowPath(textOf(s->normal));
    QString css;
    css += rule(names, {},
                QStringLiteral("border: 1px solid %1; padding: 0px 2px; color: %2;")
                    .arg(colourCss(border), colourCss(textOf(s->normal))));
    css += rule(names, QStringLiteral(":focus"), QStringLiteral("border-color: %1;").arg(colourCss(textOf(s->normal))));
    // Under the pointer the frame takes the text colour as with the focus, and the drop-down
    // button the hot look, not only while the pointer is over the button itself.
    css += rule(names, QStringLiteral(":hover"), QStringLiteral("border-color: %1;").arg(colourCss(textOf(s->normal))));
    css += rule(names, QStringLiteral(":hover::drop-down"), fillCss(skin, composeFill(skin, s->hot, true)));
    css += rule(names, QStringLiteral("::drop-down"),
                fillCss(skin, composeFill(skin, s->normal, true))
                    + QStringLiteral(" subcontrol-origin: padding; subcontrol-position: top right; width: 15px;"
                                     " border-left: 1px solid %1;")
                          .arg(colourCss(border)));
    css += rule(names, QStringLiteral("::drop-down:hover"), fillCss(skin, composeFill(skin, s->hot, true)));
    if (!arrow.isEmpty())
        css += rule(names, QStringLiteral("::down-arrow"),
                    QStringLiteral("image: url(\"%1\"); width: 7px; height: 4px;").arg(arrow));
    return css;
}

QString checkBoxRules(const Skin& skin)
{
    const QString sectionName = QStringLiteral("CHECKBOX");
    const SkinSection* s = skin.section(sectionName);
    const QStringList names = namesOf(sectionName, ControlKind::CheckBox);
    if (!s || names.isEmpty())
        return {};
    const Fill box = composeFill(skin, s->normal);
    const QColor text = textOf(s->normal);
    const QColor border = skinColour(s->borderColour1);
    // A disabled caption stands on the box's own look, or on the panel through a clear box,
    // anywhere along its gradient and with its texture: it reads as text on each of them.
    const SkinSection* panel = skin.section(QStringLiteral("PANEL"));
    const Fill ground = box.transparent && panel ? composeFill(skin, panel->normal) : box;
    const QColor greyed = readableGreyed(mixColours(text, skinColour(s->borderColour2), 0.6), text,
                                         shownColours(skin, ground), 4.5);
    const QString tick = tickPath(border);
    QString css;
    css += rule(names, {}, fillCss(skin, box) + QStringLiteral(" color: %1; spacing: 4px;").arg(colourCss(text)));
    css += rule(names, QStringLiteral(":disabled"), QStringLiteral("color: %1;").arg(colourCss(greyed)));
    // The keyboard focus is framed in the caption's colour, which stands out from the panel as
    // the caption does; the skin's dotted frame in its border colour all but vanished.
    css += rule(names, QStringLiteral(":focus"), QStringLiteral("outline: 1px solid %1;").arg(colourCss(text)));
    // The tick box is always drawn, whatever the box's own transparency.
    css += rule(names, QStringLiteral("::indicator"),
                fillCss(skin, composeFill(skin, s->normal, true))
                    + QStringLiteral(" width: 11px; height: 11px; border: 1px solid %1; border-radius: 2px;")
                          .arg(colourCss(border)));
    // Under the pointer the tick box takes the hot look and a frame in the caption's colour.
    css += rule(names, QStringLiteral("::indicator:hover"),
                fillCss(skin, composeFill(skin, s->hot, true))
                    + QStringLiteral(" border-color: %1;").arg(colourCss(text)));
    css += rule(names, QStringLiteral("::indicator:disabled"),
                QStringLiteral("border-color: %1;").arg(colourCss(skinColour(s->borderColour2))));
    if (!tick.isEmpty())
        css += rule(names, QStringLiteral("::indicator:checked"), QStringLiteral("image: url(\"%1\");").arg(tick));
    return css;
}

}   // namespace

const QVector<SkinnedControl>& skinnedControls()
{
    static const QVector<SkinnedControl> controls = [] {
        QVector<SkinnedControl> list;
        const auto add = [&list](std::initializer_list<const char*> names, const char* section, ControlKind kind,
                                 bool keepsOwnColour = false) {
            for (const char* n : names)
                list.append({QString::fromLatin1(n), QString::fromLatin1(section), kind, keepsOwnColour});
        };
        add({"sPanel1", "sPanel2", "sPanel3", "Panel_sol", "sPanel8", "Panel_il", "Panel_ilce", "Panel_kayit",
             "Panel_yazdir", "Panel_harita", "sPanel5", "sPanel9", "sPanel10"},
            "PANEL", ControlKind::Panel);
        add({"sToolBar2"}, "TOOLBAR", ControlKind::Panel);
        add({"sButton1", "sButton2", "sButton3", "sButton4", "BtnYazdir", "BtnHarita", "BtnYazdir1", "BtnYazdir2",
             "BtnYazdir3", "BtnAktar"},
            "BUTTON", ControlKind::Button);
        add({"sSpeedButton1"}, "SPEEDBUTTON", ControlKind::SpeedButton);
        add({"cbSkinList", "MapColouring"}, "COMBOBOX", ControlKind::ComboBox, true);
        add({"CB1", "CB2", "CB3", "ChkYazdir"}, "CHECKBOX", ControlKind::CheckBox);
        return list;
    }();
    return controls;
}

QString sectionOf(const QString& objectName)
{
    for (const SkinnedControl& c : skinnedControls())
        if (c.objectName == objectName)
            return c.section;
    return {};
}

bool fillsWhole(const Skin& skin, const QString& objectName)
{
    for (const SkinnedControl& c : skinnedControls())
        if (c.objectName == objectName) {
            // Composes the fill exactly as panelRules() does, so the answer agrees with what is
            // painted. Keep the two in step: a panel reported as filled while its rule draws
            // nothing would leave stale pixels, as Qt would not repaint what lies beneath. Other
            // kinds of control yield false through the null section.
            const SkinSection* s = c.kind == ControlKind::Panel ? skin.section(c.section) : nullptr;
            return s && !composeFill(skin, s->normal).transparent;
        }
    return false;
}

Fill composeFill(const Skin& skin, const SectionLook& look, bool opaque)
{
    Fill fill;
    // Clamps before dividing, so 140 counts as 1.0 and -5 as 0, and no weight below can turn
    // negative.
    const auto share = [](int percent) { return qBound(0, percent, 100) / 100.0; };
    const double t = opaque ? 0.0 : share(look.transparency);
    // Returns with no stops and no texture; code that needs a colour has to test for this, as
    // mainColour() does.
    if (t >= 1.0) {
        fill.transparent = true;
        return fill;
    }
    const bool textured = skin.texture != Texture::None;   // without a texture its share is colour
    const double i = textured ? share(look.imagePercent) : 0.0;
    const double g = share(look.gradientPercent);

    const SkinSection* formSection = skin.section(QStringLiteral("FORM"));
    // The ground behind a see-through look is white when the skin has no "FORM" section, and then
    // has no texture share either.
    const QColor formColour = formSection ? skinColour(formSection->normal.colour) : QColor(Qt::white);
    const double fi = textured && formSection ? share(formSection->normal.imagePercent) : 0.0;

    // The look's own fill: its colour mixed with its gradient by the gradient's share.
    const QColor base = skinColour(look.colour);
    const Gradient gradient = look.gradient();
    if (g > 0 && !gradient.isEmpty()) {
        // A share of 100 per cent takes the gradient's colours as they are, 25 per cent moves the
        // base colour a quarter of the way to them. Positions do not change.
        for (const GradientStop& s : gradient)
            fill.background.append({s.position, mixColours(base, s.colour, g)});
    } else {
        // Two equal stops keep the fill non-empty; brushCss() sees that they match and writes a
        // plain colour.
        fill.background = {{0.0, base}, {1.0, base}};
    }

    // Over all: own fill (1 - t)(1 - i), own texture (1 - t) i, form colour t (1 - fi),
    // form texture t fi. The texture layer carries both texture parts; the gradient layer
    // the rest, scaled up to be opaque.
    const double ownWeight = (1 - t) * (1 - i), formWeight = t * (1 - fi);
    // Both weights are zero when the texture covers everything (t = 0, i = 1), hence the guard
    // against dividing by zero. For t = 0.4, i = 0.5 and fi = 0.25 both are 0.3, so the form
    // colour's share is 0.5. An untextured look with 30 per cent transparency gets a form share of
    // 0.3.
    const double formShare = ownWeight + formWeight > 0 ? formWeight / (ownWeight + formWeight) : 0.0;
    if (formShare > 0)
        for (GradientStop& s : fill.background)
            s.colour = mixColours(s.colour, formColour, formShare);
    // In the textured example this is 0.3 + 0.1, so 40 per cent. The four weights add up to 1, so
    // the layer beneath shows with the remaining 0.6, the sum of the two colour weights.
    fill.textureOpacity = qRound(((1 - t) * i + t * fi) * 100);
    return fill;
}

QString texturePath(const Skin& skin, int opacity)
{
    if (skin.texture == Texture::None)
        return {};
    opacity = qBound(0, opacity, 100);
    const QString key = QStringLiteral("%1-%2")
                            .arg(skin.texture == Texture::Leather ? QStringLiteral("leather") : QStringLiteral("wood"))
                            .arg(opacity);
    const Texture texture = skin.texture;
    return ImageStore::instance().path(key, [texture, opacity] {
        QImage image = Textures::textureOf(texture).convertToFormat(QImage::Format_ARGB32);
        const int alpha = qRound(opacity * 255 / 100.0);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), alpha);
        }
        return image;
    });
}

QString buildStyleSheet(const Skin& skin)
{
    // The order of the sections is free, because no object name stands in the table twice; only
    // the order inside each builder counts.
    QString css;
    css += panelRules(skin, QStringLiteral("PANEL"));
    css += panelRules(skin, QStringLiteral("TOOLBAR"));
    css += buttonRules(skin, QStringLiteral("BUTTON"), ControlKind::Button);
    css += buttonRules(skin, QStringLiteral("SPEEDBUTTON"), ControlKind::SpeedButton);
    css += comboRules(skin);
    css += checkBoxRules(skin);
    return css;
}

}   // namespace SkinStyleSheet
