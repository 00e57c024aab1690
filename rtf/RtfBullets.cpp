// Bullet paragraphs as the description editor makes them; the layout is described in RtfCodec.h.
#include "RtfCodec.h"
#include "RtfListLayout.h"
#include "RtfUnits.h"

#include <QTextList>

#include <algorithm>
#include <cmath>

namespace Rtf {
namespace {

// Where the first line of the block starts: the bullet's place in a list paragraph.
double firstLineStart(const QTextBlock& block)
{
    // With a left margin of 40 px, no text indent and an offset worth 24 px, a list paragraph
    // gives 16. A plain paragraph has no offset taken off, so its first line simply starts at
    // margin plus indent.
    const QTextBlockFormat format = block.blockFormat();
    double start = format.leftMargin() + format.textIndent();
    if (block.textList())
        start -= Units::pointsToPixels(ListLayout::offsetPoints(format));
    return start;
}

}   // namespace

// An invalid block gives false, so setBullets can pass the neighbours of the first and last block
// unchecked. Numbered lists give false too.
bool isBulleted(const QTextBlock& block)
{
    const QTextList* list = block.isValid() ? block.textList() : nullptr;
    return list && ListLayout::isUnordered(list->format().style());
}

double bulletOffsetPoints(const QTextBlock& block)
{
    if (!block.isValid())
        return 0;
    const QTextBlockFormat format = block.blockFormat();
    if (block.textList())
        return ListLayout::offsetPoints(format);
    // A plain paragraph with a negative indent hangs by that amount; a positive indent counts as
    // 0.
    return std::max(0.0, Units::pixelsToPoints(-format.textIndent()));
}

// Keeps each first line where it starts and moves only the text. Turning bullets on sets the
// margin to start + offset, and turning them off sets it back to start, so on and off again does
// not make paragraphs drift.
void setBullets(QTextCursor cursor, bool on, double offsetPoints)
{
    QTextDocument* document = cursor.document();
    if (!document)
        return;
    if (!std::isfinite(offsetPoints) || offsetPoints < 0)
        offsetPoints = 0;
    offsetPoints = std::min(offsetPoints, Units::MaxTwips / Units::TwipsPerPoint);

    const QTextBlock first = document->findBlock(cursor.selectionStart());
    // findBlock gives the block that holds a position, so a selection ending at the very start of
    // a paragraph includes that paragraph.
    const QTextBlock last = document->findBlock(cursor.selectionEnd());
    if (!first.isValid())
        return;

    QTextCursor edit(document);
    edit.beginEditBlock();

    // New bullets join a bullet list just before or after them.
    QTextList* list = nullptr;
    if (on) {
        if (isBulleted(first.previous()))
            list = first.previous().textList();
        else if (last.isValid() && isBulleted(last.next()))
            list = last.next().textList();
    }

    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        // Must be read before the block leaves its list below, because the offset is subtracted
        // only for list paragraphs.
        const double start = firstLineStart(block);
        QTextCursor at(block);
        if (on && isBulleted(block)) {
            // With no bulleted neighbour, the first bulleted block in the selection supplies the
            // list that the others join.
            if (!list)
                list = block.textList();
            else if (block.textList() != list)
                list->add(block);
        } else if (QTextList* old = block.textList()) {
            old->remove(block);
        }

        // Read only after the list change: a block format also records its list, and an older copy
        // would restore the former membership.
        QTextBlockFormat format = block.blockFormat();
        format.setTextIndent(0);
        if (on) {
            format.setLeftMargin(start + Units::pointsToPixels(offsetPoints));
            format.setProperty(BulletOffsetProperty, offsetPoints);
            ListLayout::hideQtMarker(format);
        } else {
            format.setLeftMargin(start);
            format.clearProperty(BulletOffsetProperty);
            format.clearProperty(QTextFormat::ListStyle);
        }
        at.setBlockFormat(format);

        if (on && !block.textList()) {
            if (list)
                list->add(block);
            else
                list = at.createList(ListLayout::listFormat(QTextListFormat::ListDisc));
        }
        if (block == last)
            break;
    }
    edit.endEditBlock();
}

}   // namespace Rtf
