#pragma once

#include <QColor>
#include <QtGlobal>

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

// a * (1 - share) + b * share, per channel; share in 0..1.
inline QColor mixColours(const QColor& a, const QColor& b, double share)
{
    const auto channel = [share](int x, int y) { return qBound(0, qRound(x + (y - x) * share), 255); };
    return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()), channel(a.blue(), b.blue()));
}
