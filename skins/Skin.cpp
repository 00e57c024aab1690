/*
 * Turns the text and numbers a skin stores into gradients and colours. The colour getters look up
 * a section by name, read a colour from its normal or hot look, and fall back to a fixed colour
 * when the section or its font colour is missing, so they always return a valid one.
 */
#include "Skin.h"

#include "SkinColour.h"

#include <QStringList>

namespace {

// Reads 64 bits so that both -1 and the whole quint32 range fit; callers check the sign
// themselves.
bool readInt(const QString& text, qint64& out)
{
    bool ok = false;
    out = text.trimmed().toLongLong(&ok);
    return ok;
}

}   // namespace

Gradient parseGradient(const QString& stored)
{
    const QStringList values = stored.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // Empty parts are dropped, so a trailing semicolon does no harm, but an empty field inside a
    // group breaks the count of five.
    if (values.isEmpty() || values.size() % 5 != 0)
        return {};
    Gradient stops;
    const auto add = [&stops](double position, const QColor& colour) {
        position = qBound(0.0, position, 1.0);
        // A stop at the position of the last one replaces it (as a gradient brush would).
        if (!stops.isEmpty() && qFuzzyCompare(1 + stops.last().position, 1 + position))
            stops.last().colour = colour;
        else
            stops.append({position, colour});
    };
    double at = 0;
    for (int i = 0; i < values.size(); i += 5) {
        qint64 from = 0, to = 0, share = 0;
        if (!readInt(values[i], from) || !readInt(values[i + 1], to) || !readInt(values[i + 2], share) || from < 0
            || to < 0 || share < 0)
            return {};
        // "9817827;1917539;99;0;0;1917539;1917539;0;0;0" gives stops at 0 and 0.99; its second
        // group is skipped here and the last colour is added again at 1. A leading group of no
        // extent is still taken, so stops is never empty after the loop.
        if (share == 0 && !stops.isEmpty())
            continue;   // a closing group of no extent
        add(at, skinColour(quint32(from)));
        at += double(share) / 100.0;
        add(at, skinColour(quint32(to)));
    }
    if (stops.last().position < 1.0)
        add(1.0, stops.last().colour);
    if (stops.size() == 1)
        stops.prepend({0.0, stops.first().colour});
    return stops;
}

QColor SectionLook::fontColour(int index) const
{
    const QStringList parts = fontColours.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    qint64 value = -1;
    // With "0 12249087 -1 -1 -1", index 1 gives red 255, green 231, blue 186, and index 2 an
    // invalid colour.
    if (index < 0 || index >= parts.size() || !readInt(parts[index], value) || value < 0)
        return {};
    return skinColour(quint32(value));
}

const SkinSection* Skin::section(const QString& sectionName) const
{
    // The pointer returned leads into sections and holds only until that vector changes. The first
    // match wins.
    for (const SkinSection& s : sections)
        if (s.name == sectionName)
            return &s;
    return nullptr;
}

const QStringList& Skin::requiredSections()
{
    static const QStringList names = {
        QStringLiteral("GLOBALINFO"), QStringLiteral("FORM"),     QStringLiteral("PANEL"),
        QStringLiteral("TOOLBAR"),    QStringLiteral("BUTTON"),   QStringLiteral("SPEEDBUTTON"),
        QStringLiteral("EDIT"),       QStringLiteral("COMBOBOX"), QStringLiteral("CHECKBOX")};
    return names;
}

QColor Skin::globalColour() const
{
    const SkinSection* s = section(QStringLiteral("GLOBALINFO"));
    return s ? skinColour(s->normal.colour) : QColor(Qt::lightGray);
}

QColor Skin::gridBackground() const
{
    const SkinSection* s = section(QStringLiteral("GLOBALINFO"));
    return s ? skinColour(s->hot.colour) : QColor(Qt::white);
}

QColor Skin::gridText() const
{
    const SkinSection* s = section(QStringLiteral("EDIT"));
    const QColor c = s ? s->hot.fontColour(0) : QColor();
    return c.isValid() ? c : QColor(Qt::black);
}

QColor Skin::labelTextColour() const
{
    const SkinSection* s = section(QStringLiteral("GLOBALINFO"));
    const QColor c = s ? s->normal.fontColour(1) : QColor();
    return c.isValid() ? c : QColor(Qt::white);
}
