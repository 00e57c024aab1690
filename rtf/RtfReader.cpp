#include "RtfReader.h"

#include "RtfLexer.h"
#include "RtfListLayout.h"
#include "RtfListNumbers.h"
#include "RtfUnits.h"
#include "RtfWordKinds.h"

#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

#include <algorithm>
#include <unordered_map>

namespace Rtf {
namespace {

// The keywords stay packed, a line per kind, and so do their entries in the table below.
// clang-format off
enum Keyword {
    Unknown,
    // document
    Ansi, Mac, Pc, Pca, AnsiCpg, Deff,
    // destinations
    FontTbl, ColorTbl, Pict, PnText, ListTextDest, Pn, FldInst, FldRslt, ObjectDest, Result,
    ShpPict, NonShpPict, SkippedDestination,
    // footnotes and nested tables
    Footnote, Chftn, NestTableProps, NestRow,
    // font and colour tables
    F, FCharset, Cpg, Red, Green, Blue,
    // characters
    Plain, B, I, Underline, UlNone, Strike, Cf, Highlight,
    Fs, Super, Sub, NoSuperSub, Hidden, U, Uc, Bin,
    // Word's character classes and the associated font of each
    Loch, Hich, Dbch, Af,
    // capitals, shading of characters, paragraphs and table cells
    Caps, SCaps, ChCbPat, CbPat, Intbl, Trowd, ClCbPat, Cellx,
    // paragraphs
    Pard, Ql, Qc, Qr, Qj, Fi, Li, Ri, Sb, Sa, Sl, SlMult, Tx, Tqr, Tqc, Tqdec, Ls, Ilvl,
    Par, Line, Tab, Cell,
    // special characters
    Emdash, Endash, Bullet, Lquote, Rquote, Ldblquote, Rdblquote, Emspace, Enspace, Qmspace,
    // list definitions
    PnLvlBlt, PnLvlBody, PnLvlCont, PnLvl, PnDec, PnUcLtr, PnLcLtr, PnUcRm, PnLcRm, PnStart,
    // Word's list tables
    ListTableDest, List, ListLevel, LevelNfc, LevelStartAt, ListId, ListOverride,
    // pictures
    PngBlip, JpegBlip, OtherBlip, PicW, PicH, PicWGoal, PicHGoal, PicScaleX, PicScaleY,
};
// clang-format on

int keyword(std::string_view word)
{
    // clang-format off
    static const std::unordered_map<std::string_view, int> table = {
        {"ansi", Ansi}, {"mac", Mac}, {"pc", Pc}, {"pca", Pca}, {"ansicpg", AnsiCpg}, {"deff", Deff},

        {"fonttbl", FontTbl}, {"colortbl", ColorTbl}, {"pict", Pict}, {"pntext", PnText},
        {"listtext", ListTextDest}, {"pn", Pn}, {"fldinst", FldInst}, {"fldrslt", FldRslt},
        {"object", ObjectDest}, {"result", Result}, {"shppict", ShpPict}, {"nonshppict", NonShpPict},
        // footnotes (kept after the text) and nested tables (their cells' text is read, so the
        // text meant for readers without them is not)
        {"footnote", Footnote}, {"chftn", Chftn}, {"nesttableprops", NestTableProps}, {"nestrow", NestRow},
        {"nonesttables", SkippedDestination},
        // destinations whose content is not part of the visible text
        {"info", SkippedDestination}, {"stylesheet", SkippedDestination},
        {"header", SkippedDestination}, {"headerl", SkippedDestination}, {"headerr", SkippedDestination},
        {"headerf", SkippedDestination}, {"footer", SkippedDestination}, {"footerl", SkippedDestination},
        {"footerr", SkippedDestination}, {"footerf", SkippedDestination},
        {"annotation", SkippedDestination}, {"xmlnsstbl", SkippedDestination},
        {"generator", SkippedDestination}, {"rsidtbl", SkippedDestination},
        {"themedata", SkippedDestination}, {"colorschememapping", SkippedDestination},
        {"latentstyles", SkippedDestination}, {"datastore", SkippedDestination},
        {"filetbl", SkippedDestination}, {"revtbl", SkippedDestination},
        {"bkmkstart", SkippedDestination}, {"bkmkend", SkippedDestination}, {"xe", SkippedDestination},
        {"tc", SkippedDestination}, {"txe", SkippedDestination}, {"comment", SkippedDestination},
        {"author", SkippedDestination}, {"title", SkippedDestination}, {"subject", SkippedDestination},
        {"operator", SkippedDestination}, {"keywords", SkippedDestination},
        {"doccomm", SkippedDestination}, {"company", SkippedDestination},
        {"creatim", SkippedDestination}, {"revtim", SkippedDestination}, {"printim", SkippedDestination},
        {"buptim", SkippedDestination}, {"objdata", SkippedDestination}, {"objclass", SkippedDestination},
        {"objname", SkippedDestination}, {"pgdsctbl", SkippedDestination},
        {"ftnsep", SkippedDestination}, {"ftnsepc", SkippedDestination}, {"ftncn", SkippedDestination},
        {"aftnsep", SkippedDestination}, {"aftnsepc", SkippedDestination}, {"aftncn", SkippedDestination},
        {"userprops", SkippedDestination}, {"docvar", SkippedDestination},
        {"template", SkippedDestination}, {"fontemb", SkippedDestination},
        {"fontfile", SkippedDestination}, {"panose", SkippedDestination}, {"falt", SkippedDestination},
        {"shpinst", SkippedDestination}, {"mmathPr", SkippedDestination},

        {"f", F}, {"fcharset", FCharset}, {"cpg", Cpg}, {"red", Red}, {"green", Green}, {"blue", Blue},

        {"plain", Plain}, {"b", B}, {"i", I}, {"ulnone", UlNone}, {"strike", Strike}, {"striked", Strike},
        {"cf", Cf}, {"highlight", Highlight}, {"cb", Highlight}, {"fs", Fs},
        {"super", Super}, {"sub", Sub}, {"nosupersub", NoSuperSub}, {"v", Hidden}, {"u", U},
        {"uc", Uc}, {"bin", Bin},
        {"loch", Loch}, {"hich", Hich}, {"dbch", Dbch}, {"af", Af},
        // the underline kinds, told apart by RtfWordKinds
        {"ul", Underline}, {"uld", Underline}, {"uldash", Underline}, {"uldashd", Underline},
        {"uldashdd", Underline}, {"uldb", Underline}, {"ulhwave", Underline}, {"ulldash", Underline},
        {"ulth", Underline}, {"ulthd", Underline}, {"ulthdash", Underline}, {"ulthdashd", Underline},
        {"ulthdashdd", Underline}, {"ulthldash", Underline}, {"ululdbwave", Underline},
        {"ulw", Underline}, {"ulwave", Underline},
        {"caps", Caps}, {"scaps", SCaps}, {"chcbpat", ChCbPat}, {"cbpat", CbPat}, {"intbl", Intbl},
        {"trowd", Trowd}, {"clcbpat", ClCbPat}, {"cellx", Cellx},

        {"pard", Pard}, {"ql", Ql}, {"qc", Qc}, {"qr", Qr}, {"qj", Qj}, {"fi", Fi}, {"li", Li},
        {"ri", Ri}, {"sb", Sb}, {"sa", Sa}, {"sl", Sl}, {"slmult", SlMult}, {"tx", Tx}, {"tb", Tx},
        {"tqr", Tqr}, {"tqc", Tqc}, {"tqdec", Tqdec}, {"ls", Ls}, {"ilvl", Ilvl},
        {"par", Par}, {"sect", Par}, {"page", Par}, {"row", Par}, {"line", Line}, {"tab", Tab},
        {"cell", Cell}, {"nestcell", Cell},

        {"emdash", Emdash}, {"endash", Endash}, {"bullet", Bullet}, {"lquote", Lquote},
        {"rquote", Rquote}, {"ldblquote", Ldblquote}, {"rdblquote", Rdblquote},
        {"emspace", Emspace}, {"enspace", Enspace}, {"qmspace", Qmspace},

        {"pnlvlblt", PnLvlBlt}, {"pnlvlbody", PnLvlBody}, {"pnlvlcont", PnLvlCont}, {"pnlvl", PnLvl},
        {"pndec", PnDec}, {"pnucltr", PnUcLtr}, {"pnlcltr", PnLcLtr}, {"pnucrm", PnUcRm},
        {"pnlcrm", PnLcRm}, {"pnstart", PnStart},

        {"listtable", ListTableDest}, {"listoverridetable", ListTableDest}, {"list", List},
        {"listlevel", ListLevel}, {"levelnfc", LevelNfc}, {"levelnfcn", LevelNfc},
        {"levelstartat", LevelStartAt}, {"listid", ListId}, {"listoverride", ListOverride},

        {"pngblip", PngBlip}, {"jpegblip", JpegBlip}, {"emfblip", OtherBlip}, {"wmetafile", OtherBlip},
        {"macpict", OtherBlip}, {"dibitmap", OtherBlip}, {"wbitmap", OtherBlip},
        {"pmmetafile", OtherBlip}, {"picw", PicW}, {"pich", PicH}, {"picwgoal", PicWGoal},
        {"pichgoal", PicHGoal}, {"picscalex", PicScaleX}, {"picscaley", PicScaleY},
    };
    // clang-format on

    const auto it = table.find(word);
    return it == table.end() ? Unknown : it->second;
}

// A block format property that only helps QTextDocument tell tab-stop lists apart.
constexpr int TabStopsKeyProperty = QTextFormat::UserProperty + 0x5255;

// A toggle such as \b or \b0: on unless its parameter is 0.
bool isOn(const Token& t)
{
    return !t.hasParam || t.param != 0;
}

int param(const Token& t, int fallback)
{
    return t.hasParam ? t.param : fallback;
}

// Characters that must not reach the document: controls, the block and frame markers
// QTextDocument uses internally, non-characters, object placeholders without an object.
char16_t sanitize(char16_t ch)
{
    if (ch == '\t' || ch == QChar::LineSeparator)
        return ch;
    if (ch < 0x20 || ch == 0x7F || ch == QChar::ObjectReplacementCharacter)
        return 0;
    if (ch == QChar::ParagraphSeparator)
        return QChar::LineSeparator;
    if ((ch >= 0xFDD0 && ch <= 0xFDEF) || ch == 0xFFFE || ch == 0xFFFF)
        return QChar::ReplacementCharacter;
    return ch;
}

void replaceLoneSurrogates(QString& s)
{
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = s.at(i);
        if (c.isHighSurrogate() && i + 1 < n && s.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate())
            s[i] = QChar::ReplacementCharacter;
    }
}

}   // namespace

