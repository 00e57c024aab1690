/*
 * Walks a text document block by block and produces the RTF body, then puts the header in front of
 * it. The order matters: font and colour indices are handed out while the body is written, so the
 * tables are complete only afterwards. Character formatting is resolved to a plain set of
 * properties and compared with the set written last, so that only differences reach the output.
 * List markers and pictures go into groups of their own, which leave that running state untouched.
 */
#include "RtfWriter.h"

#include "RtfCodec.h"
#include "RtfListLayout.h"
#include "RtfPieces.h"
#include "RtfTextEncoder.h"
#include "RtfUnits.h"
#include "RtfWordKinds.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextList>
#include <QUrl>
#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace Rtf {
namespace {

QString familyOf(const QFont& font)
{
    const QStringList families = font.families();
    return families.isEmpty() ? font.family() : families.first();
}

// The picture data as PNG or JPEG bytes; empty when the document holds no usable image.
QByteArray pictureData(const QVariant& resource, bool& png, QSize& size)
{
    QByteArray data;
    if (resource.userType() == QMetaType::QByteArray) {
        data = resource.toByteArray();
        // 24 bytes cover all that is read below: signature (8), chunk length (4), "IHDR" (4),
        // width at 16 and height at 20.
        png = data.size() >= 24 && data.startsWith("\x89PNG\r\n\x1a\n") && data.mid(12, 4) == "IHDR";
        const bool jpeg = data.startsWith("\xFF\xD8\xFF");
        if (png) {
            // The size from the header chunk, without decoding.
            const auto be32 = [&data](int at) {
                // Capped at 1048576 while still unsigned, so a header value with the top bit set
                // cannot turn into a negative int.
                return int(std::min<quint32>(qFromBigEndian<quint32>(data.constData() + at), 1u << 20));
            };
            size = QSize(be32(16), be32(20));
            return data;
        }
        if (jpeg) {
            QBuffer buffer(&data);
            buffer.open(QIODevice::ReadOnly);
            size = QImageReader(&buffer).size();
            return data;
        }
    }
    // Images held decoded, and bytes in any other format, are decoded here and stored as PNG.
    QImage image;
    if (resource.userType() == QMetaType::QImage)
        image = resource.value<QImage>();
    else if (resource.userType() == QMetaType::QPixmap)
        image = resource.value<QPixmap>().toImage();
    else if (resource.userType() == QMetaType::QByteArray)
        image.loadFromData(resource.toByteArray());
    if (image.isNull())
        return QByteArray();
    // May still hold the undecoded bytes of another format.
    data.clear();
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    png = true;
    size = image.size();
    return data;
}

}   // namespace

Writer::Writer(const QTextDocument* document) : m_document(document), m_defaultFont(document->defaultFont())
{
    // Registered first so that the default family gets index 0, which \deff0 in the header and the
    // \f0 of numbered list markers refer to.
    fontIndex(familyOf(m_defaultFont));
}

// Returns the position of the family in m_fonts, appending it on first use. Entries are never
// removed or reordered, because indices already written into the body must stay valid.
int Writer::fontIndex(const QString& family)
{
    // The bullet font has an entry of its own (charset Symbol), never shared with text.
    const auto it = m_fontIndex.constFind(family);
    if (it != m_fontIndex.constEnd())
        return it.value();
    m_fonts.append(family);
    const int index = int(m_fonts.size() - 1);
    m_fontIndex.insert(family, index);
    return index;
}

int Writer::colorIndex(const QBrush& brush)
{
    if (brush.style() == Qt::NoBrush)
        return 0;
    // Alpha is forced to opaque, since the colour table holds only red, green and blue; colours
    // that differ only in transparency share one entry.
    const QRgb rgb = brush.color().rgb() | 0xFF000000u;
    const auto it = m_colorIndex.constFind(rgb);
    if (it != m_colorIndex.constEnd())
        return it.value();
    m_colors.append(rgb);
    // Taken after the append, so the first colour gets 1; the header writes an empty entry for 0.
    const int index = int(m_colors.size());   // 0 is "auto"
    m_colorIndex.insert(rgb, index);
    return index;
}

