#pragma once

#include <QString>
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

// What a paragraph's list marker says: its style (0: not a list paragraph) and, for numbers,
// what the file gives of them.
struct ListItem {
    int style = 0;
    int number = -1;   // the number the file shows for this paragraph, -1 when it shows none
    int start = 1;     // the first number of a list that begins with this paragraph
    QString prefix;
    QString suffix = QStringLiteral(".");
};

class DocumentBuilder {
public:
    // Adding a paragraph to a QTextList costs time in proportion to the list's length, so a
    // long run of list paragraphs is split into lists of at most this many; the numbers go on
    // across the split.
    static constexpr int MaxListLength = 256;

    explicit DocumentBuilder(QTextDocument* document);

    void addText(const QString& text, const QTextCharFormat& format);
    void addImage(const QTextImageFormat& format);

    // Ends the current paragraph. List paragraphs that follow each other with the same style
    // form one list, as long as the numbers they show follow each other. `markFormat` is the
    // character format of the paragraph mark, kept for an empty paragraph.
    void endParagraph(const QTextBlockFormat& format, const ListItem& item, const QTextCharFormat& markFormat);

    // True when the current paragraph has content and no mark yet.
    bool hasOpenParagraph() const { return !m_blockPending && m_blockHasContent; }

    // Ends the input: a last paragraph without a mark keeps its text.
    void finish(const QTextBlockFormat& format, const ListItem& item, const QTextCharFormat& markFormat);

    // The number the next paragraph would have in the list of `style` just before it; -1 when
    // there is none.
    int nextNumber(int style) const;

private:
    void openBlockIfNeeded();
    void formatBlock(const QTextBlockFormat& format, const ListItem& item, const QTextCharFormat& markFormat);
    void startList(const ListItem& item, int start);

    QTextCursor m_cursor;
    bool m_blockPending = false;
    bool m_blockHasContent = false;
    QTextList* m_list = nullptr;
    int m_listStyle = 0;
    int m_listLength = 0;
    int m_nextNumber = 1;
};

}   // namespace Rtf
