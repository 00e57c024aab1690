#pragma once

#include <QColor>
#include <QtGlobal>

#include <algorithm>
#include <cmath>

// Colour measures that the skins and the views both use: contrast as the accessibility
// guidelines define it, and mixing two colours.

// The relative luminance of a colour (sRGB, as contrast ratios are defined).
inline double luminance(const QColor& c)
{
    const auto linear = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.red()) + 0.7152 * linear(c.green()) + 0.0722 * linear(c.blue());
}

// The contrast ratio of two colours, 1 (none) to 21 (black on white).
inline double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// a * (1 - share) + b * share, per channel; share in 0..1.
inline QColor mixColours(const QColor& a, const QColor& b, double share)
{
    const auto channel = [share](int x, int y) { return qBound(0, qRound(x + (y - x) * share), 255); };
    return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()), channel(a.blue(), b.blue()));
}
