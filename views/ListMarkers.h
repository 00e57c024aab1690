#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

class QPainter;
class QTextBlock;
class QTextDocument;

// The bullets and numbers of list paragraphs, drawn as rich-edit controls draw them: at the
// paragraph's first-line indent (the left of the hanging space), in the font of the
// paragraph's text, on the baseline of its first line. Qt's document layout draws none for
// these paragraphs (see RtfCodec.h).
namespace ListMarkers {

struct Marker {
    QString text;
    QFont font;
    QColor color;
    QPointF baseline;   // the left end of the marker's baseline, in document coordinates
};

// The marker of `block`; none when the paragraph is no list paragraph of ours or is not laid
// out. `textColor` is the colour of text without a colour of its own.
std::optional<Marker> of(const QTextBlock& block, const QColor& textColor);

// Draws the markers of the paragraphs that meet `area` (document coordinates) with a painter
// that is set up in document coordinates.
void paint(QPainter& painter, const QTextDocument& document, const QRectF& area, const QColor& textColor);

}   // namespace ListMarkers