bool Reader::CharState::operator==(const CharState& o) const
{
    return bold == o.bold && italic == o.italic && strike == o.strike && hidden == o.hidden && underline == o.underline
           && valign == o.valign && font == o.font && halfPoints == o.halfPoints && foreground == o.foreground
           && background == o.background && underlineKind == o.underlineKind && caps == o.caps
           && smallCaps == o.smallCaps && shading == o.shading;
}

Reader::Reader(QTextDocument* document, const QFont& defaultFont)
    : m_document(document), m_builder(document), m_defaultHalfPoints(Units::halfPoints(defaultFont))
{
    m_stack.reserve(MaxDepth + 1);
}

void Reader::parse(QStringView input)
{
    Lexer lexer(withoutLeadingSpace(input));
    m_stack.clear();
    m_stack.push_back(Group());
    m_overflowDepth = 0;
    m_saved.clear();

    for (;;) {
        const Token token = lexer.next();
        if (token.kind == Token::End)
            break;

        if (m_skipChars > 0) {
            // The fallback of a \u: characters, \'xx bytes and control words count one each;
            // a brace ends it.
            if (token.kind != Token::GroupStart && token.kind != Token::GroupEnd) {
                if (token.kind == Token::ControlWord && token.word == "bin")
                    lexer.takeBinary(param(token, 0));
                --m_skipChars;
                continue;
            }
            m_skipChars = 0;
        }

        if (m_leadByte >= 0 && token.kind != Token::Byte && token.kind != Token::Char
            && token.kind != Token::ControlSymbol)
            dropLeadByte();
        const bool starred = m_starred;
        m_starred = false;
        switch (token.kind) {
        case Token::GroupStart: openGroup(); break;
        case Token::GroupEnd:
            if (m_overflowDepth == 0 && m_stack.size() == 2) {
                // The outermost group closes: the document ends here, in its state.
                finish();
                return;
            }
            closeGroup();
            break;
        case Token::ControlWord: controlWord(token, starred, lexer); break;
        case Token::ControlSymbol: controlSymbol(token.value); break;
        case Token::Byte: byteChar((unsigned char)token.value); break;
        case Token::Char: plainChar(token.value); break;
        case Token::End: break;
        }
    }

    // The input ended inside its groups (truncated): keep what was read.
    finish();
}

