/*
 * Turns a sequence of text, images and paragraph marks into blocks and lists of a QTextDocument,
 * all through one cursor. A mark formats the current block, settles its list and sets
 * m_blockPending; the next addition or mark then inserts the new block. The list in progress is
 * held in m_list, m_listStyle, m_listLength and m_nextNumber, which change together in formatBlock
 * and startList. finish comes last and formats text that no mark has closed.
 */
#include "RtfDocumentBuilder.h"

#include "RtfListLayout.h"

#include <QTextDocument>
#include <QTextList>

namespace Rtf {

DocumentBuilder::DocumentBuilder(QTextDocument* document) : m_cursor(document) {}

void DocumentBuilder::openBlockIfNeeded()
{
    if (!m_blockPending)
        return;
    // The explicit empty formats keep the new block from inheriting the previous one's margins and
    // list.
    m_cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    m_blockPending = false;
    m_blockHasContent = false;
}

void DocumentBuilder::addText(const QString& text, const QTextCharFormat& format)
{
    if (text.isEmpty())
        return;
    openBlockIfNeeded();
    m_cursor.insertText(text, format);
    m_blockHasContent = true;
}

void DocumentBuilder::addImage(const QTextImageFormat& format)
{
    openBlockIfNeeded();
    m_cursor.insertImage(format);
    m_blockHasContent = true;
}

void DocumentBuilder::formatBlock(const QTextBlockFormat& format, const ListItem& item, const QTextCharFormat& markFormat)
{
    // This replaces the whole block format, list membership included, so it has to come before the
    // block joins a list.
    m_cursor.setBlockFormat(format);
    if (!m_blockHasContent)
        m_cursor.setBlockCharFormat(markFormat);

    // A plain paragraph ends the run: a later list paragraph starts a new list even when the style
    // is the same.
    if (item.style == 0) {
        m_list = nullptr;
        m_listStyle = 0;
        return;
    }
    const int next = nextNumber(item.style);
    // After items 1 and 2, an item showing 3 or no number continues the list, while one showing 7
    // starts a new list at 7. When a list from 1 is full at 256 items, the next one starts at 257.
    const bool continues = next >= 0 && (item.number < 0 || item.number == next);
    if (continues && m_listLength < MaxListLength) {
        m_list->add(m_cursor.block());
        ++m_listLength;
    } else {
        startList(item, continues ? next : item.number >= 0 ? item.number : item.start);
    }
    ++m_nextNumber;
}

void DocumentBuilder::startList(const ListItem& item, int start)
{
    QTextListFormat listFormat = ListLayout::listFormat(QTextListFormat::Style(item.style));
    if (!ListLayout::isUnordered(listFormat.style())) {
        ListLayout::setStart(listFormat, start);
        if (!item.prefix.isEmpty())
            listFormat.setNumberPrefix(item.prefix);
        listFormat.setNumberSuffix(item.suffix);
    }
    m_list = m_cursor.createList(listFormat);
    m_listStyle = item.style;
    m_listLength = 1;
    // Read back from the format because setStart may have clamped it; formatBlock then steps past
    // this first item.
    m_nextNumber = ListLayout::start(listFormat);
}

int DocumentBuilder::nextNumber(int style) const
{
    return m_list && m_listStyle == style ? m_nextNumber : -1;
}

void DocumentBuilder::endParagraph(const QTextBlockFormat& format, const ListItem& item, const QTextCharFormat& markFormat)
{
    // Two marks in a row therefore leave an empty paragraph between them.
    openBlockIfNeeded();
    formatBlock(format, item, markFormat);
    m_blockPending = true;
}

void DocumentBuilder::finish(const QTextBlockFormat& format, const ListItem& item, const QTextCharFormat& markFormat)
{
    if (!m_blockPending && m_blockHasContent)
        formatBlock(format, item, markFormat);
    m_blockPending = false;
}

}   // namespace Rtf
