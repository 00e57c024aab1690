/*
 * Removes tabs and line-breaking characters by rewriting the validator's input in place, then
 * accepts whatever remains.
 */
#include "OneLineText.h"

namespace {

bool breaksTheLine(QChar c)
{
    switch (c.unicode()) {
    case u'\t':
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
    case 0x0085:   // next line
    case 0x2028:   // line separator
    case 0x2029:   // paragraph separator
        return true;
    default: return false;
    }
}

}   // namespace

QValidator::State OneLineText::validate(QString& input, int& pos) const
{
    QString kept;
    bool dropped = false;
    for (qsizetype i = 0; i < input.size(); ++i) {
        const QChar c = input.at(i);
        if (!breaksTheLine(c)) {
            kept += c;
            continue;
        }
        dropped = true;
        if (i < pos)
            --pos;   // the caret stays after what it followed
    }
    if (dropped)
        input = kept;
    // An Invalid answer would make the line edit refuse the whole edit, so the stripped text is
    // accepted, even when it is empty.
    return Acceptable;
}
