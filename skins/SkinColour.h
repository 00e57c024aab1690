#pragma once

#include <QColor>
#include <QVector>
#include <QtGlobal>

#include <algorithm>
#include <cmath>

// Skin colours are stored as 0x00BBGGRR, blue in the high byte. QColor(QRgb) reads
// 0x00RRGGBB, so every stored value goes through skinColour().
inline QColor skinColour(quint32 bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

inline quint32 toSkinColour(const QColor& c)
{
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}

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

// A greyed (disabled) text colour that still reads: `greyed` moved toward the enabled `text`
// until it stands out by `ratio` from each of `backgrounds` (the colours it may stand on), or
// `text` itself if nothing less does.
inline QColor readableGreyed(const QColor& greyed, const QColor& text, const QVector<QColor>& backgrounds,
                             double ratio = 3.0)
{
    for (int step = 0; step <= 20; ++step) {
        const QColor c = mixColours(greyed, text, step / 20.0);
        if (std::all_of(backgrounds.begin(), backgrounds.end(),
                        [&](const QColor& b) { return contrastRatio(c, b) >= ratio; }))
            return c;
    }
    return text;
}

inline QColor readableGreyed(const QColor& greyed, const QColor& text, const QColor& background, double ratio = 3.0)
{
    return readableGreyed(greyed, text, QVector<QColor>{background}, ratio);
}
