#pragma once

#include <QStringView>
#include <QTextCharFormat>

#include <string_view>

// Formatting that RTF writes with several words where Qt holds one property: the format keeps
// the word it was read with, so that it is written back as read.
//
// Underlines. Qt draws fewer styles than RTF names, so several kinds share one
// style: double, thick and words-only lines are drawn as a single line, thick and long dashes
// as dashes, heavy and double waves as a wave. A format read with such a kind keeps it in
// UnderlineKindProperty, and the writer writes that kind back for as long as the format's
// underline style is still the one the kind is drawn with.
namespace Rtf {

constexpr int UnderlineKindProperty = QTextFormat::UserProperty + 0x5270;

// Character backgrounds. \highlight (and the older \cb) and \chcbpat (shading) both give the
// text a background; a background read from \chcbpat, or from the shading of a table cell
// (\clcbpat: table rows are read as paragraphs, their cells' text carries the cell's shading),
// has this property set to true and is written as \chcbpat.
constexpr int CharShadingProperty = QTextFormat::UserProperty + 0x5271;

struct UnderlineKind {
    QStringView word;   // the control word, with its backslash
    QTextCharFormat::UnderlineStyle style;
};

// The kind of an underline control word ("ul", "uldb", ... without the backslash); -1 for a
// word that names no underline kind.
int underlineKind(std::string_view word);

// The kind as a format keeps it: -1 for the kind that its style writes anyway (\ul for a
// single line, \uldash for dashes, ...), which the format need not remember.
int keptUnderlineKind(int kind);

// The style a kind is drawn with; NoUnderline for -1.
QTextCharFormat::UnderlineStyle underlineStyle(int kind);

// The control word that writes `style`: the word of `kind` when it is drawn with that style,
// else the style's own word; \ulnone for no underline (and for Qt's spell-check line, which
// RTF has no word for).
QStringView underlineWord(QTextCharFormat::UnderlineStyle style, int kind);

}   // namespace Rtf
