#pragma once

#include <QString>
#include <QTextBlock>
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

// The number of a numbered list's first item (1 unless the list says otherwise).
int start(const QTextListFormat& format);
void setStart(QTextListFormat& format, int start);
// What follows a number ("." unless the list says otherwise).
QString numberSuffix(const QTextListFormat& format);

// The editor draws the markers of list paragraphs itself (where rich-edit controls draw them);
// this keeps QTextDocumentLayout from drawing its own for the paragraph while the paragraph
// stays in its list.
void hideQtMarker(QTextBlockFormat& format);
bool hidesQtMarker(const QTextBlockFormat& format);

// The marker of a list paragraph as it is shown: U+2022 for a bullet, "10." or "iv)" for a
// number; empty for any other paragraph.
QString markerText(const QTextBlock& block);

}   // namespace Rtf::ListLayout
