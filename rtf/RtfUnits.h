#pragma once

#include <QFont>
#include <QtGlobal>

#include <algorithm>
#include <cmath>

// Lengths as the codec converts them. RTF measures in twips (1/1440 inch) and font sizes in
// half-points; QTextDocument lays out in pixels at 96 dpi, so one pixel is exactly 15 twips
// and one point is 20 twips.
namespace Rtf::Units {

constexpr double TwipsPerPixel = 15.0;
constexpr double TwipsPerPoint = 20.0;
constexpr double PixelsPerPoint = 96.0 / 72.0;

// Word refuses indents beyond 22 inches; so do we.
constexpr int MaxTwips = 31680;

inline int clampTwips(long long twips)
{
    return int(std::clamp<long long>(twips, -MaxTwips, MaxTwips));
}

inline double twipsToPixels(int twips)
{
    return twips / TwipsPerPixel;
}

inline int pixelsToTwips(double pixels)
{
    if (!std::isfinite(pixels))
        return 0;
    return clampTwips(std::llround(std::clamp(pixels * TwipsPerPixel, -1e9, 1e9)));
}

inline double pointsToPixels(double points)
{
    return points * PixelsPerPoint;
}
inline double pixelsToPoints(double pixels)
{
    return pixels / PixelsPerPoint;
}

// Point sizes in RTF are half-points. A font sized in pixels is given the whole points that
// Windows gives it (11 px is 8 pt, 13 px is 10 pt, 16 px is 12 pt).
inline int halfPointsOfPoints(double points)
{
    if (!std::isfinite(points) || points <= 0)
        return 24;
    return int(std::clamp<long long>(std::llround(std::min(points, 2000.0) * 2), 1, 3276));
}

inline int halfPointsOfPixels(int pixels)
{
    return halfPointsOfPoints(double(std::llround(pixels / PixelsPerPoint)));
}

inline int halfPoints(const QFont& font)
{
    if (font.pointSizeF() > 0)
        return halfPointsOfPoints(font.pointSizeF());
    if (font.pixelSize() > 0)
        return halfPointsOfPixels(font.pixelSize());
    return 24;
}

}   // namespace Rtf::Units
