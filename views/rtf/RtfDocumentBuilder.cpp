#include "RtfDocumentBuilder.h"

#include <QTextDocument>
#include <QTextList>

namespace Rtf {

DocumentBuilder::DocumentBuilder(QTextDocument* document) : m_cursor(document) {}

void DocumentBuilder::openBlockIfNeeded()
{
    if (!m_blockPending)
        return;
    // Empty formats keep the new paragraph from inheriting those of the previous one.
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

void DocumentBuilder::formatBlock(const QTextBlockFormat& format, int listStyle,
                                  const QTextCharFormat& markFormat)
{
    m_cursor.setBlockFormat(format);
    if (!m_blockHasContent)
        m_cursor.setBlockCharFormat(markFormat);

    if (listStyle == 0) {
        m_list = nullptr;
        m_listStyle = 0;
        return;
    }
    if (m_list && m_listStyle == listStyle && m_listLength < MaxListLength) {
        m_list->add(m_cursor.block());
        ++m_listLength;
    } else {
        QTextListFormat listFormat;
        listFormat.setStyle(QTextListFormat::Style(listStyle));
        listFormat.setIndent(0);
        m_list = m_cursor.createList(listFormat);
        m_listStyle = listStyle;
        m_listLength = 1;
    }
}

void DocumentBuilder::endParagraph(const QTextBlockFormat& format, int listStyle,
                                   const QTextCharFormat& markFormat)
{
    openBlockIfNeeded();
    formatBlock(format, listStyle, markFormat);
    m_blockPending = true;
}

void DocumentBuilder::finish(const QTextBlockFormat& format, int listStyle,
                             const QTextCharFormat& markFormat)
{
    if (!m_blockPending && m_blockHasContent)
        formatBlock(format, listStyle, markFormat);
    m_blockPending = false;
}

} // namespace Rtf
