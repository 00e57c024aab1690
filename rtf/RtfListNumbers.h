#pragma once

#include <QString>
#include <QStringView>
#include <QTextListFormat>

// The numbers of numbered list paragraphs as text, and back: 10 is "10", "j", "J", "x" or "X"
// in the decimal, letter and roman styles.
namespace Rtf::ListNumbers {

// Numbers beyond this are not list numbers (Word stops at the same).
constexpr int MaxNumber = 32767;

// The number in `style`; decimal where the style cannot show it (0, or roman beyond 3999).
QString text(int number, QTextListFormat::Style style);

// The number `text` stands for in `style`; -1 when it is no number of that style.
int parse(QStringView text, QTextListFormat::Style style);

// A list paragraph's number as a file renders it, such as "10." or "(iv)": the letters and
// digits, with what stands before and after them.
struct Rendered {
    QStringView prefix;
    QStringView number;   // empty for a bullet
    QStringView suffix;
};
Rendered split(QStringView listText);

// The style a rendered number is written in, when nothing else tells: digits are decimal,
// "i" and longer roman numerals roman, other letters alphabetic (upper or lower by their
// case); 0 when the text is no number at all.
QTextListFormat::Style guessStyle(QStringView number);

}   // namespace Rtf::ListNumbers