void Reader::finish()
{
    if (m_leadByte >= 0)
        dropLeadByte();
    m_picture = Picture();
    flushRun();
    if (top().note)
        endNoteParagraph(top().para);   // the input ended inside a footnote
    const ListItem item = listItemOfParagraph();
    if (!m_notes.empty()) {
        if (m_builder.hasOpenParagraph())
            m_builder.endParagraph(blockFormat(top().para, item.style), item, charFormat(top().chars));
        addNotes();
    }
    m_builder.finish(blockFormat(top().para, item.style), item, charFormat(top().chars));
}

// Ends a footnote's paragraph, unless nothing of the footnote has come since the last one.
void Reader::endNoteParagraph(const ParaState& para)
{
    if (m_notes.empty() || m_notes.back().paragraphEnd)
        return;
    NotePiece end;
    end.paragraphEnd = true;
    end.block = blockFormat(para, 0);
    end.format = m_notes.back().format;
    m_notes.push_back(std::move(end));
}

// The footnotes, each in paragraphs of its own after the text: they start with their number
// as the file gives it (\chftn, commonly superscript), which is also where the text refers
// to them.
void Reader::addNotes()
{
    for (const NotePiece& piece : m_notes) {
        if (piece.paragraphEnd)
            m_builder.endParagraph(piece.block, ListItem(), piece.format);
        else if (piece.format.isImageFormat())
            m_builder.addImage(piece.format.toImageFormat());
        else
            m_builder.addText(piece.text, piece.format);
    }
    m_notes.clear();
}

void Reader::openGroup()
{
    if (int(m_stack.size()) > MaxDepth) {
        // Deeper groups are counted, and share the deepest kept group's state until they
        // change it (writableTop).
        ++m_overflowDepth;
        return;
    }
    m_stack.push_back(m_stack.back());
}

// The current group's state, about to change. A group past MaxDepth saves the state it found
// first, once; past MaxSavedStates as well, its changes go nowhere and its text takes the
// state around it.
Reader::Group& Reader::writableTop()
{
    if (m_overflowDepth == 0 || (!m_saved.empty() && m_saved.back().depth == m_overflowDepth))
        return m_stack.back();
    if (m_saved.size() < size_t(MaxSavedStates)) {
        m_saved.push_back(SavedState{m_overflowDepth, m_stack.back()});
        return m_stack.back();
    }
    m_scratch = m_stack.back();
    return m_scratch;
}