// Not const: resolving a format may add its font and colours to the tables. What the format leaves
// unset falls back to the document's default font or to the defaults of CharProps.
Writer::CharProps Writer::propsOf(const QTextCharFormat& f)
{
    CharProps p;
    p.bold = f.fontWeight() >= QFont::DemiBold;
    p.italic = f.fontItalic();
    p.strike = f.fontStrikeOut();
    // An explicit underline style wins over the plain on/off property, even when that style is
    // NoUnderline.
    if (f.hasProperty(QTextFormat::TextUnderlineStyle))
        p.underline = f.underlineStyle();
    else if (f.boolProperty(QTextFormat::FontUnderline))
        p.underline = QTextCharFormat::SingleUnderline;
    if (p.underline == QTextCharFormat::SpellCheckUnderline)
        p.underline = QTextCharFormat::NoUnderline;
    // A remembered kind counts only while it is drawn in the present style; after a change of
    // style it is ignored.
    if (p.underline != QTextCharFormat::NoUnderline && f.hasProperty(UnderlineKindProperty)
        && underlineStyle(f.intProperty(UnderlineKindProperty)) == p.underline)
        p.underlineKind = f.intProperty(UnderlineKindProperty);
    if (f.hasProperty(QTextFormat::FontCapitalization)) {
        p.caps = f.fontCapitalization();
        if (p.caps != QFont::AllUppercase && p.caps != QFont::SmallCaps)
            p.caps = QFont::MixedCase;   // RTF has no words for the other kinds
    }
    p.valign = f.verticalAlignment();
    if (p.valign != QTextCharFormat::AlignSuperScript && p.valign != QTextCharFormat::AlignSubScript)
        p.valign = QTextCharFormat::AlignNormal;

    // The family list is preferred, then the single-family property, then the document's default
    // font.
    QString family = f.property(QTextFormat::FontFamilies).toStringList().value(0);
    if (family.isEmpty())
        family = f.property(QTextFormat::FontFamily).toString();
    if (family.isEmpty())
        family = familyOf(m_defaultFont);
    p.font = fontIndex(family);

    if (f.hasProperty(QTextFormat::FontPointSize) && f.fontPointSize() > 0)
        p.halfPoints = Units::halfPointsOfPoints(f.fontPointSize());
    else if (f.hasProperty(QTextFormat::FontPixelSize) && f.intProperty(QTextFormat::FontPixelSize) > 0)
        p.halfPoints = Units::halfPointsOfPixels(f.intProperty(QTextFormat::FontPixelSize));
    else
        p.halfPoints = Units::halfPoints(m_defaultFont);

    if (f.hasProperty(QTextFormat::ForegroundBrush))
        p.foreground = colorIndex(f.foreground());
    if (f.hasProperty(QTextFormat::BackgroundBrush))
        p.background = colorIndex(f.background());
    p.shading = p.background && f.boolProperty(CharShadingProperty);
    return p;
}

// Writes the words that lead from m_current to the wanted properties and then records them.
// m_current has to match what a reader has in effect at this point; it carries over paragraph
// ends, because \pard resets paragraph properties only. The -1 in the initial font and size
// differs from every resolved value, so the first call writes both.
void Writer::switchTo(const CharProps& p, TextEncoder& out)
{
    CharProps& c = m_current;
    if (p.bold != c.bold)
        out.word(p.bold ? u"\\b" : u"\\b0");
    if (p.italic != c.italic)
        out.word(p.italic ? u"\\i" : u"\\i0");
    if (p.underline != c.underline || p.underlineKind != c.underlineKind)
        out.word(underlineWord(p.underline, p.underlineKind));
    if (p.strike != c.strike)
        out.word(p.strike ? u"\\strike" : u"\\strike0");
    if (p.font != c.font)
        out.word(u"\\f", p.font);
    if (p.halfPoints != c.halfPoints)
        out.word(u"\\fs", p.halfPoints);
    if (p.foreground != c.foreground)
        out.word(u"\\cf", p.foreground);
    if (p.background != c.background || p.shading != c.shading) {
        // The word that gave the background takes it away again.
        const bool shading = p.background ? p.shading : c.shading;
        out.word(shading ? u"\\chcbpat" : u"\\highlight", p.background);
    }
    // Two separate toggles: the old one is switched off before the new one goes on, so capitals to
    // small capitals gives \caps0\scaps.
    if (p.caps != c.caps) {
        if (c.caps != QFont::MixedCase)
            out.word(c.caps == QFont::AllUppercase ? u"\\caps0" : u"\\scaps0");
        if (p.caps != QFont::MixedCase)
            out.word(p.caps == QFont::AllUppercase ? u"\\caps" : u"\\scaps");
    }
    if (p.valign != c.valign) {
        out.word(p.valign == QTextCharFormat::AlignSuperScript ? u"\\super"
                 : p.valign == QTextCharFormat::AlignSubScript ? u"\\sub"
                                                               : u"\\nosupersub");
    }
    c = p;
}

