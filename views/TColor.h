#pragma once

#include <QColor>

// Colours are stored as 0x00BBGGRR, blue in the high byte. QColor(QRgb) reads 0x00RRGGBB,
// so every stored colour goes through here.
inline QColor tcolor(quint32 bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

inline quint32 toTColor(const QColor& c)
{
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}