void Reader::closeGroup()
{
    if (m_overflowDepth > 0) {
        if (!m_saved.empty() && m_saved.back().depth == m_overflowDepth) {
            const Group closed = std::move(m_stack.back());
            m_stack.back() = std::move(m_saved.back().group);
            m_saved.pop_back();
            --m_overflowDepth;
            endGroup(closed);
        } else {
            // A group that changed nothing: its parent's state is its own.
            --m_overflowDepth;
            const Group closed = m_stack.back();
            endGroup(closed);
        }
        return;
    }
    if (m_stack.size() <= 1)
        return;   // a stray brace before any group
    const Group closed = m_stack.back();
    m_stack.pop_back();
    endGroup(closed);
}

// What the end of a group's destination completes, in the group around it (now the top).
void Reader::endGroup(const Group& closed)
{
    const Group& parent = top();
    switch (closed.destination) {
    case Destination::FontTable:
        m_fonts.commitEntry();
        m_formats.clear();
        break;
    case Destination::Picture:
        if (parent.destination != Destination::Picture)
            finishPicture();
        break;
    case Destination::ListText:
        if (parent.destination != Destination::ListText)
            m_paragraphHasListText = true;
        break;
    case Destination::ListDefinition:
        if (parent.destination != Destination::ListDefinition) {
            const ListDefinition& d = m_listDefinition;
            int style = 0;
            if (d.bullet)
                style = QTextListFormat::ListDisc;
            else if (d.numbered)
                style = d.numberStyle ? d.numberStyle : int(QTextListFormat::ListDecimal);
            ParaState& para = writableTop().para;
            para.listStyle = style;
            para.listStart = d.start;
        }
        break;
    case Destination::ListTable:
        if (parent.destination != Destination::ListTable)
            m_lists.commit();
        break;
    default: break;
    }
    if (closed.note && !parent.note) {
        // The footnote ends its paragraph, so that each one stands apart.
        flushRun();
        endNoteParagraph(closed.para);
    }
}

bool Reader::destinationWord(int kw, Group& group)
{
    switch (kw) {
    case FontTbl: group.destination = Destination::FontTable; return true;
    case ColorTbl:
        group.destination = Destination::ColorTable;
        m_formats.clear();
        return true;
    case Pict:
        group.destination = Destination::Picture;
        m_picture = Picture();
        return true;
    case PnText:
    case ListTextDest: group.destination = Destination::ListText; return true;
    case Pn:
        group.destination = Destination::ListDefinition;
        m_listDefinition = ListDefinition();
        return true;
    case ListTableDest: group.destination = Destination::ListTable; return true;
    case FldInst:
    case NonShpPict:
    case SkippedDestination: group.destination = Destination::Skip; return true;
    case FldRslt:
    case ShpPict: return true;   // their content is ordinary text
    case ObjectDest: group.destination = Destination::Object; return true;
    case Footnote:
        if (!group.note) {
            group.note = true;
            ++m_noteCount;
        }
        return true;
    case NestTableProps: group.destination = Destination::NestedTableRow; return true;
    default: return false;
    }
}

void Reader::controlWord(const Token& t, bool starred, Lexer& lexer)
{
    const int kw = keyword(t.word);

    if (top().destination == Destination::Skip) {
        if (kw == Bin)
            lexer.takeBinary(param(t, 0));
        return;
    }
    Group& g = writableTop();
    if (g.destination == Destination::Object) {
        // Of an embedded object only its last rendering, \result, is visible.
        if (kw == Result)
            g.destination = Destination::Normal;
        else if (kw == Bin)
            lexer.takeBinary(param(t, 0));
        return;
    }
    if (kw == Bin) {
        const QStringView data = lexer.takeBinary(param(t, 0));
        if (g.destination == Destination::Picture) {
            m_picture.data.reserve(m_picture.data.size() + data.size());
            for (QChar c : data)
                m_picture.data.append(char(c.unicode() & 0xFF));
        }
        return;
    }
    if (kw == U) {
        int value = param(t, 0x3F);
        if (value < 0)
            value += 65536;
        character(value >= 0 && value <= 0xFFFF ? char16_t(value) : char16_t(QChar::ReplacementCharacter));
        m_skipChars = g.unicodeSkip;
        return;
    }
    if (kw == Uc) {
        g.unicodeSkip = std::clamp(param(t, 1), 0, 16);
        return;
    }
    if (destinationWord(kw, g))
        return;
    if (starred) {
        g.destination = Destination::Skip;   // an ignorable destination we do not know
        return;
    }

    switch (g.destination) {
    case Destination::FontTable: fontTableWord(kw, t); return;
    case Destination::ColorTable:
        if (kw == Red)
            m_colors.setRed(param(t, 0));
        else if (kw == Green)
            m_colors.setGreen(param(t, 0));
        else if (kw == Blue)
            m_colors.setBlue(param(t, 0));
        return;
    case Destination::Picture: pictureWord(kw, t); return;
    case Destination::ListDefinition: listDefinitionWord(kw, t); return;
    case Destination::ListTable: listTableWord(kw, t); return;
    case Destination::NestedTableRow:
        if (kw == NestRow)
            endParagraph();
        return;
    case Destination::Normal:
        documentWord(kw, t);
        tableWord(kw, t);
        return;
    default: return;
    }
}

void Reader::fontTableWord(int kw, const Token& t)
{
    m_formats.clear();
    if (kw == F)
        m_fonts.beginEntry(param(t, 0));
    else if (kw == FCharset)
        m_fonts.setCharset(param(t, 0));
    else if (kw == Cpg)
        m_fonts.setCodePage(param(t, 0));
}