// Writes two groups before the paragraph's text; the block must belong to a list. \pntext holds
// the marker as literal text for readers that do not number by themselves, and \pn describes the
// numbering, marked \* so that readers which do not know it skip it. The braces confine the font
// change, so m_current stays true.
void Writer::listPrefix(const QTextBlock& block, TextEncoder& out)
{
    const QTextList* list = block.textList();
    const QTextListFormat::Style style = list->format().style();
    if (ListLayout::isUnordered(style)) {
        // Added at the first bullet and left out of m_fontIndex, so text in a family called
        // "Symbol" gets a separate entry.
        if (m_symbolFont < 0) {
            m_fonts.append(QStringLiteral("Symbol"));
            m_symbolFont = int(m_fonts.size() - 1);
        }
        out.raw(u"{");
        out.word(u"\\pntext");
        out.word(u"\\f", m_symbolFont);
        out.raw(u"\\'b7");
        out.word(u"\\tab");
        out.raw(u"}{\\*");
        out.word(u"\\pn");
        out.word(u"\\pnlvlblt");
        out.word(u"\\pnf", m_symbolFont);
        out.word(u"\\pnindent", 0);
        out.raw(u"{");
        out.word(u"\\pntxtb");
        out.raw(u"\\'b7}}");
        return;
    }
    QStringView numbering = u"\\pndec";
    switch (style) {
    case QTextListFormat::ListLowerAlpha: numbering = u"\\pnlcltr"; break;
    case QTextListFormat::ListUpperAlpha: numbering = u"\\pnucltr"; break;
    case QTextListFormat::ListLowerRoman: numbering = u"\\pnlcrm"; break;
    case QTextListFormat::ListUpperRoman: numbering = u"\\pnucrm"; break;
    default: break;
    }
    const QTextListFormat format = list->format();
    out.raw(u"{");
    out.word(u"\\pntext");
    out.word(u"\\f", 0);
    out.text(ListLayout::markerText(block));
    out.word(u"\\tab");
    out.raw(u"}{\\*");
    out.word(u"\\pn");
    out.word(u"\\pnlvlbody");
    out.word(u"\\pnf", 0);
    out.word(u"\\pnindent", 0);
    // The start value comes from the list's format and is the same for all its paragraphs, whereas
    // the \pntext marker above is made for this block.
    out.word(u"\\pnstart", ListLayout::start(format));
    out.word(numbering);
    if (!format.numberPrefix().isEmpty()) {
        out.raw(u"{");
        out.word(u"\\pntxtb");
        out.text(format.numberPrefix());
        out.raw(u"}");
    }
    out.raw(u"{");
    out.word(u"\\pntxta");
    out.text(ListLayout::numberSuffix(format));
    out.raw(u"}}");
}

