#include "RtfPieces.h"

#include "RtfCodec.h"

#include <QTextDocument>
#include <QTextList>

#include <algorithm>
#include <vector>

namespace Rtf {
namespace {

// The format without its list: no membership, offset or marker style.
QTextBlockFormat withoutList(QTextBlockFormat format)
{
    format.clearProperty(QTextFormat::ObjectIndex);
    format.clearProperty(BulletOffsetProperty);
    format.clearProperty(QTextFormat::ListStyle);
    return format;
}

// How a piece after the first is shown: where the paragraph's wrapped lines stand, nothing
// of its first line's and no spacing of its own.
QTextBlockFormat pieceFormat(const QTextBlockFormat& paragraph, double bottomMargin)
{
    QTextBlockFormat piece = withoutList(paragraph);
    piece.setTextIndent(0);
    piece.setTopMargin(0);
    piece.setBottomMargin(bottomMargin);
    piece.setProperty(PieceProperty, true);
    return piece;
}

// Where the piece that starts at `from` of `text` ends: after the first space past the soft
// length, else at the hard length (never between the halves of a surrogate pair).
qsizetype pieceEnd(const QString& text, qsizetype from)
{
    const qsizetype soft = from + SoftPieceLength;
    const qsizetype hard = from + HardPieceLength;
    if (text.size() - from <= SoftPieceLength)
        return text.size();
    for (qsizetype i = soft; i < hard && i < text.size(); ++i)
        if (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t'))
            return i + 1;
    qsizetype end = std::min<qsizetype>(hard, text.size());
    if (end < text.size() && text.at(end).isLowSurrogate())
        ++end;
    return end;
}

}   // namespace

bool continuesParagraph(const QTextBlock& block)
{
    return block.isValid() && block.previous().isValid() && block.blockFormat().boolProperty(PieceProperty);
}

bool continuedByNext(const QTextBlock& block)
{
    return block.isValid() && continuesParagraph(block.next());
}

QTextBlock firstPiece(QTextBlock block)
{
    while (continuesParagraph(block))
        block = block.previous();
    return block;
}

QTextBlock lastPiece(QTextBlock block)
{
    while (continuedByNext(block))
        block = block.next();
    return block;
}

void cutLongParagraphs(QTextDocument* document)
{
    const bool modified = document->isModified();
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (block.length() <= SoftPieceLength + 1)
            continue;
        const QString text = block.text();
        std::vector<qsizetype> cuts;
        for (qsizetype at = pieceEnd(text, 0); at < text.size(); at = pieceEnd(text, at))
            cuts.push_back(at);
        if (cuts.empty())
            continue;
        const QTextBlockFormat paragraph = block.blockFormat();
        const int start = block.position();
        // From the last cut back, so the positions before stay where they were.
        for (auto it = cuts.rbegin(); it != cuts.rend(); ++it) {
            cursor.setPosition(start + int(*it));
            const double bottom = it == cuts.rbegin() ? paragraph.bottomMargin() : 0;
            cursor.insertBlock(pieceFormat(paragraph, bottom), cursor.charFormat());
        }
        QTextBlockFormat first = paragraph;
        first.setBottomMargin(0);
        QTextCursor(block).setBlockFormat(first);
        block = lastPiece(block);
    }
    cursor.endEditBlock();
    document->setUndoRedoEnabled(undo);
    document->setModified(modified);
}

void startParagraph(const QTextBlock& block)
{
    const QTextBlock previous = block.previous();
    if (!previous.isValid())
        return;
    const QTextBlock last = lastPiece(block);
    const double bottom = last.blockFormat().bottomMargin();
    QTextCursor edit(block);
    edit.beginEditBlock();
    if (continuesParagraph(block)) {
        QTextBlockFormat paragraph = withoutList(firstPiece(previous).blockFormat());
        paragraph.clearProperty(PieceProperty);
        paragraph.setBottomMargin(block == last ? bottom : 0);
        edit.setBlockFormat(paragraph);
    }
    // The paragraph before now ends with the block before: it takes the space after.
    QTextBlockFormat end = previous.blockFormat();
    end.setBottomMargin(bottom);
    QTextCursor(previous).setBlockFormat(end);
    edit.endEditBlock();
}

void joinPieces(QTextDocument* document)
{
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    for (QTextBlock block = document->lastBlock(); block.isValid();) {
        const QTextBlock previous = block.previous();
        if (block.blockFormat().boolProperty(PieceProperty)) {
            if (previous.isValid()) {
                // The block before takes the text and the space after it.
                const double bottom = block.blockFormat().bottomMargin();
                cursor.setPosition(block.position());
                cursor.deletePreviousChar();
                QTextBlockFormat joined = previous.blockFormat();
                joined.setBottomMargin(bottom);
                QTextCursor(previous).setBlockFormat(joined);
            } else {
                // A stretch that starts inside a piece: its first paragraph starts here.
                QTextBlockFormat format = block.blockFormat();
                format.clearProperty(PieceProperty);
                QTextCursor(block).setBlockFormat(format);
            }
        }
        block = previous;
    }
    cursor.endEditBlock();
}

}   // namespace Rtf