void Reader::pictureWord(int kw, const Token& t)
{
    Picture& p = m_picture;
    const int v = std::clamp(param(t, 0), 0, 1 << 20);
    switch (kw) {
    case PngBlip: p.kind = Picture::Png; break;
    case JpegBlip: p.kind = Picture::Jpeg; break;
    case OtherBlip: p.kind = Picture::Other; break;
    case PicW: p.width = v; break;
    case PicH: p.height = v; break;
    case PicWGoal: p.goalWidth = v; break;
    case PicHGoal: p.goalHeight = v; break;
    case PicScaleX: p.scaleX = std::clamp(v, 1, 1000); break;
    case PicScaleY: p.scaleY = std::clamp(v, 1, 1000); break;
    default: break;
    }
}

void Reader::listDefinitionWord(int kw, const Token& t)
{
    ListDefinition& d = m_listDefinition;
    switch (kw) {
    case PnLvlBlt:
        d.bullet = true;
        d.numbered = false;
        break;
    case PnLvlBody:
        d.numbered = true;
        d.bullet = false;
        break;
    case PnLvl:
        d.numbered = true;
        d.bullet = false;
        break;
    case PnLvlCont:
        d.numbered = false;
        d.bullet = false;
        break;
    case PnDec: d.numberStyle = QTextListFormat::ListDecimal; break;
    case PnUcLtr: d.numberStyle = QTextListFormat::ListUpperAlpha; break;
    case PnLcLtr: d.numberStyle = QTextListFormat::ListLowerAlpha; break;
    case PnUcRm: d.numberStyle = QTextListFormat::ListUpperRoman; break;
    case PnLcRm: d.numberStyle = QTextListFormat::ListLowerRoman; break;
    case PnStart: d.start = std::clamp(param(t, 1), 0, ListNumbers::MaxNumber); break;
    default: break;
    }
}

void Reader::listTableWord(int kw, const Token& t)
{
    switch (kw) {
    case List: m_lists.beginList(); break;
    case ListLevel: m_lists.beginLevel(); break;
    case LevelNfc: m_lists.setNumbering(param(t, 0)); break;
    case LevelStartAt: m_lists.setStart(std::clamp(param(t, 1), 0, ListNumbers::MaxNumber)); break;
    case ListId: m_lists.setListId(param(t, 0)); break;
    case ListOverride: m_lists.beginOverride(); break;
    case Ls: m_lists.setOverrideNumber(param(t, 0)); break;
    default: break;
    }
}

void Reader::documentWord(int kw, const Token& t)
{
    Group& g = writableTop();
    CharState& c = g.chars;
    ParaState& p = g.para;
    switch (kw) {
    case Ansi: m_documentCodePage = CodePage::Western; break;
    case Mac: m_documentCodePage = CodePage::MacRoman; break;
    case Pc: m_documentCodePage = 437; break;
    case Pca: m_documentCodePage = 850; break;
    case AnsiCpg:
        if (t.hasParam && t.param > 0)
            m_documentCodePage = t.param;
        break;
    case Deff:
        m_defaultFont = param(t, 0);
        m_formats.clear();
        break;

    case Plain: c = CharState(); break;
    case B: c.bold = isOn(t); break;
    case I: c.italic = isOn(t); break;
    case Underline: {
        // Any underline word replaces the kind before it; \ulnone and a parameter 0 end it.
        const int kind = isOn(t) ? underlineKind(t.word) : -1;
        c.underline = underlineStyle(kind);
        c.underlineKind = keptUnderlineKind(kind);
        break;
    }
    case UlNone:
        c.underline = QTextCharFormat::NoUnderline;
        c.underlineKind = -1;
        break;
    case Strike: c.strike = isOn(t); break;
    case Cf: c.foreground = std::max(0, param(t, 0)); break;
    case Highlight:
        c.background = std::max(0, param(t, 0));
        c.shading = false;
        break;
    case ChCbPat:
        c.background = std::max(0, param(t, 0));
        c.shading = true;
        break;
    case Caps: c.caps = isOn(t); break;
    case SCaps: c.smallCaps = isOn(t); break;
    case CbPat: p.background = std::max(0, param(t, 0)); break;
    case Intbl: p.inTable = isOn(t); break;
    case Fs: {
        const int halfPoints = param(t, 24);
        c.halfPoints = halfPoints <= 0 ? 0 : std::min(halfPoints, 3276);
        break;
    }
    case F: c.font = param(t, 0); break;
    // Word marks East Asian text with \dbch and gives its font with \af: its bytes are in
    // that font's code page even where \f names a Western font.
    case Loch:
    case Hich: c.doubleByteText = false; break;
    case Dbch: c.doubleByteText = true; break;
    case Af:
        if (c.doubleByteText)
            c.doubleByteFont = param(t, 0);
        break;
    case Super: c.valign = QTextCharFormat::AlignSuperScript; break;
    case Sub: c.valign = QTextCharFormat::AlignSubScript; break;
    case NoSuperSub: c.valign = QTextCharFormat::AlignNormal; break;
    case Hidden: c.hidden = isOn(t); break;

    case Pard: p = ParaState(); break;
    case Ql: p.alignment = Qt::AlignLeft; break;
    case Qc: p.alignment = Qt::AlignHCenter; break;
    case Qr: p.alignment = Qt::AlignRight; break;
    case Qj: p.alignment = Qt::AlignJustify; break;
    case Fi: p.first = Units::clampTwips(param(t, 0)); break;
    case Li: p.left = Units::clampTwips(param(t, 0)); break;
    case Ri: p.right = Units::clampTwips(param(t, 0)); break;
    case Sb: p.before = std::max(0, Units::clampTwips(param(t, 0))); break;
    case Sa: p.after = std::max(0, Units::clampTwips(param(t, 0))); break;
    case Sl: p.lineSpacing = Units::clampTwips(param(t, 0)); break;
    case SlMult: p.lineMultiple = isOn(t); break;
    case Tqr: p.nextTabType = QTextOption::RightTab; break;
    case Tqc: p.nextTabType = QTextOption::CenterTab; break;
    case Tqdec: p.nextTabType = QTextOption::DelimiterTab; break;
    case Tx:
        if (p.tabs.size() < MaxTabs) {
            const int at = std::clamp(param(t, 0), 0, Units::MaxTwips);
            QTextOption::Tab tab(Units::twipsToPixels(at), p.nextTabType,
                                 p.nextTabType == QTextOption::DelimiterTab ? QChar('.') : QChar());
            p.tabs.append(tab);
        }
        p.nextTabType = QTextOption::LeftTab;
        break;
    case Ls: p.listOverride = std::max(0, param(t, 0)); break;
    case Ilvl: p.listLevel = std::clamp(param(t, 0), 0, ListTable::MaxLevels - 1); break;

    case Par: endParagraph(); break;
    case Line: text(QChar::LineSeparator); break;
    case Tab:
    case Cell: text('\t'); break;
    case Chftn:
        // A footnote's number: in the text, of the footnote that follows; in one, its own.
        for (const QChar digit : QString::number(g.note ? m_noteCount : m_noteCount + 1))
            text(digit.unicode());
        break;

    case Emdash: text(0x2014); break;
    case Endash: text(0x2013); break;
    case Bullet: text(0x2022); break;
    case Lquote: text(0x2018); break;
    case Rquote: text(0x2019); break;
    case Ldblquote: text(0x201C); break;
    case Rdblquote: text(0x201D); break;
    case Emspace: text(0x2003); break;
    case Enspace: text(0x2002); break;
    case Qmspace: text(0x2005); break;
    default: break;   // words we do not know leave the text alone
    }
}