QTextBlock Writer::paragraph(const QTextBlock& block, TextEncoder& out)
{
    const QTextBlockFormat f = block.blockFormat();
    // A paragraph shown in pieces is one paragraph: the first piece's format, the last one's
    // space after.
    const QTextBlock last = lastPiece(block);
    // Clears the previous paragraph's properties, which is why only values that differ from the
    // defaults are written below.
    out.word(u"\\pard");

    int left = 0;
    int first = 0;
    const bool list = block.textList() != nullptr;
    // Indents in steps (QTextBlockFormat::indent, QTextListFormat::indent) become margin.
    const double steps = (f.indent() + (list ? block.textList()->format().indent() : 0)) * m_document->indentWidth();
    if (list) {
        listPrefix(block, out);
        if (f.hasProperty(BulletOffsetProperty)) {
            const ListLayout::Indents indents = ListLayout::indents(f);
            // Both parts are added as long long and clamped afterwards, so the sum stays within 22
            // inches.
            left = Units::clampTwips((long long)indents.left + Units::pixelsToTwips(steps));
            first = indents.first;
        } else {
            // A list made elsewhere: its text stays where Qt puts it, the bullet 10 points before.
            left = Units::pixelsToTwips(f.leftMargin() + steps);
            first = Units::clampTwips((long long)Units::pixelsToTwips(f.textIndent()) - 200);
        }
    } else {
        left = Units::pixelsToTwips(f.leftMargin() + steps);
        first = Units::pixelsToTwips(f.textIndent());
    }
    // Negative for a hanging first line.
    if (first)
        out.word(u"\\fi", first);
    if (left)
        out.word(u"\\li", left);
    if (const int right = Units::pixelsToTwips(f.rightMargin()))
        out.word(u"\\ri", right);
    // Spacing is written only when positive; a negative margin is dropped.
    if (const int before = Units::pixelsToTwips(f.topMargin()); before > 0)
        out.word(u"\\sb", before);
    if (const int after = Units::pixelsToTwips(last.blockFormat().bottomMargin()); after > 0)
        out.word(u"\\sa", after);

    // Left alignment needs no word, as \pard has already set it.
    const Qt::Alignment alignment = f.alignment() & Qt::AlignHorizontal_Mask;
    if (alignment & Qt::AlignHCenter)
        out.word(u"\\qc");
    else if (alignment & Qt::AlignJustify)
        out.word(u"\\qj");
    else if (alignment & (Qt::AlignRight | Qt::AlignTrailing))
        out.word(u"\\qr");
    if (f.hasProperty(QTextFormat::BackgroundBrush))
        if (const int shading = colorIndex(f.background()))
            out.word(u"\\cbpat", shading);

    if (f.hasProperty(QTextFormat::LineHeightType)) {
        const double height = f.lineHeight();
        if (std::isfinite(height) && height > 0) {
            switch (f.lineHeightType()) {
            case QTextBlockFormat::ProportionalHeight:
                // 240 stands for single spacing when \slmult is 1, so 150 percent gives \sl360.
                out.word(u"\\sl", std::llround(std::min(height, 10000.0) * 240 / 100));
                out.word(u"\\slmult", 1);
                break;
            case QTextBlockFormat::MinimumHeight:
                out.word(u"\\sl", Units::pixelsToTwips(height));
                out.word(u"\\slmult", 0);
                break;
            case QTextBlockFormat::FixedHeight:
                // The sign tells the two apart: 20 px is \sl300 as a minimum height and \sl-300 as
                // an exact one.
                out.word(u"\\sl", -(long long)Units::pixelsToTwips(height));
                out.word(u"\\slmult", 0);
                break;
            default: break;
            }
        }
    }

    for (const QTextOption::Tab& tab : f.tabPositions()) {
        // The kind applies to the \tx that follows, so it has to come first; a left tab has no
        // word.
        if (tab.type == QTextOption::RightTab)
            out.word(u"\\tqr");
        else if (tab.type == QTextOption::CenterTab)
            out.word(u"\\tqc");
        else if (tab.type == QTextOption::DelimiterTab)
            out.word(u"\\tqdec");
        out.word(u"\\tx", std::max(0, Units::pixelsToTwips(tab.position)));
    }

    bool empty = true;
    // Runs through next() up to the last piece, so the text of all pieces ends in a single \par.
    for (QTextBlock piece = block;; piece = piece.next()) {
        for (QTextBlock::iterator it = piece.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            empty = false;
            const QTextCharFormat format = fragment.charFormat();
            if (format.isImageFormat()) {
                const QString text = fragment.text();
                // Neighbouring images with equal formats share one fragment, with one replacement
                // character for each image.
                for (const QChar c : text)
                    if (c == QChar::ObjectReplacementCharacter)
                        picture(format.toImageFormat(), out);
                continue;
            }
            switchTo(propsOf(format), out);
            out.text(fragment.text());
        }
        if (piece == last)
            break;
    }
    // Without fragments nothing has set the font yet; the block's own format gives the empty line
    // its font and size.
    if (empty)
        switchTo(propsOf(block.charFormat()), out);
    out.word(u"\\par");
    out.newLine();
    // The caller steps on from here, so the later pieces are not written a second time.
    return last;
}

