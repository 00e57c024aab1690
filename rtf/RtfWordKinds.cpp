/*
 * Maps RTF underline words to Qt styles and back through one table. A kind is an index into that
 * table: reading turns a word into a kind, and writing turns a style and a kind into a word again.
 * A format needs to remember the kind only when its style alone would write another word. Indices
 * outside the table count as no kind.
 */
#include "RtfWordKinds.h"

#include <QLatin1String>

#include <array>

namespace Rtf {
namespace {

using S = QTextCharFormat;

// Every underline word of RTF with the style Qt draws it in.
const std::array<UnderlineKind, 17> Kinds = {{
    {u"\\ul", S::SingleUnderline},
    {u"\\uld", S::DotLine},
    {u"\\uldash", S::DashUnderline},
    {u"\\uldashd", S::DashDotLine},
    {u"\\uldashdd", S::DashDotDotLine},
    {u"\\uldb", S::SingleUnderline},
    {u"\\ulhwave", S::WaveUnderline},
    {u"\\ulldash", S::DashUnderline},
    {u"\\ulth", S::SingleUnderline},
    {u"\\ulthd", S::DotLine},
    {u"\\ulthdash", S::DashUnderline},
    {u"\\ulthdashd", S::DashDotLine},
    {u"\\ulthdashdd", S::DashDotDotLine},
    {u"\\ulthldash", S::DashUnderline},
    {u"\\ululdbwave", S::WaveUnderline},
    {u"\\ulw", S::SingleUnderline},
    {u"\\ulwave", S::WaveUnderline},
}};

// The word each style is written with when nothing else is known.
QStringView ownWord(QTextCharFormat::UnderlineStyle style)
{
    switch (style) {
    case S::SingleUnderline: return u"\\ul";
    case S::DashUnderline: return u"\\uldash";
    case S::DotLine: return u"\\uld";
    case S::DashDotLine: return u"\\uldashd";
    case S::DashDotDotLine: return u"\\uldashdd";
    case S::WaveUnderline: return u"\\ulwave";
    default: return u"\\ulnone";
    }
}

}   // namespace

int underlineKind(std::string_view word)
{
    const QLatin1String name(word.data(), qsizetype(word.size()));
    // Whole names are compared, so "uld" does not match "uldash"; mid(1) drops the table's
    // backslash.
    for (std::size_t i = 0; i < Kinds.size(); ++i)
        if (Kinds[i].word.mid(1) == name)
            return int(i);
    return -1;
}

int keptUnderlineKind(int kind)
{
    if (kind < 0 || std::size_t(kind) >= Kinds.size())
        return -1;
    const UnderlineKind& k = Kinds[std::size_t(kind)];
    return k.word == ownWord(k.style) ? -1 : kind;
}

QTextCharFormat::UnderlineStyle underlineStyle(int kind)
{
    if (kind < 0 || std::size_t(kind) >= Kinds.size())
        return S::NoUnderline;
    return Kinds[std::size_t(kind)].style;
}

QStringView underlineWord(QTextCharFormat::UnderlineStyle style, int kind)
{
    if (kind >= 0 && std::size_t(kind) < Kinds.size() && Kinds[std::size_t(kind)].style == style)
        return Kinds[std::size_t(kind)].word;
    return ownWord(style);
}

}   // namespace Rtf