void Reader::tableWord(int kw, const Token& t)
{
    TableRow& row = m_row;
    switch (kw) {
    case Trowd:
        row.shading.clear();
        row.pendingShading = 0;
        break;
    case ClCbPat: row.pendingShading = std::max(0, param(t, 0)); break;
    case Cellx:
        if (row.shading.size() < TableRow::MaxCells)
            row.shading.push_back(row.pendingShading);
        row.pendingShading = 0;
        break;
    case Cell:
        if (t.word == "cell")   // not a nested table's \nestcell
            ++row.cell;
        break;
    case Par:
        if (t.word == "row")
            row.cell = 0;
        break;
    default: break;
    }
}

const Reader::CharState& Reader::shadedByCell(const CharState& chars)
{
    const TableRow& row = m_row;
    if (chars.background || row.cell < 0 || std::size_t(row.cell) >= row.shading.size()
        || !row.shading[std::size_t(row.cell)])
        return chars;
    // Text on a shaded cell shows the cell's colour behind it, unless it has a background of its own.
    m_cellChars = chars;
    m_cellChars.background = row.shading[std::size_t(row.cell)];
    m_cellChars.shading = true;
    return m_cellChars;
}

void Reader::controlSymbol(char16_t symbol)
{
    const bool escapedByte = symbol == '\\' || symbol == '{' || symbol == '}';
    if (m_leadByte >= 0) {
        // An escaped brace or backslash can be the second byte of a double-byte character.
        if (escapedByte) {
            codePageByte((unsigned char)symbol);
            return;
        }
        dropLeadByte();
    }
    switch (symbol) {
    case '*': m_starred = true; break;
    case '\\':
    case '{':
    case '}': character(symbol); break;
    case '~': character(0x00A0); break;
    case '-': character(0x00AD); break;
    case '_': character(0x2011); break;
    default: break;   // \: \| and others carry nothing visible
    }
}

int Reader::currentCodePage()
{
    const Group& g = top();
    if (g.destination == Destination::FontTable)
        return m_fonts.pendingCodePage() ? m_fonts.pendingCodePage() : m_documentCodePage;
    if (g.chars.doubleByteText && g.chars.doubleByteFont >= 0) {
        const FontTable::Font* eastAsian = m_fonts.find(g.chars.doubleByteFont);
        if (eastAsian && CodePage::isDoubleByte(eastAsian->codePage))
            return eastAsian->codePage;
    }
    const FontTable::Font* font = m_fonts.find(g.chars.font >= 0 ? g.chars.font : m_defaultFont);
    return font && font->codePage ? font->codePage : m_documentCodePage;
}