// Writes the image as a hex dump inside a \pict group. An image without usable data is left out
// and the text goes on without it.
void Writer::picture(const QTextImageFormat& format, TextEncoder& out)
{
    const QVariant resource = m_document->resource(QTextDocument::ImageResource, QUrl(format.name()));
    bool png = false;
    QSize size;
    const QByteArray data = pictureData(resource, png, size);
    if (data.isEmpty())
        return;
    // Each dimension falls back to the image's own size separately when the format does not set
    // it.
    const double width = format.width() > 0 ? format.width() : size.width();
    const double height = format.height() > 0 ? format.height() : size.height();

    out.raw(u"{");
    out.word(u"\\pict");
    out.word(png ? u"\\pngblip" : u"\\jpegblip");
    // \picw and \pich give the source size in pixels, the goal words the displayed size in twips:
    // 100 px becomes \picwgoal1500. The size is -1 when the image reader cannot tell it, hence the
    // lower bound.
    out.word(u"\\picw", std::max(0, size.width()));
    out.word(u"\\pich", std::max(0, size.height()));
    out.word(u"\\picwgoal", std::max(0, Units::pixelsToTwips(width)));
    out.word(u"\\pichgoal", std::max(0, Units::pixelsToTwips(height)));
    // Needed as a delimiter too: raw() adds none, and the first hex digits would be read as part
    // of the \pichgoal number.
    out.newLine();
    const QByteArray hex = data.toHex();
    // 128 digits, or 64 bytes, a line; the even count keeps both digits of a byte together.
    for (qsizetype i = 0; i < hex.size(); i += 128) {
        out.raw(QString::fromLatin1(hex.mid(i, 128)));
        out.newLine();
    }
    out.raw(u"}");
}

// Call this only once the body is finished, since it writes out the font and colour tables as they
// stand. The group opened here is closed by write().
QString Writer::header() const
{
    QString h;
    TextEncoder out(h);
    out.raw(u"{");
    out.word(u"\\rtf", 1);
    out.word(u"\\ansi");
    out.word(u"\\ansicpg", 1254);
    out.word(u"\\deff", 0);
    out.word(u"\\deflang", 1055);
    out.raw(u"{");
    out.word(u"\\fonttbl");
    for (int i = 0; i < m_fonts.size(); ++i) {
        out.raw(u"{");
        out.word(u"\\f", i);
        out.word(u"\\fnil");
        // m_symbolFont is -1 when the document has no bullets and then matches no entry.
        out.word(u"\\fcharset", i == m_symbolFont ? 2 : 162);
        QString name = m_fonts.at(i);
        name.remove(QLatin1Char(';'));   // ';' ends an entry
        out.text(name);
        out.raw(u";}");
    }
    out.raw(u"}");
    out.newLine();
    if (!m_colors.isEmpty()) {
        out.raw(u"{");
        out.word(u"\\colortbl");
        // Written as text to get the space after \colortbl; this empty entry is index 0, "auto".
        out.text(u";");
        for (const QRgb rgb : m_colors) {
            out.word(u"\\red", qRed(rgb));
            out.word(u"\\green", qGreen(rgb));
            out.word(u"\\blue", qBlue(rgb));
            out.raw(u";");
        }
        out.raw(u"}");
        out.newLine();
    }
    out.word(u"\\viewkind", 4);
    out.word(u"\\uc", 1);
    return h;
}

QString Writer::write()
{
    QString body;
    body.reserve(m_document->characterCount() * 2 + 256);
    TextEncoder out(body);
    // Starts from the unwritten state, so a repeated call writes font and size again.
    m_current = CharProps();
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next())
        block = paragraph(block, out);
    body += QLatin1Char('}');
    // The body comes first in time, the header first in the file.
    return header() + body;
}

}   // namespace Rtf
