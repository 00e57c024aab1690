#pragma once

#include <QTextBlockFormat>
#include <QTextListFormat>

// The layout of list paragraphs (see the bullet notes in RtfCodec.h), in RTF terms: \li is
// where the text starts, \fi the first-line indent, negative by the hanging offset.
namespace Rtf::ListLayout {

// Sets the margins, text indent and offset of a list paragraph from its RTF indents.
void apply(QTextBlockFormat& format, int leftTwips, int firstTwips);

struct Indents {
    int left = 0;
    int first = 0;
};
// The RTF indents of a list paragraph's format.
Indents indents(const QTextBlockFormat& format);

// The offset held in the format, in points (0 when it holds none).
double offsetPoints(const QTextBlockFormat& format);

QTextListFormat listFormat(QTextListFormat::Style style);
bool isUnordered(QTextListFormat::Style style);

} // namespace Rtf::ListLayout