void Reader::plainChar(char16_t ch)
{
    const Destination d = top().destination;
    if (d == Destination::Picture) {
        const int v = hexValue(ch);
        if (v < 0)
            return;
        if (m_picture.pendingNibble < 0) {
            m_picture.pendingNibble = v;
        } else {
            m_picture.data.append(char(m_picture.pendingNibble * 16 + v));
            m_picture.pendingNibble = -1;
        }
        return;
    }
    if (ch == ';') {
        if (d == Destination::FontTable) {
            m_fonts.commitEntry();
            m_formats.clear();
            return;
        }
        if (d == Destination::ColorTable) {
            m_colors.commitEntry();
            m_formats.clear();
            return;
        }
    }
    // Characters of the input are bytes of the current code page; characters beyond a byte
    // (text that was never a file) stand for themselves.
    if (ch > 0xFF) {
        if (m_leadByte >= 0)
            dropLeadByte();
        character(ch);
    } else if (ch >= 0x80 || m_leadByte >= 0) {
        codePageByte((unsigned char)ch);
    } else {
        character(ch);
    }
}

void Reader::byteChar(unsigned char byte)
{
    if (top().destination == Destination::Picture)
        return;
    codePageByte(byte);
}

// A byte of text in the current code page; in a double-byte one, a lead byte waits for the
// byte after it.
void Reader::codePageByte(unsigned char byte)
{
    if (m_leadByte >= 0) {
        const char16_t pair = m_codePages.decode(m_leadCodePage, (unsigned char)m_leadByte, byte);
        m_leadByte = -1;
        if (pair) {
            character(pair);
            return;
        }
        character(QChar::ReplacementCharacter);   // the lead byte alone; its follower stands alone
    }
    const int codePage = currentCodePage();
    const char16_t ch = m_codePages.decode(codePage, byte);
    if (ch == CodePage::LeadByte) {
        m_leadByte = byte;
        m_leadCodePage = codePage;
        return;
    }
    character(ch);
}

// A lead byte followed by no second one is no character: a mark shows where it was.
void Reader::dropLeadByte()
{
    m_leadByte = -1;
    character(QChar::ReplacementCharacter);
}

void Reader::character(char16_t ch)
{
    switch (top().destination) {
    case Destination::Normal: text(ch); break;
    case Destination::FontTable: m_fonts.addNameChar(ch); break;
    case Destination::ListText:
        if (m_listText.size() < MaxListText)
            m_listText.append(QChar(ch));
        break;
    default: break;
    }
}

void Reader::text(char16_t ch)
{
    const Group& g = top();
    if (g.destination != Destination::Normal || g.chars.hidden)
        return;
    ch = sanitize(ch);
    if (!ch)
        return;
    const CharState& state = g.para.inTable ? shadedByCell(g.chars) : g.chars;
    if (!m_run.isEmpty() && (!(m_runState == state) || m_runInNote != g.note))
        flushRun();
    m_runState = state;
    m_runInNote = g.note;
    m_run.append(QChar(ch));
}

void Reader::flushRun()
{
    if (m_run.isEmpty())
        return;
    replaceLoneSurrogates(m_run);
    if (m_runInNote) {
        NotePiece piece;
        piece.text = m_run;
        piece.format = charFormat(m_runState);
        m_notes.push_back(std::move(piece));
    } else {
        m_builder.addText(m_run, charFormat(m_runState));
    }
    m_run.clear();
}

ListItem Reader::listItemOfParagraph() const
{
    const ParaState& p = m_stack.back().para;
    const ListNumbers::Rendered shown = ListNumbers::split(m_listText);
    ListItem item;
    if (p.listStyle) {
        item.style = p.listStyle;
        item.start = p.listStart;
    } else if (const ListTable::Level* level = p.listOverride ? m_lists.find(p.listOverride, p.listLevel) : nullptr) {
        if (!level->style)
            return ListItem();   // a level without numbers: the paragraph keeps only its indents
        item.style = level->style;
        item.start = level->start;
    } else if (m_paragraphHasListText) {
        item.style = shown.number.isEmpty() ? int(QTextListFormat::ListDisc) : listStyleOfText(shown.number);
    } else if (p.listOverride) {
        item.style = QTextListFormat::ListDisc;
    } else {
        return item;
    }
    if (m_paragraphHasListText && !ListLayout::isUnordered(QTextListFormat::Style(item.style))) {
        // The number as the file shows it is the one to keep.
        item.number = ListNumbers::parse(shown.number, QTextListFormat::Style(item.style));
        item.prefix = shown.prefix.toString();
        item.suffix = shown.suffix.toString();
    }
    return item;
}

// The style of a paragraph known only by its rendered number: the list before it when the
// number follows on in that list ("i" after "h" is a letter), else what the number looks like.
int Reader::listStyleOfText(QStringView number) const
{
    for (const int style : {QTextListFormat::ListLowerAlpha, QTextListFormat::ListUpperAlpha,
                            QTextListFormat::ListLowerRoman, QTextListFormat::ListUpperRoman}) {
        const int next = m_builder.nextNumber(style);
        if (next >= 0 && ListNumbers::parse(number, QTextListFormat::Style(style)) == next)
            return style;
    }
    const int style = ListNumbers::guessStyle(number);
    return style ? style : int(QTextListFormat::ListDisc);
}

