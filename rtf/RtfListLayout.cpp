/*
 * Converts between the RTF indents of list paragraphs and the Qt formats that hold them, and works
 * out the marker to show. apply splits a first-line indent into a hanging offset and a remaining
 * text indent, and indents joins the two again. Offset, start number and suffix are read through
 * functions that supply defaults and limits, so callers should not take the raw properties.
 * markerText combines these list values with the paragraph's place in its list.
 */
#include "RtfListLayout.h"

#include "RtfCodec.h"
#include "RtfListNumbers.h"
#include "RtfUnits.h"

#include <QTextList>

#include <algorithm>
#include <cmath>

namespace Rtf::ListLayout {

void apply(QTextBlockFormat& format, int leftTwips, int firstTwips)
{
    hideQtMarker(format);
    // A first-line indent of -360 twips gives an offset of 360, stored as 18 points, and a text
    // indent of 0. An indent of 200 gives no offset and stays a text indent of 200.
    const int offset = std::max(0, -firstTwips);
    format.setLeftMargin(Units::twipsToPixels(leftTwips));
    format.setTextIndent(Units::twipsToPixels(firstTwips + offset));
    format.setProperty(BulletOffsetProperty, offset / Units::TwipsPerPoint);
}

double offsetPoints(const QTextBlockFormat& format)
{
    const double points = format.doubleProperty(BulletOffsetProperty);
    // An absent property reads as 0; negative, infinite and NaN values are treated the same way.
    if (!std::isfinite(points) || points <= 0)
        return 0;
    return std::min(points, Units::MaxTwips / Units::TwipsPerPoint);
}

Indents indents(const QTextBlockFormat& format)
{
    const int offset = int(std::lround(offsetPoints(format) * Units::TwipsPerPoint));
    Indents result;
    result.left = Units::pixelsToTwips(format.leftMargin());
    // An 18-point offset and no text indent give 0 - 360 = -360. The subtraction is done in long
    // long so that it cannot overflow before clampTwips limits it.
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

int start(const QTextListFormat& format)
{
    if (!format.hasProperty(ListStartProperty))
        return 1;
    return std::clamp(format.intProperty(ListStartProperty), 0, ListNumbers::MaxNumber);
}

void setStart(QTextListFormat& format, int start)
{
    start = std::clamp(start, 0, ListNumbers::MaxNumber);
    // The default is stored as no property at all, so a list set to start at 1 has the same format
    // as one never given a start.
    if (start == 1)
        format.clearProperty(ListStartProperty);
    else
        format.setProperty(ListStartProperty, start);
}

QString numberSuffix(const QTextListFormat& format)
{
    // A suffix set to empty stays empty; only an absent one becomes ".".
    return format.hasProperty(QTextFormat::ListNumberSuffix) ? format.numberSuffix() : QStringLiteral(".");
}

void hideQtMarker(QTextBlockFormat& format)
{
    // A paragraph's own list style takes the place of its list's when Qt draws the marker,
    // and Qt draws nothing for an undefined style.
    format.setProperty(QTextFormat::ListStyle, int(QTextListFormat::ListStyleUndefined));
}

bool hidesQtMarker(const QTextBlockFormat& format)
{
    // The presence check matters: ListStyleUndefined is 0, which intProperty also gives for a
    // missing property.
    return format.hasProperty(QTextFormat::ListStyle)
           && format.intProperty(QTextFormat::ListStyle) == QTextListFormat::ListStyleUndefined;
}

QString markerText(const QTextBlock& block)
{
    const QTextList* list = block.isValid() ? block.textList() : nullptr;
    if (!list)
        return QString();
    const QTextListFormat format = list->format();
    switch (format.style()) {
    case QTextListFormat::ListDisc: return QStringLiteral("\u2022");
    case QTextListFormat::ListCircle: return QStringLiteral("\u25E6");
    case QTextListFormat::ListSquare: return QStringLiteral("\u25AA");
    case QTextListFormat::ListStyleUndefined: return QString();
    default: break;
    }
    // itemNumber counts from 0, so the third item of a list starting at 5 shows 5 + 2 = 7. Numbers
    // past MaxNumber all show MaxNumber.
    const int number = std::min(start(format) + list->itemNumber(block), ListNumbers::MaxNumber);
    return format.numberPrefix() + ListNumbers::text(number, format.style()) + numberSuffix(format);
}

}   // namespace Rtf::ListLayout
