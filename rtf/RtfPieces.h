#pragma once

#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextFormat>

class QTextDocument;

// Very long paragraphs shown in pieces. Qt lays a paragraph out whole, so one of megabytes
// would hold the window for seconds, and its layout alone takes hundreds of megabytes; shown
// as several blocks, the document's layout goes piece by piece, in steps, like any text of
// many paragraphs. A block that carries PieceProperty continues the paragraph of the block
// before it: it starts on a new line, with no first-line indent, spacing or list marker of its
// own. The paragraph's format is its first block's, except the space after it, which its last
// block holds (so no space shows between the pieces). write() puts the pieces of a paragraph
// back together, so the stored text keeps its paragraphs as they were.
namespace Rtf {

constexpr int PieceProperty = QTextFormat::UserProperty + 0x5258;

// Pieces are cut after the first space past SoftPieceLength characters, or at HardPieceLength
// characters in text without spaces.
constexpr int SoftPieceLength = 8192;
constexpr int HardPieceLength = 10240;

bool continuesParagraph(const QTextBlock& block);
bool continuedByNext(const QTextBlock& block);
QTextBlock firstPiece(QTextBlock block);
QTextBlock lastPiece(QTextBlock block);

// Cuts every paragraph longer than SoftPieceLength into pieces. The document stays unmodified
// for its user: it is meant for a document just read.
void cutLongParagraphs(QTextDocument* document);

// Makes the block, just split from a paragraph shown in pieces, the start of a paragraph of
// its own: a piece takes the paragraph's format (without its list), and the paragraph before
// ends with its space after. What a paragraph break typed into such a paragraph does.
void startParagraph(const QTextBlock& block);

// Puts the pieces of every paragraph back into one block (for a copy of a stretch of text).
void joinPieces(QTextDocument* document);

}   // namespace Rtf