void Reader::endParagraph()
{
    flushRun();
    if (top().note) {
        endNoteParagraph(top().para);   // the paragraph around the footnote goes on
        return;
    }
    const ListItem item = listItemOfParagraph();
    m_builder.endParagraph(blockFormat(top().para, item.style), item, charFormat(top().chars));
    m_paragraphHasListText = false;
    m_listText.clear();
}

void Reader::finishPicture()
{
    Picture p = std::move(m_picture);
    m_picture = Picture();
    const Group& g = top();
    if (g.destination != Destination::Normal || g.chars.hidden)
        return;
    const bool png = p.kind == Picture::Png && p.data.size() >= 24 && p.data.startsWith("\x89PNG\r\n\x1a\n")
                     && p.data.mid(12, 4) == "IHDR";
    const bool jpeg = p.kind == Picture::Jpeg && p.data.startsWith("\xFF\xD8\xFF");
    if (!png && !jpeg)
        return;   // metafiles and device bitmaps cannot be shown

    flushRun();
    const QString name = QStringLiteral("rtf-image-%1.%2").arg(++m_imageCount).arg(png ? "png" : "jpg");
    m_document->addResource(QTextDocument::ImageResource, QUrl(name), p.data);
    QTextImageFormat format;
    format.setName(name);
    // The goal size is in twips; without it, \picw/\pich give pixels.
    double width = p.goalWidth > 0 ? Units::twipsToPixels(std::min(p.goalWidth, Units::MaxTwips * 10)) : p.width;
    double height = p.goalHeight > 0 ? Units::twipsToPixels(std::min(p.goalHeight, Units::MaxTwips * 10)) : p.height;
    width = std::min(width * p.scaleX / 100.0, 20000.0);
    height = std::min(height * p.scaleY / 100.0, 20000.0);
    if (width > 0)
        format.setWidth(width);
    if (height > 0)
        format.setHeight(height);
    if (g.note) {
        NotePiece piece;
        piece.format = format;
        m_notes.push_back(std::move(piece));
    } else {
        m_builder.addImage(format);
    }
}

QTextCharFormat Reader::charFormat(const CharState& s)
{
    for (const auto& [state, format] : m_formats)
        if (state == s)
            return format;
    QTextCharFormat f;
    f.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(s.italic);
    f.setUnderlineStyle(s.underline);
    if (s.underlineKind >= 0)
        f.setProperty(UnderlineKindProperty, s.underlineKind);
    f.setFontStrikeOut(s.strike);
    if (s.caps || s.smallCaps)
        f.setFontCapitalization(s.caps ? QFont::AllUppercase : QFont::SmallCaps);
    const FontTable::Font* font = m_fonts.find(s.font >= 0 ? s.font : m_defaultFont);
    if (font && !font->name.isEmpty()) {
        f.setFontFamilies({font->name});
        // QTextDocument finds equal formats by hash, and a family list does not enter the
        // hash: the single family does, so thousands of fonts do not make reading quadratic.
        f.setProperty(QTextFormat::FontFamily, font->name);
    }
    if (s.halfPoints > 0 && s.halfPoints != m_defaultHalfPoints)
        f.setFontPointSize(s.halfPoints / 2.0);
    const QColor foreground = m_colors.at(s.foreground);
    if (foreground.isValid())
        f.setForeground(foreground);
    const QColor background = m_colors.at(s.background);
    if (background.isValid()) {
        f.setBackground(background);
        if (s.shading)
            f.setProperty(CharShadingProperty, true);
    }
    if (s.valign != QTextCharFormat::AlignNormal)
        f.setVerticalAlignment(s.valign);
    if (m_formats.size() == MaxCachedFormats)
        m_formats.erase(m_formats.begin());
    m_formats.emplace_back(s, f);
    return f;
}

QTextBlockFormat Reader::blockFormat(const ParaState& p, int listStyle) const
{
    QTextBlockFormat f;
    if (p.alignment != Qt::AlignLeft)
        f.setAlignment(p.alignment);
    if (listStyle) {
        ListLayout::apply(f, p.left, p.first);
    } else {
        f.setLeftMargin(Units::twipsToPixels(p.left));
        f.setTextIndent(Units::twipsToPixels(p.first));
    }
    f.setRightMargin(Units::twipsToPixels(p.right));
    f.setTopMargin(Units::twipsToPixels(p.before));
    f.setBottomMargin(Units::twipsToPixels(p.after));
    if (const QColor background = m_colors.at(p.background); background.isValid())
        f.setBackground(background);
    if (p.lineSpacing > 0 && p.lineMultiple)
        f.setLineHeight(p.lineSpacing * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
    else if (p.lineSpacing > 0)
        f.setLineHeight(Units::twipsToPixels(p.lineSpacing), QTextBlockFormat::MinimumHeight);
    else if (p.lineSpacing < 0)
        f.setLineHeight(Units::twipsToPixels(-p.lineSpacing), QTextBlockFormat::FixedHeight);
    if (!p.tabs.isEmpty()) {
        f.setTabPositions(p.tabs);
        // As with font families, tab stops do not enter a format's hash; a key of them does.
        QString key;
        for (const QTextOption::Tab& tab : p.tabs)
            key += QString::number(tab.position) + QLatin1Char(char('0' + tab.type));
        f.setProperty(TabStopsKeyProperty, key);
    }
    return f;
}

}   // namespace Rtf
