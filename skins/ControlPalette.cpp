/*
 * Builds palettes from a fixed table of light tones and, for a skin, lays that skin's colours over
 * them. controlPalette() is the base of both other functions: useControlPalette() hands it on
 * unchanged, while dialogPalette() replaces the window, button, box, text and bevel roles in its
 * copy. Roles it leaves alone, such as Highlight, Link and the tooltip pair, keep the table's
 * values. Text colours are chosen last, since each depends on the ground it stands on.
 */
#include "ControlPalette.h"

#include "ColourScheme.h"
#include "SkinColour.h"
#include "SkinStyleSheet.h"

#include <QApplication>
#include <QToolTip>

QPalette controlPalette()
{
    struct Role {
        QPalette::ColorRole role;
        // Stored as 0xAARRGGBB, not in the skins' 0x00BBGGRR order, so these values must not go
        // through skinColour().
        QRgb normal;   // active and inactive
        QRgb disabled;
    };
    static const Role roles[] = {
        {QPalette::WindowText, 0xff000000, 0xffbebebe},    {QPalette::Button, 0xffefefef, 0xffefefef},
        {QPalette::Light, 0xffffffff, 0xffffffff},         {QPalette::Midlight, 0xffcacaca, 0xffcacaca},
        {QPalette::Dark, 0xff9f9f9f, 0xffbebebe},          {QPalette::Mid, 0xffb8b8b8, 0xffb8b8b8},
        {QPalette::Text, 0xff000000, 0xffbebebe},          {QPalette::BrightText, 0xffffffff, 0xffffffff},
        {QPalette::ButtonText, 0xff000000, 0xffbebebe},    {QPalette::Base, 0xffffffff, 0xffefefef},
        {QPalette::Window, 0xffefefef, 0xffefefef},        {QPalette::Shadow, 0xff767676, 0xffb1b1b1},
        {QPalette::Highlight, 0xff308cc6, 0xff919191},     {QPalette::HighlightedText, 0xffffffff, 0xffffffff},
        {QPalette::Link, 0xff0000ff, 0xff0000ff},          {QPalette::LinkVisited, 0xffff00ff, 0xffff00ff},
        {QPalette::AlternateBase, 0xfff7f7f7, 0xfff7f7f7}, {QPalette::ToolTipBase, 0xffffffdc, 0xffffffdc},
        {QPalette::ToolTipText, 0xff000000, 0xff000000},   {QPalette::PlaceholderText, 0x80000000, 0x80000000},
    };
    QPalette p;
    for (const Role& r : roles) {
        // fromRgba() keeps the alpha byte, which PlaceholderText (0x80000000, half-transparent
        // black) relies on; QColor(QRgb) would make it opaque.
        const QColor normal = QColor::fromRgba(r.normal);
        p.setColor(QPalette::Active, r.role, normal);
        p.setColor(QPalette::Inactive, r.role, normal);
        p.setColor(QPalette::Disabled, r.role, QColor::fromRgba(r.disabled));
    }
    return p;
}

void useControlPalette()
{
    const QPalette p = controlPalette();
    QApplication::setPalette(p);
    // Tooltips draw with a palette that QToolTip holds itself, so the application's palette does
    // not replace this call.
    QToolTip::setPalette(p);
}

namespace {

// `preferred` where it reads on `background`, else the better of black and white.
QColor readableOn(const QColor& background, const QColor& preferred)
{
    // An invalid colour means the skin sets none and falls through to black or white, as does one
    // with too little contrast. Black wins a tie.
    if (preferred.isValid() && contrastRatio(preferred, background) >= 4.5)
        return preferred;
    return contrastRatio(Qt::black, background) >= contrastRatio(Qt::white, background) ? QColor(Qt::black)
                                                                                        : QColor(Qt::white);
}

}   // namespace

QPalette dialogPalette(const Skin& skin, const ColourScheme& scheme)
{
    QPalette p = controlPalette();
    const QColor window = scheme.windowBrush;
    // Without a BUTTON section the buttons take the window's colour, and buttonText stays invalid,
    // so readableOn() picks black or white for it.
    QColor button = window, buttonText;
    if (const SkinSection* s = skin.section(QStringLiteral("BUTTON"))) {
        const SkinStyleSheet::Fill fill = SkinStyleSheet::composeFill(skin, s->normal, true);
        button = SkinStyleSheet::shownColour(skin, fill);
        buttonText = s->normal.fontColour(0);
    }
    QColor panelText;
    if (const SkinSection* s = skin.section(QStringLiteral("PANEL")))
        panelText = s->normal.fontColour(0);
    // The frames and bevels in the button's tones, as Qt works them out from a button colour.
    const QPalette shades(button, window);
    const struct {
        QPalette::ColorRole role;
        QColor colour;
    } roles[] = {
        {QPalette::Window, window},
        {QPalette::WindowText, readableOn(window, panelText)},
        {QPalette::Button, button},
        {QPalette::ButtonText, readableOn(button, buttonText)},
        {QPalette::Base, scheme.boxColour},
        {QPalette::AlternateBase, scheme.gridAlternate},
        {QPalette::Text, readableOn(scheme.boxColour, Qt::black)},
        {QPalette::Light, shades.color(QPalette::Light)},
        {QPalette::Midlight, shades.color(QPalette::Midlight)},
        {QPalette::Mid, shades.color(QPalette::Mid)},
        {QPalette::Dark, shades.color(QPalette::Dark)},
        {QPalette::Shadow, shades.color(QPalette::Shadow)},
    };
    // Disabled is left out here: the bevels and AlternateBase keep the table's disabled tones, and
    // the loop below sets the three grounds and their texts.
    for (const auto& r : roles) {
        p.setColor(QPalette::Active, r.role, r.colour);
        p.setColor(QPalette::Inactive, r.role, r.colour);
    }
    // Greyed text between the text and what it stands on, still telling itself apart from it.
    for (QPalette::ColorRole text : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
        const QPalette::ColorRole ground = text == QPalette::WindowText   ? QPalette::Window
                                           : text == QPalette::ButtonText ? QPalette::Button
                                                                          : QPalette::Base;
        // Reads back the Active colours, so this has to run after the loop above has set them.
        const QColor on = p.color(QPalette::Active, ground), normal = p.color(QPalette::Active, text);
        // The disabled ground equals the active one, so the contrast below is measured against the
        // colour really shown and not the table's grey.
        p.setColor(QPalette::Disabled, ground, on);
        // Starts 0.6 of the way from the text to its ground, then readableGreyed() steps back
        // toward the text until the contrast reaches 3, ending at the text itself if nothing paler
        // does.
        p.setColor(QPalette::Disabled, text, readableGreyed(mixColours(normal, on, 0.6), normal, on));
    }
    return p;
}
