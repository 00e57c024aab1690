#pragma once

#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextImageFormat>
#include <QTextListFormat>

class QTextDocument;
class QTextList;

// Fills a QTextDocument paragraph by paragraph as the reader finds them. A paragraph mark
// opens the next block only once something follows it, so the closing \par of a file adds no
// empty block.
namespace Rtf {

class DocumentBuilder {
public:
    // Adding a paragraph to a QTextList costs time in proportion to the list's length, so a
    // long run of list paragraphs is split into lists of at most this many. Bullets look the
    // same; numbering starts again after it.
    static constexpr int MaxListLength = 256;

    explicit DocumentBuilder(QTextDocument* document);

    void addText(const QString& text, const QTextCharFormat& format);
    void addImage(const QTextImageFormat& format);

    // Ends the current paragraph. `listStyle` 0 means not a list paragraph; list paragraphs
    // that follow each other with the same style form one list. `markFormat` is the character
    // format of the paragraph mark, kept for an empty paragraph.
    void endParagraph(const QTextBlockFormat& format, int listStyle, const QTextCharFormat& markFormat);

    // Ends the input: a last paragraph without a mark keeps its text.
    void finish(const QTextBlockFormat& format, int listStyle, const QTextCharFormat& markFormat);

private:
    void openBlockIfNeeded();
    void formatBlock(const QTextBlockFormat& format, int listStyle, const QTextCharFormat& markFormat);

    QTextCursor m_cursor;
    bool m_blockPending = false;
    bool m_blockHasContent = false;
    QTextList* m_list = nullptr;
    int m_listStyle = 0;
    int m_listLength = 0;
};

} // namespace Rtf
