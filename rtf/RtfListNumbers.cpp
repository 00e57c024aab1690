#include "RtfListNumbers.h"

#include <array>

namespace Rtf::ListNumbers {
namespace {

constexpr int MaxRoman = 3999;

struct RomanDigit {
    int value;
    const char* letters;
};
constexpr std::array<RomanDigit, 13> RomanDigits = {{
    {1000, "m"},
    {900, "cm"},
    {500, "d"},
    {400, "cd"},
    {100, "c"},
    {90, "xc"},
    {50, "l"},
    {40, "xl"},
    {10, "x"},
    {9, "ix"},
    {5, "v"},
    {4, "iv"},
    {1, "i"},
}};

QString roman(int number)
{
    QString s;
    for (const RomanDigit& d : RomanDigits) {
        for (; number >= d.value; number -= d.value)
            s += QLatin1String(d.letters);
    }
    return s;
}

// Letters count as a spreadsheet's columns do: a..z, then aa, ab, ...
QString letters(int number)
{
    QString s;
    for (; number > 0; number = (number - 1) / 26)
        s.prepend(QChar(char16_t('a' + (number - 1) % 26)));
    return s;
}

bool isUpper(QTextListFormat::Style style)
{
    return style == QTextListFormat::ListUpperAlpha || style == QTextListFormat::ListUpperRoman;
}

bool isRoman(QTextListFormat::Style style)
{
    return style == QTextListFormat::ListLowerRoman || style == QTextListFormat::ListUpperRoman;
}

bool isAlpha(QTextListFormat::Style style)
{
    return style == QTextListFormat::ListLowerAlpha || style == QTextListFormat::ListUpperAlpha;
}

// Every character of `text` is a letter of the given case.
bool allLetters(QStringView text, bool upper)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (upper ? (u < 'A' || u > 'Z') : (u < 'a' || u > 'z'))
            return false;
    }
    return true;
}

bool isAsciiLetterOrDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

}   // namespace

QString text(int number, QTextListFormat::Style style)
{
    if (number > 0 && isAlpha(style)) {
        const QString s = letters(number);
        return isUpper(style) ? s.toUpper() : s;
    }
    if (number > 0 && number <= MaxRoman && isRoman(style)) {
        const QString s = roman(number);
        return isUpper(style) ? s.toUpper() : s;
    }
    return QString::number(number);
}

int parse(QStringView s, QTextListFormat::Style style)
{
    if (s.isEmpty() || s.size() > 16)
        return -1;
    if (isAlpha(style) || isRoman(style)) {
        if (!allLetters(s, isUpper(style)))
            return -1;
        const QString lower = s.toString().toLower();
        if (isRoman(style)) {
            // The value of the letters, accepted only in the form text() writes.
            int value = 0;
            qsizetype at = 0;
            for (const RomanDigit& d : RomanDigits) {
                const QLatin1String digit(d.letters);
                while (QStringView(lower).mid(at).startsWith(digit) && value + d.value <= MaxRoman) {
                    value += d.value;
                    at += digit.size();
                }
            }
            return at == lower.size() && roman(value) == lower ? value : -1;
        }
        long long value = 0;
        for (const QChar c : lower) {
            value = value * 26 + (c.unicode() - 'a' + 1);
            if (value > MaxNumber)
                return -1;
        }
        return int(value);
    }
    long long value = 0;
    for (const QChar c : s) {
        if (c.unicode() < '0' || c.unicode() > '9')
            return -1;
        value = value * 10 + (c.unicode() - '0');
        if (value > MaxNumber)
            return -1;
    }
    return int(value);
}

Rendered split(QStringView listText)
{
    const QStringView t = listText.trimmed();
    qsizetype begin = 0;
    while (begin < t.size() && !isAsciiLetterOrDigit(t.at(begin)))
        ++begin;
    qsizetype end = begin;
    while (end < t.size() && isAsciiLetterOrDigit(t.at(end)))
        ++end;
    if (begin == end)
        return {t, {}, {}};
    return {t.left(begin), t.mid(begin, end - begin), t.mid(end)};
}

QTextListFormat::Style guessStyle(QStringView number)
{
    if (parse(number, QTextListFormat::ListDecimal) >= 0)
        return QTextListFormat::ListDecimal;
    for (const bool upper : {false, true}) {
        if (!allLetters(number, upper))
            continue;
        const QTextListFormat::Style romanStyle = upper ? QTextListFormat::ListUpperRoman
                                                        : QTextListFormat::ListLowerRoman;
        // A single letter is alphabetic, except "i", which starts roman lists.
        if ((number.size() > 1 || number.compare(u"i", Qt::CaseInsensitive) == 0) && parse(number, romanStyle) > 0)
            return romanStyle;
        const QTextListFormat::Style alphaStyle = upper ? QTextListFormat::ListUpperAlpha
                                                        : QTextListFormat::ListLowerAlpha;
        if (parse(number, alphaStyle) > 0)
            return alphaStyle;
    }
    return QTextListFormat::ListStyleUndefined;
}

}   // namespace Rtf::ListNumbers
