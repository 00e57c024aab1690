#pragma once

#include "ColourContrast.h"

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
