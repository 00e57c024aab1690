#pragma once

#include <QFont>
#include <QString>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

// The descriptions' storage format: RTF as Windows rich-edit controls write it, read into and
// written from a QTextDocument. None of these functions throws, but write() when memory runs out.
namespace Rtf {

// True when `text` starts, after optional white space, with "{\rtf".
bool looksLikeRtf(const QString& text);

// Replaces the document's content with the RTF's. Returns false (document left as plain text
// of `text`, in defaultFont) when `text` is not RTF. Never crashes, hangs or allocates without
// bound on hostile input.
bool read(const QString& text, QTextDocument* document, const QFont& defaultFont);

// The text a reader sees of a stored description: RTF read as above, lines joined by '\n',
// surrounding white space dropped; text that is not RTF comes back as it is.
QString plainText(const QString& stored);

// The whole document as RTF (ASCII only; non-ASCII as \'xx in the declared code page where
// possible, else \uN?). Throws std::bad_alloc when memory runs out: no RTF at all, rather than
// an empty one that would be stored in place of the description.
QString write(const QTextDocument* document);

// Bullet paragraphs. A bullet paragraph is a block of a QTextList with style ListDisc and list
// indent 0 (QTextList would otherwise indent in fixed steps). Its hanging offset, the distance
// from the bullet to the text, is held in the block format itself:
//   leftMargin  = where the text and every wrapped line start (the bullet is drawn in the
//                 hanging space to the left of the first line),
//   textIndent  = 0 (any first-line indent beyond the bullet's, normally none),
//   BulletOffsetProperty = the hanging offset in points.
// The bullet itself stands at leftMargin + textIndent - offset. In RTF this is the rich-edit
// form \fi-offset \li(bullet position + offset) with a {\*\pn\pnlvlblt...} destination.
// Numbered lists (ListDecimal and the letter and roman styles) use the same layout; the
// number of their first item is the list format's ListStartProperty (1 when absent), their
// prefix and suffix ("." when absent) the list format's own.
// Qt draws no marker for these paragraphs (their block format carries the list style
// ListStyleUndefined); the editor draws the bullet or number at the first-line indent, in
// the paragraph's text font, on its first line's baseline.
constexpr int BulletOffsetProperty = QTextFormat::UserProperty + 0x5254;
constexpr int ListStartProperty = QTextFormat::UserProperty + 0x5256;

// Turns the blocks of the cursor's selection into bullet paragraphs with a hanging offset of
// `offsetPoints`, or back into plain paragraphs when `on` is false. This is the one
// representation read() produces for bullets and write() recognises.
void setBullets(QTextCursor cursor, bool on, double offsetPoints);
bool isBulleted(const QTextBlock& block);
// The hanging offset of the block in points: of its bullet when it is a list paragraph,
// else the amount by which its wrapped lines stand right of its first line (0 if none).
double bulletOffsetPoints(const QTextBlock& block);

}   // namespace Rtf
