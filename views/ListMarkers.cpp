#include "ListMarkers.h"

#include "RtfCodec.h"
#include "RtfListLayout.h"
#include "RtfUnits.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace ListMarkers {
namespace {

// The format of the paragraph's first character; of its mark when it has no text.
QTextCharFormat firstCharFormat(const QTextBlock& block)
{
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.isValid() && !fragment.charFormat().isImageFormat())
            return fragment.charFormat();
    }
    return block.charFormat();
}

}   // namespace

std::optional<Marker> of(const QTextBlock& block, const QColor& textColor)
{
    if (!block.isValid() || !block.isVisible() || !block.textList())
        return std::nullopt;
    const QTextBlockFormat format = block.blockFormat();
    if (!Rtf::ListLayout::hidesQtMarker(format))
        return std::nullopt;   // Qt draws the marker of a list made elsewhere
    const QTextLayout* layout = block.layout();
    const QTextDocument* document = block.document();
    if (!layout || layout->lineCount() == 0 || !document || !document->documentLayout())
        return std::nullopt;

    Marker marker;
    marker.text = Rtf::ListLayout::markerText(block);
    if (marker.text.isEmpty())
        return std::nullopt;
    const QTextCharFormat charFormat = firstCharFormat(block);
    marker.font = charFormat.font().resolve(document->defaultFont());
    const QBrush brush = charFormat.foreground();
    marker.color = charFormat.hasProperty(QTextFormat::ForegroundBrush) && brush.style() != Qt::NoBrush ? brush.color()
                                                                                                        : textColor;

    // The first line starts where the text does; the marker stands the hanging offset before.
    const QTextLine line = layout->lineAt(0);
    const QPointF origin = document->documentLayout()->blockBoundingRect(block).topLeft();
    const double offset = Rtf::Units::pointsToPixels(Rtf::ListLayout::offsetPoints(format));
    marker.baseline = QPointF(origin.x() + line.x() - offset, origin.y() + line.y() + line.ascent());
    return marker;
}

void paint(QPainter& painter, const QTextDocument& document, const QRectF& area, const QColor& textColor)
{
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    if (!layout)
        return;
    // Only the paragraphs in the area: from the one at its top edge (one before it, since a
    // marker reaches out of its line) down to the first below it.
    const int position = layout->hitTest(QPointF(0, area.top()), Qt::FuzzyHit);
    QTextBlock block = position >= 0 ? document.findBlock(position) : document.begin();
    if (block.previous().isValid())
        block = block.previous();
    painter.save();
    for (; block.isValid(); block = block.next()) {
        const QRectF rect = layout->blockBoundingRect(block);
        if (rect.top() > area.bottom())
            break;
        if (rect.bottom() < area.top())
            continue;
        if (const std::optional<Marker> marker = of(block, textColor)) {
            painter.setFont(marker->font);
            painter.setPen(marker->color);
            painter.drawText(marker->baseline, marker->text);
        }
    }
    painter.restore();
}

}   // namespace ListMarkers
