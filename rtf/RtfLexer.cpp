/*
 * Hands out RTF tokens one at a time while m_pos moves forward through a view of the caller's
 * text, which must outlive the lexer. A control word's name is copied to m_word and the token only
 * points there, so it must be used before next() reads another word. For \bin the caller has to
 * call takeBinary before the next next(), or the data would be read as RTF. Once the text has
 * ended, further calls keep returning End.
 */
#include "RtfLexer.h"

#include <algorithm>
#include <climits>

namespace Rtf {
namespace {

bool isLetter(char16_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char16_t c)
{
    return c >= '0' && c <= '9';
}

}   // namespace

QStringView withoutLeadingSpace(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    return text.mid(i);
}

int hexValue(char16_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

Token Lexer::next()
{
    const qsizetype n = m_input.size();
    while (m_pos < n) {
        const char16_t c = m_input[m_pos].unicode();
        if (c == '\r' || c == '\n') {
            ++m_pos;
            continue;
        }
        Token t;
        if (c == '{') {
            ++m_pos;
            t.kind = Token::GroupStart;
            return t;
        }
        if (c == '}') {
            ++m_pos;
            t.kind = Token::GroupEnd;
            return t;
        }
        if (c != '\\') {
            ++m_pos;
            t.kind = Token::Char;
            t.value = c;
            return t;
        }

        ++m_pos;   // the backslash
        // A lone backslash at the end of the text gives End.
        if (m_pos >= n)
            break;
        const char16_t d = m_input[m_pos].unicode();

        if (isLetter(d)) {
            int length = 0;
            while (m_pos < n && isLetter(m_input[m_pos].unicode())) {
                // Letters past MaxWordLength are consumed but not stored, so a long name neither
                // overruns the buffer nor leaves its tail behind as text.
                if (length < MaxWordLength)
                    m_word[length++] = char(m_input[m_pos].unicode());
                ++m_pos;
            }
            t.kind = Token::ControlWord;
            t.word = std::string_view(m_word, size_t(length));

            bool negative = false;
            // A minus sign belongs to the word only when a digit follows; otherwise it comes out
            // as a plain character.
            if (m_pos + 1 < n && m_input[m_pos] == u'-' && isDigit(m_input[m_pos + 1].unicode())) {
                negative = true;
                ++m_pos;
            }
            if (m_pos < n && isDigit(m_input[m_pos].unicode())) {
                long long value = 0;
                int digits = 0;
                while (m_pos < n && isDigit(m_input[m_pos].unicode())) {
                    // Ten digits at most keep the value well within long long; further digits are
                    // skipped. 99999999999 is read as 9999999999 and then clamped to INT_MAX. The
                    // lower bound INT_MIN + 1 lets a parameter be negated without overflow.
                    if (digits < MaxParamDigits)
                        value = value * 10 + (m_input[m_pos].unicode() - '0');
                    ++digits;
                    ++m_pos;
                }
                if (negative)
                    value = -value;
                t.hasParam = true;
                t.param = int(std::clamp<long long>(value, INT_MIN + 1, INT_MAX));
            }
            // One space ends the word and is part of it; a second space is text.
            if (m_pos < n && m_input[m_pos] == u' ')
                ++m_pos;
            return t;
        }

        if (d == '\'') {
            ++m_pos;
            int value = 0;
            int digits = 0;
            // \'e9 gives 14 * 16 + 9 = 233. In \'4g the 4 is dropped with the escape and the g
            // comes next as a plain character.
            while (digits < 2 && m_pos < n && hexValue(m_input[m_pos].unicode()) >= 0) {
                value = value * 16 + hexValue(m_input[m_pos].unicode());
                ++digits;
                ++m_pos;
            }
            if (digits < 2)
                continue;   // a broken escape stands for nothing
            t.kind = Token::Byte;
            t.value = char16_t(value);
            return t;
        }

        ++m_pos;
        // For "\r\n" only the '\r' is consumed here; the loop drops the '\n' on the next call, so
        // the pair makes one mark.
        if (d == '\r' || d == '\n') {
            // A backslash before a line break is a paragraph mark.
            m_word[0] = 'p';
            m_word[1] = 'a';
            m_word[2] = 'r';
            t.kind = Token::ControlWord;
            t.word = std::string_view(m_word, 3);
            return t;
        }
        // Escaped braces and backslashes arrive as symbols, so they cannot be taken for group
        // limits.
        t.kind = Token::ControlSymbol;
        t.value = d;
        return t;
    }
    m_pos = n;
    return Token{};
}

QStringView Lexer::takeBinary(long long count)
{
    const qsizetype available = m_input.size() - m_pos;
    // Compared as long long before narrowing, so a huge count is cut to what is left; zero or a
    // negative count takes nothing. Line breaks inside the data are kept.
    const qsizetype taken = count <= 0 ? 0 : qsizetype(std::min<long long>(count, available));
    const QStringView data = m_input.mid(m_pos, taken);
    m_pos += taken;
    return data;
}

}   // namespace Rtf
