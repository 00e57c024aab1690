/*
 * Appends text as 7-bit RTF. Control words and text share one flag that tells whether the output
 * ends in a control word, so a delimiting space is written only where plain text follows one.
 * Anything added to the string by other means bypasses that flag.
 */
#include "RtfTextEncoder.h"

#include "RtfCodePage.h"

namespace Rtf {

void TextEncoder::delimit()
{
    // A reader swallows one space after a control word, so this also runs before a real space,
    // which would otherwise vanish from the text.
    if (m_afterWord)
        m_out += QLatin1Char(' ');
    m_afterWord = false;
}

void TextEncoder::word(QStringView controlWord)
{
    m_out += controlWord;
    m_afterWord = true;
}

void TextEncoder::word(QStringView controlWord, long long parameter)
{
    m_out += controlWord;
    m_out += QString::number(parameter);
    m_afterWord = true;
}

void TextEncoder::raw(QStringView text)
{
    m_out += text;
    m_afterWord = false;
}

void TextEncoder::newLine()
{
    // Line breaks in the file are ignored by readers and end a control word like a space
    // would, without becoming part of the text.
    m_out += QLatin1String("\r\n");
    m_afterWord = false;
}

void TextEncoder::text(QStringView text)
{
    static const char hex[] = "0123456789abcdef";
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        switch (c) {
        case '\\':
        case '{':
        case '}':
            m_out += QLatin1Char('\\');
            m_out += qc;
            m_afterWord = false;
            continue;
        case '\t': word(u"\\tab"); continue;
        case QChar::LineSeparator: word(u"\\line"); continue;
        case 0x00A0: raw(u"\\~"); continue;
        case 0x00AD: raw(u"\\-"); continue;
        case 0x2011: raw(u"\\_"); continue;
        default: break;
        }
        if (c < 0x20 || c == 0x7F || c == QChar::ParagraphSeparator || c == QChar::ObjectReplacementCharacter)
            continue;   // nothing visible to keep
        if (c < 0x80) {
            delimit();
            m_out += qc;
            continue;
        }
        const int byte = CodePage::encodeTurkish(c);
        if (byte >= 0) {
            m_out += QLatin1String("\\'");
            // High nibble first: byte 0xFE becomes \'fe.
            m_out += QLatin1Char(hex[byte >> 4]);
            m_out += QLatin1Char(hex[byte & 15]);
            m_afterWord = false;
        } else {
            m_out += QLatin1String("\\u");
            m_out += QString::number(c > 32767 ? int(c) - 65536 : int(c));
            m_out += QLatin1Char('?');
            m_afterWord = false;
        }
    }
}

}   // namespace Rtf
