#include "RtfListLayout.h"

#include "RtfCodec.h"
#include "RtfUnits.h"

#include <algorithm>
#include <cmath>

namespace Rtf::ListLayout {

void apply(QTextBlockFormat& format, int leftTwips, int firstTwips)
{
    const int offset = std::max(0, -firstTwips);
    format.setLeftMargin(Units::twipsToPixels(leftTwips));
    format.setTextIndent(Units::twipsToPixels(firstTwips + offset));
    format.setProperty(BulletOffsetProperty, offset / Units::TwipsPerPoint);
}

double offsetPoints(const QTextBlockFormat& format)
{
    const double points = format.doubleProperty(BulletOffsetProperty);
    // A missing property reads as 0, and NaN or infinity is treated the same way.
    if (!std::isfinite(points) || points <= 0)
        return 0;
    return std::min(points, Units::MaxTwips / Units::TwipsPerPoint);
}

Indents indents(const QTextBlockFormat& format)
{
    const int offset = int(std::lround(offsetPoints(format) * Units::TwipsPerPoint));
    Indents result;
    result.left = Units::pixelsToTwips(format.leftMargin());
    // An offset of 18 points comes back as -360 on a zero text indent. The subtraction is done in
    // long long so that it cannot overflow before the clamp.
    result.first = Units::clampTwips(Units::pixelsToTwips(format.textIndent()) - (long long)offset);
    return result;
}

QTextListFormat listFormat(QTextListFormat::Style style)
{
    QTextListFormat format;
    format.setStyle(style);
    format.setIndent(0);
    return format;
}

bool isUnordered(QTextListFormat::Style style)
{
    return style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle
        || style == QTextListFormat::ListSquare;
}

} // namespace Rtf::ListLayout
