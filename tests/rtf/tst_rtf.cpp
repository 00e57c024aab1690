// The RTF codec of the descriptions: what rich-edit controls and WordPad write reads into the
// right text and formatting, what the editor makes survives a write and a read, bullets keep
// their hanging offset, and hostile input ends in a sane document.
#include "RtfCodec.h"
#include "RtfListLayout.h"
#include "RtfPieces.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QRandomGenerator>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextImageFormat>
#include <QTextList>
#include <QUrl>
#include <QtTest>

#include <memory>

namespace {

// Feeds RTF strings to the codec, inspects the QTextDocument that comes out, writes it back and
// compares again. readRtf() and roundTrip() run the codec; charAt() and lookOf() reduce a
// character's format to a Look, and compareDocuments() holds two documents against each other
// character by character and paragraph by paragraph. Large tables of input are kept in the _data
// functions, with short check strings that readsRealWorldInput() and checkFormats() take apart.
// The tests share no state beyond a few constants, so each can run alone.
const QString Turkish = QStringLiteral(
    "Türkiye'nin en kalabalık şehri İstanbul; Iğdır, Çorum, Ağrı, Muğla, Şırnak, Gümüşhane");

QFont defaultFont()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSize(10);
    return font;
}

// isRtf, when given, receives what Rtf::read() returned. The document comes back in either case,
// as text that is not RTF is read too (see notRtfIsPlainText()).
std::unique_ptr<QTextDocument> readRtf(const QString& rtf, bool* isRtf = nullptr)
{
    auto doc = std::make_unique<QTextDocument>();
    const bool ok = Rtf::read(rtf, doc.get(), defaultFont());
    if (isRtf)
        *isRtf = ok;
    return doc;
}

// The format of the character at `pos` of the document.
QTextCharFormat charAt(const QTextDocument& doc, int pos)
{
    QTextCursor c(const_cast<QTextDocument*>(&doc));
    c.setPosition(pos);
    // charFormat() gives the format of the character before the cursor, so the cursor has to end
    // up behind the character at pos, not in front of it.
    c.setPosition(pos + 1, QTextCursor::KeepAnchor);
    return c.charFormat();
}

// What a reader of the text sees of a character's format: the properties RTF carries,
// resolved against the document's default font.
struct Look {
    bool bold = false, italic = false, strike = false;
    // Here and in valign stand the values of Qt's UnderlineStyle and VerticalAlignment, where 0 is
    // no underline and normal alignment.
    int underline = 0;
    int valign = 0;
    QString family;
    double points = 0;
    // Colour names such as #ff0000; empty when the format sets no brush, which is RTF's automatic
    // colour and not the same as black.
    QString foreground, background;

    bool operator==(const Look& o) const
    {
        return bold == o.bold && italic == o.italic && strike == o.strike && underline == o.underline
               && valign == o.valign && family == o.family && qFuzzyCompare(points, o.points)
               && foreground == o.foreground && background == o.background;
    }
};

// For failure messages: bold red Arial of 14 points reads b1 i0 s0 u0 v0 Arial 14pt fg#ff0000 bg.
char* toString(const Look& l)
{
    return QTest::toString(QStringLiteral("b%1 i%2 s%3 u%4 v%5 %6 %7pt fg%8 bg%9")
                               .arg(l.bold)
                               .arg(l.italic)
                               .arg(l.strike)
                               .arg(l.underline)
                               .arg(l.valign)
                               .arg(l.family)
                               .arg(l.points)
                               .arg(l.foreground, l.background));
}

Look lookOf(const QTextDocument& doc, const QTextCharFormat& f)
{
    Look l;
    // The character's format holds just the properties set on it; resolve() takes the rest from
    // the document's default font, so that text in the default font and text given the same font
    // outright look alike.
    const QFont font = f.font().resolve(doc.defaultFont());
    l.bold = font.weight() >= QFont::DemiBold;
    l.italic = font.italic();
    l.strike = font.strikeOut();
    l.underline = f.underlineStyle();
    l.valign = f.verticalAlignment();
    l.family = font.families().value(0, font.family());
    // A font sized in pixels has no point size (pointSizeF() is -1). At 96 dpi a pixel is 0.75
    // points, so 11 px give 8.25, rounded to 8 as in roundTripsPixelSizedDefaultFont().
    l.points = font.pointSizeF() > 0 ? font.pointSizeF() : qRound(font.pixelSize() * 0.75);
    // An unset brush would report black as its colour, so the property is asked for first; text in
    // automatic colour keeps an empty string.
    if (f.hasProperty(QTextFormat::ForegroundBrush))
        l.foreground = f.foreground().color().name();
    if (f.hasProperty(QTextFormat::BackgroundBrush))
        l.background = f.background().color().name();
    return l;
}

Look lookAt(const QTextDocument& doc, int pos)
{
    return lookOf(doc, charAt(doc, pos));
}

// Gives the first occurrence, or -1 with a warning. The index is also a position in the document,
// because toPlainText() replaces separators one character for one. A word in a check must
// therefore not occur earlier in the text by chance.
int posOf(const QTextDocument& doc, const QString& word)
{
    const int pos = int(doc.toPlainText().indexOf(word));
    if (pos < 0)
        qWarning() << "not in the text:" << word;
    return pos;
}

// Every character's look and every paragraph's format of `b` equal `a`'s.
void compareDocuments(const QTextDocument& a, const QTextDocument& b)
{
    // The texts come first: positions and block numbers below can be compared just because both
    // documents have the same characters in the same places.
    QCOMPARE(b.toRawText(), a.toRawText());
    QCOMPARE(b.blockCount(), a.blockCount());
    // characterCount() includes the separator that ends the last paragraph; pos + 1 leaves it out.
    for (int pos = 0; pos + 1 < a.characterCount(); ++pos) {
        // A separator's look is passed over: behind it charAt() stands at the start of a
        // paragraph, where charFormat() may answer for that paragraph's first character.
        if (a.toRawText().at(pos) == QChar::ParagraphSeparator)
            continue;
        const QTextCharFormat fa = charAt(a, pos);
        const QTextCharFormat fb = charAt(b, pos);
        QVERIFY2(lookOf(a, fa) == lookOf(b, fb), qPrintable(QStringLiteral("character %1").arg(pos)));
        QCOMPARE(fb.isImageFormat(), fa.isImageFormat());
    }
    QTextBlock ba = a.begin();
    QTextBlock bb = b.begin();
    for (int i = 0; ba.isValid(); ++i, ba = ba.next(), bb = bb.next()) {
        const QTextBlockFormat fa = ba.blockFormat();
        const QTextBlockFormat fb = bb.blockFormat();
        const QByteArray where = "block " + QByteArray::number(i);
        QVERIFY2((fa.alignment() & Qt::AlignHorizontal_Mask) == (fb.alignment() & Qt::AlignHorizontal_Mask), where);
        // Lengths are stored in RTF as whole twips, 15 to a pixel. Rounding to the nearest one
        // moves a margin by at most 1/30 px, about 0.033, which is inside the 0.05 allowed.
        QVERIFY2(qAbs(fa.leftMargin() - fb.leftMargin()) < 0.05, where);
        QVERIFY2(qAbs(fa.rightMargin() - fb.rightMargin()) < 0.05, where);
        QVERIFY2(qAbs(fa.textIndent() - fb.textIndent()) < 0.05, where);
        QVERIFY2(qAbs(fa.topMargin() - fb.topMargin()) < 0.05, where);
        QVERIFY2(qAbs(fa.bottomMargin() - fb.bottomMargin()) < 0.05, where);
        QVERIFY2(fa.tabPositions().size() == fb.tabPositions().size(), where);
        for (int t = 0; t < fa.tabPositions().size(); ++t) {
            QVERIFY2(qAbs(fa.tabPositions()[t].position - fb.tabPositions()[t].position) < 0.05, where);
            QVERIFY2(fa.tabPositions()[t].type == fb.tabPositions()[t].type, where);
        }
        QVERIFY2(Rtf::isBulleted(ba) == Rtf::isBulleted(bb), where);
        // Offsets are in points, 20 twips each, so rounding costs at most 0.025 here.
        QVERIFY2(qAbs(Rtf::bulletOffsetPoints(ba) - Rtf::bulletOffsetPoints(bb)) < 0.05, where);
        QVERIFY2((ba.textList() != nullptr) == (bb.textList() != nullptr), where);
        // markerText() is the number or bullet as shown, so a list that kept its style but lost
        // its start would be caught here.
        QCOMPARE(Rtf::ListLayout::markerText(bb), Rtf::ListLayout::markerText(ba));
        if (ba.textList()) {
            QVERIFY2(ba.textList()->format().style() == bb.textList()->format().style(), where);
            // the same grouping into lists
            const bool sameAsPrevA = ba.previous().isValid() && ba.previous().textList() == ba.textList();
            // List objects of two documents cannot be compared with each other, so what is
            // compared is whether a paragraph belongs to the same list as the one before it in its
            // own document.
            const bool sameAsPrevB = bb.previous().isValid() && bb.previous().textList() == bb.textList();
            QVERIFY2(sameAsPrevA == sameAsPrevB, where);
        }
    }
}

// The copy gets the default font of the original, because text without formatting of its own
// resolves against it; with another one lookOf() would see differences that the RTF does not have.
std::unique_ptr<QTextDocument> roundTrip(const QTextDocument& doc)
{
    auto copy = std::make_unique<QTextDocument>();
    Rtf::read(Rtf::write(&doc), copy.get(), doc.defaultFont());
    return copy;
}

// Formats the first occurrence of word. Properties that f does not set stay as they are, so
// formats can be laid over one another: in roundTripsWhatTheEditorMakes() kalabalık ends up bold
// and italic.
void merge(QTextDocument& doc, const QString& word, const QTextCharFormat& f)
{
    QTextCursor c(&doc);
    const int pos = posOf(doc, word);
    c.setPosition(pos);
    c.setPosition(pos + int(word.size()), QTextCursor::KeepAnchor);
    c.mergeCharFormat(f);
}

QTextCursor blockCursor(QTextDocument& doc, int block)
{
    return QTextCursor(doc.findBlockByNumber(block));
}

// In the form of Outlook's HTML mail as RTF (\\fromhtml1): each HTML element a {\\*\\htmltag}
// group and an RTF group opened after it that closes with the element, so that a long mail
// nests thousands deep. `plain` gets the text a reader sees.
QString nestedLikeOutlook(int depth, QString& plain)
{
    // The document group and one group per level stay open until the second loop closes them, so
    // depth 2700 has the bold text 2702 groups down.
    QString rtf = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\fromhtml1 \\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"
                                 "{\\*\\htmltag1 <html>}\\uc1\\pard\\plain\\f0 ");
    for (int i = 0; i < depth; ++i) {
        rtf += QStringLiteral("{\\*\\htmltag64 <div>}\\htmlrtf {\\htmlrtf0 ");
        // A mark on every 500th level shows on the way in (L0 to L2500 for depth 2700) and on the
        // way out in reverse (E2500 to E0), so text lost at some depth can be seen. The tag group
        // after the mark is ignorable and adds nothing to plain.
        if (i % 500 == 0) {
            rtf += QStringLiteral("L%1 {\\*\\htmltag84 &nbsp;}").arg(i);
            plain += QStringLiteral("L%1 ").arg(i);
        }
    }
    rtf += QStringLiteral("{\\*\\htmltag84 <b>}{\\b\\htmlrtf0 Chinese Patent Application No. 999999999999.9}"
                          "{\\*\\htmltag92 </b>}");
    plain += QStringLiteral("Chinese Patent Application No. 999999999999.9");
    for (int i = depth - 1; i >= 0; --i) {
        rtf += QStringLiteral("{\\*\\htmltag72 </div>}\\htmlrtf }\\htmlrtf0 ");
        if (i % 500 == 0) {
            rtf += QStringLiteral("E%1").arg(i);
            plain += QStringLiteral("E%1").arg(i);
        }
    }
    rtf += QStringLiteral("{\\*\\htmltag0 </html>} Z}");
    plain += QStringLiteral(" Z");
    return rtf;
}

QString pngHex(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toHex());
}

}   // namespace

class TestRtf : public QObject {
    Q_OBJECT

private slots:
    void detectsRtf_data();
    void detectsRtf();
    void readsRealWorldInput_data();
    void readsRealWorldInput();
    void readsParagraphFormats();
    void readsBulletsInBothForms();
    void readsListNumbers_data();
    void readsListNumbers();
    void writesNumbersInRichEditForm();
    void readsPictures();
    void notRtfIsPlainText();
    void keepsEveryVisibleCharacter_data();
    void keepsEveryVisibleCharacter();
    void writesAsciiInTurkishCodePage();
    void writesBulletsInRichEditForm();
    void writesBackFormattingAsRead_data();
    void writesBackFormattingAsRead();
    void underlineKindFollowsItsStyle();
    void roundTripsWhatTheEditorMakes();
    void roundTripsPixelSizedDefaultFont();
    void roundTripsPicture();
    void setsAndClearsBullets();
    void survivesHostileInput_data();
    void survivesHostileInput();
    void randomBytesAreNotRtf();
    void longParagraphsInPieces_data();
    void longParagraphsInPieces();
};

void TestRtf::detectsRtf_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("rtf");
    QTest::newRow("rtf") << "{\\rtf1\\ansi x}" << true;
    QTest::newRow("leading space") << " \r\n\t{\\rtf1 x}" << true;
    QTest::newRow("plain") << "Ankara" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("brace only") << "{\\rt" << false;
    QTest::newRow("text first") << "a{\\rtf1}" << false;
}

void TestRtf::detectsRtf()
{
    QFETCH(QString, text);
    QFETCH(bool, rtf);
    QCOMPARE(Rtf::looksLikeRtf(text), rtf);
}

void TestRtf::readsRealWorldInput_data()
{
    QTest::addColumn<QString>("rtf");
    QTest::addColumn<QString>("plain");
    // "word=property" checks on every character of the word: bold, italic, underline, strike,
    // super, sub, plain (none of these), fg=#rrggbb / fg= (automatic), bg=..., font=..., pt=...
    QTest::addColumn<QStringList>("checks");

    // The bytes are Turkish by \ansicpg1254 and \fcharset162: \'fe is ş and \'dd is İ. \fs counts
    // half points, so \fs22 is 11 pt. The colour table opens with an empty entry, the automatic
    // colour, which makes red \cf1 and leaves \cf0 without a brush.
    QTest::newRow("WordPad cp1254") << QStringLiteral(
        "{\\rtf1\\ansi\\ansicpg1254\\deff0\\nouicompat\\deflang1055{\\fonttbl{\\f0\\fnil\\fcharset162 Calibri;}"
        "{\\f1\\fswiss\\fcharset162 Arial;}}\r\n{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\r\n"
        "{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n"
        "\\pard\\sa200\\sl276\\slmult1\\f0\\fs22\\lang31 T\\'fcrkiye'nin en kalabal\\'fdk \\b \\'fe"
        "ehri\\b0  \\cf1\\'ddstanbul\\cf0 ; I\\'f0d\\'fdr, \\'c7orum, A\\'f0r\\'fd, \\f1\\fs28 Mu\\'f0la\\f0\\fs22 , "
        "\\'de\\'fdrnak, G\\'fcm\\'fc\\'fehane\\par\r\n}\r\n")
                                    << Turkish
                                    << QStringList{"Türkiye=plain",      "Türkiye=font=Calibri", "Türkiye=pt=11",
                                                   "Türkiye=fg=",        "şehri=bold",           "İstanbul=fg=#ff0000",
                                                   "İstanbul=plain",     "Muğla=font=Arial",     "Muğla=pt=14",
                                                   "Şırnak=font=Calibri"};
    // The same bytes read differently by font: \'f0\'fd is ðý in the Western \f0 and ğı in \f1
    // with charset 162. A font's charset outranks the code page of the document.
    QTest::newRow("Turkish font charset in a Western file")
        << QStringLiteral("{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset162 Arial Tur;}}"
                          "\\f0 \\'f0\\'fd \\f1 \\'f0\\'fd\\'dd}")
        << QStringLiteral("ðý ğıİ") << QStringList{"ğıİ=font=Arial Tur"};
    // Without \ansicpg the code page is 1252, where \'80 is the euro sign. The fonts of the table
    // follow one another without a group each, and \f0 must still find Helvetica.
    QTest::newRow("cp1252 by default, font table without groups") << QStringLiteral(
        "{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss Helvetica;\\f1\\froman Times;}\\f0\\pard Caf\\'e9 na\\'efve \\'80 5\\par}")
                                                                  << QStringLiteral("Café naïve € 5")
                                                                  << QStringList{"Café=font=Helvetica"};
    QTest::newRow("unicode with uc1") << QStringLiteral("{\\rtf1\\ansi\\uc1 I\\u287?d\\u305?r \\u-10179?\\u-8704?}")
                                      << QStringLiteral("Iğdır 😀") << QStringList{};
    QTest::newRow("unicode with uc0") << QStringLiteral("{\\rtf1\\ansi\\uc0 \\u350\\u305rnak}")
                                      << QStringLiteral("Şırnak") << QStringList{};
    QTest::newRow("uc2 skips hex escapes")
        << QStringLiteral("{\\rtf1\\ansi\\uc2 \\u304\\'dd\\'49stanbul}") << QStringLiteral("İstanbul") << QStringList{};
    QTest::newRow("uc is kept per group")
        << QStringLiteral("{\\rtf1\\ansi\\uc1{\\uc0 \\u287}\\u305?}") << QStringLiteral("ğı") << QStringList{};
    QTest::newRow("nested groups restore formatting")
        << QStringLiteral("{\\rtf1 a{\\b b{\\i c}d}e}") << QStringLiteral("abcde")
        << QStringList{"a=plain", "b=bold", "c=bold", "c=italic", "d=bold", "e=plain"};
    // An unknown destination marked with \* is dropped with its inner groups. {\*\b y} goes as
    // well: after \* even a known word like \b opens a group to be skipped when it names no
    // destination.
    QTest::newRow("unknown and ignorable destinations")
        << QStringLiteral("{\\rtf1 a{\\*\\unknown hidden {\\b x}}b{\\*\\generator Msftedit 5.41;}c{\\*\\b y}d}")
        << QStringLiteral("abcd") << QStringList{"abcd=plain"};
    QTest::newRow("metafile picture is dropped")
        << QStringLiteral("{\\rtf1 a{\\pict\\wmetafile8\\picw10\\pich10 0102030405}b}") << QStringLiteral("ab")
        << QStringList{};
    // The instruction is left out whether or not it is marked with \*, and the result is read with
    // its own formatting, which ends with its group (now is plain).
    QTest::newRow("field keeps its result")
        << QStringLiteral(
               "{\\rtf1{\\colortbl ;\\red0\\green0\\blue255;}See {\\field{\\*\\fldinst{HYPERLINK \"http://x\"}}"
               "{\\fldrslt{\\ul\\cf1 site}}} now {\\field{\\fldinst PAGE}{\\fldrslt 3}}}")
        << QStringLiteral("See site now 3") << QStringList{"site=underline", "site=fg=#0000ff", "now=plain"};
    QTest::newRow("object keeps its result")
        << QStringLiteral("{\\rtf1 a{\\object\\objemb{\\*\\objclass Paint}{\\*\\objdata 0102}{\\result b}}c}")
        << QStringLiteral("abc") << QStringList{};
    QTest::newRow("line and tab") << QStringLiteral("{\\rtf1 a\\line b\\tab c\\par d}") << QStringLiteral("a\nb\tc\nd")
                                  << QStringList{};
    QTest::newRow("colour table with auto")
        << QStringLiteral("{\\rtf1{\\colortbl;\\red0\\green128\\blue0;}\\cf1 g\\cf0 a\\cf7 x\\highlight1 h}")
        << QStringLiteral("gaxh") << QStringList{"g=fg=#008000", "a=fg=", "x=fg=", "h=bg=#008000"};
    QTest::newRow("skipped header, info and style sheet")
        << QStringLiteral("{\\rtf1{\\info{\\title T}{\\author A}}{\\stylesheet{\\s0 Normal;}}{\\header H}x}")
        << QStringLiteral("x") << QStringList{};
    // \fs99999999999 does not fit in 32 bits and comes out at the limit of 1638 points. The second
    // space after \plain is text, as a control word takes just one space as its end.
    QTest::newRow("character styles") << QStringLiteral(
        "{\\rtf1 \\strike s\\strike0 \\super p\\nosupersub \\sub q\\sub0\\nosupersub \\ulnone n"
        "\\ul u\\ul0 o\\i\\b bi\\plain  r\\fs40 big\\fs99999999999 huge}")
                                      << QStringLiteral("spqnuobi rbighuge")
                                      << QStringList{"s=strike",    "p=super",   "q=sub",       "n=plain",
                                                     "u=underline", "o=plain",   "bi=bold",     "bi=italic",
                                                     "r=plain",     "big=pt=20", "huge=pt=1638"};
    QTest::newRow("white space before the header")
        << QStringLiteral(" \r\n\t  \n{\\rtf1\\ansi a\\par b}") << QStringLiteral("a\nb") << QStringList{};
    // \'zz is no hex escape: its mark is dropped and the letters stay. The no-break space of \~
    // shows as a plain one, since toPlainText() converts it.
    QTest::newRow("symbols and hidden text")
        << QStringLiteral("{\\rtf1 a\\{b\\}c\\\\d\\~e\\emdash f{\\v hidden}g\\'zzh}")
        << QStringLiteral("a{b}c\\d e—fgzzh") << QStringList{};
}

void TestRtf::readsRealWorldInput()
{
    QFETCH(QString, rtf);
    QFETCH(QString, plain);
    QFETCH(QStringList, checks);

    bool isRtf = false;
    const auto doc = readRtf(rtf, &isRtf);
    QVERIFY(isRtf);
    QCOMPARE(doc->toPlainText(), plain);

    // Takes Türkiye=font=Calibri apart into word, key and value. In Türkiye=fg= the value is
    // empty, which asks for no brush at all; plain has no value and asks for the absence of five
    // properties.
    for (const QString& check : checks) {
        const QString word = check.section(QLatin1Char('='), 0, 0);
        const QString property = check.section(QLatin1Char('='), 1);
        const int start = posOf(*doc, word);
        QVERIFY2(start >= 0, qPrintable(check));
        for (int pos = start; pos < start + word.size(); ++pos) {
            const Look l = lookAt(*doc, pos);
            const QString key = property.section(QLatin1Char('='), 0, 0);
            const QString value = property.section(QLatin1Char('='), 1);
            // Stays false for a key that is not listed below, so a misspelt check fails and does
            // not pass unnoticed.
            bool ok = false;
            if (key == QLatin1String("bold"))
                ok = l.bold;
            else if (key == QLatin1String("italic"))
                ok = l.italic;
            else if (key == QLatin1String("underline"))
                ok = l.underline == QTextCharFormat::SingleUnderline;
            else if (key == QLatin1String("strike"))
                ok = l.strike;
            else if (key == QLatin1String("super"))
                ok = l.valign == QTextCharFormat::AlignSuperScript;
            else if (key == QLatin1String("sub"))
                ok = l.valign == QTextCharFormat::AlignSubScript;
            else if (key == QLatin1String("plain"))
                ok = !l.bold && !l.italic && !l.underline && !l.strike && l.valign == 0;
            else if (key == QLatin1String("fg"))
                ok = l.foreground == value;
            else if (key == QLatin1String("bg"))
                ok = l.background == value;
            else if (key == QLatin1String("font"))
                ok = l.family == value;
            else if (key == QLatin1String("pt"))
                ok = qFuzzyCompare(l.points, value.toDouble());
            QVERIFY2(ok, qPrintable(check + QStringLiteral(": ") + QString::fromLatin1(toString(l))));
        }
    }

    // What was read is written and read back unchanged.
    const auto again = roundTrip(*doc);
    compareDocuments(*doc, *again);
}

void TestRtf::readsParagraphFormats()
{
    // Paragraph formatting carries over \par until \pard resets it: the paragraph right begins
    // with the format of centre and changes just its alignment.
    const auto doc = readRtf(QStringLiteral(
        "{\\rtf1\\ansi\\pard\\qc centre\\par\\qr right\\par\\pard\\qj\\li720\\ri360\\fi-360\\sb120\\sa240 just\\par"
        "{\\pard\\tqr\\tx2880\\tx5760\\tqc\\tx7200 tabs\\par}\\pard\\sl276\\slmult1 spaced\\par"
        "\\sl-300\\slmult0 fixed\\par\\pard last}"));
    QCOMPARE(doc->blockCount(), 7);
    QCOMPARE(doc->findBlockByNumber(0).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QCOMPARE(doc->findBlockByNumber(1).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);

    const QTextBlockFormat just = doc->findBlockByNumber(2).blockFormat();
    QCOMPARE(just.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
    QCOMPARE(just.leftMargin(), 48.0);   // 720 twips = 0.5 inch = 48 px
    QCOMPARE(just.rightMargin(), 24.0);
    QCOMPARE(just.textIndent(), -24.0);
    QCOMPARE(just.topMargin(), 8.0);
    QCOMPARE(just.bottomMargin(), 16.0);
    // A hanging indent without a marker is no bullet, yet its 360 twips still read as an offset of
    // 18 points, 20 twips each.
    QVERIFY(!Rtf::isBulleted(doc->findBlockByNumber(2)));
    QCOMPARE(Rtf::bulletOffsetPoints(doc->findBlockByNumber(2)), 18.0);

    const QList<QTextOption::Tab> tabs = doc->findBlockByNumber(3).blockFormat().tabPositions();
    QCOMPARE(tabs.size(), 3);
    // 2880 / 15 = 192. \tqr holds for the next \tx alone, so the second stop is a left one again,
    // until \tqc.
    QCOMPARE(tabs[0].position, 192.0);
    QCOMPARE(tabs[0].type, QTextOption::RightTab);
    QCOMPARE(tabs[1].type, QTextOption::LeftTab);
    QCOMPARE(tabs[2].type, QTextOption::CenterTab);

    const QTextBlockFormat spaced = doc->findBlockByNumber(4).blockFormat();
    QCOMPARE(spaced.lineHeightType(), int(QTextBlockFormat::ProportionalHeight));
    // With \slmult1 the number is in 240ths of a line: 276 / 240 = 1.15. A negative \sl with
    // \slmult0 is an exact height, and 300 twips are the 20 px checked below.
    QCOMPARE(spaced.lineHeight(), 115.0);
    const QTextBlockFormat fixed = doc->findBlockByNumber(5).blockFormat();
    QCOMPARE(fixed.lineHeightType(), int(QTextBlockFormat::FixedHeight));
    QCOMPARE(fixed.lineHeight(), 20.0);
    QCOMPARE(doc->toPlainText(), QStringLiteral("centre\nright\njust\ntabs\nspaced\nfixed\nlast"));
}

void TestRtf::readsBulletsInBothForms()
{
    // As the rich-edit control writes them: \pn definition once, \pntext on every paragraph.
    const auto richEdit = readRtf(QStringLiteral(
        "{\\rtf1\\ansi\\ansicpg1254\\deff0{\\fonttbl{\\f0\\fnil\\fcharset162 MS Sans Serif;}{\\f1\\fnil\\fcharset2 "
        "Symbol;}}\r\n"
        "\\viewkind4\\uc1\\pard\\f0\\fs16 Giri\\'fe\\par\r\n"
        "\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}\\fi-200\\li200 Bir\\par\r\n"
        "{\\pntext\\f1\\'B7\\tab}\\'ddki\\par\r\n\\pard Son\\par\r\n}"));
    // The \pntext groups hold the bullet for readers that do not know \pn and must not turn up in
    // the text.
    QCOMPARE(richEdit->toPlainText(), QStringLiteral("Giriş\nBir\nİki\nSon"));
    const QTextBlock b0 = richEdit->findBlockByNumber(0), b1 = b0.next(), b2 = b1.next(), b3 = b2.next();
    QVERIFY(!Rtf::isBulleted(b0));
    QVERIFY(Rtf::isBulleted(b1));
    QVERIFY(Rtf::isBulleted(b2));
    QVERIFY(!Rtf::isBulleted(b3));
    // The second item has no \pn definition of its own; it stays in the list because no \pard came
    // between.
    QCOMPARE(b1.textList(), b2.textList());
    QCOMPARE(b1.textList()->format().style(), QTextListFormat::ListDisc);
    QCOMPARE(Rtf::bulletOffsetPoints(b1), 10.0);
    QCOMPARE(Rtf::bulletOffsetPoints(b2), 10.0);
    QCOMPARE(Rtf::bulletOffsetPoints(b3), 0.0);
    QCOMPARE(b3.blockFormat().leftMargin(), 0.0);
    // The text stands at \li, the bullet in the hanging space before it.
    QVERIFY(qAbs(b1.blockFormat().leftMargin() - 200 / 15.0) < 1e-9);
    // The hanging indent lives on as the bullet offset and not as a Qt text indent, and the list's
    // own indent is 0, so that Qt does not move the text a step to the right of \li.
    QCOMPARE(b1.blockFormat().textIndent(), 0.0);
    QCOMPARE(b1.textList()->format().indent(), 0);

    // Only the rendered bullet text, as older writers leave it.
    const auto pnText = readRtf(QStringLiteral(
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Symbol;}}\\pard{\\pntext\\f1\\'B7\\tab}\\fi-360\\li720 Madde\\par"
        "{\\listtext 2.\\tab}\\ls1 Numara\\par\\pard D\\'fcz}"));
    QCOMPARE(pnText->toPlainText(), QStringLiteral("Madde\nNumara\nDüz"));
    const QTextBlock m = pnText->begin();
    QVERIFY(Rtf::isBulleted(m));
    QCOMPARE(Rtf::bulletOffsetPoints(m), 18.0);
    QCOMPARE(m.blockFormat().leftMargin(), 48.0);
    QVERIFY(m.next().textList());
    // There is no list table here for \ls1 to point to, so the list's style comes from the text 2.
    // itself.
    QCOMPARE(m.next().textList()->format().style(), QTextListFormat::ListDecimal);
    QVERIFY(!m.next().next().textList());
}

namespace {

// A Word list table: list 7 with the levels given as "nfc:start" for \ls1.
QString wordListTable(const QStringList& levels)
{
    // A level string gives the number format and the first number: 3:2 makes upper-case letters
    // from B (see the Word rows of readsListNumbers_data()). The override table at the end ties
    // \ls1, which the paragraphs use, to the list with id 7.
    QString table = QStringLiteral("{\\*\\listtable{\\list\\listtemplateid-5");
    for (const QString& level : levels)
        table += QStringLiteral("{\\listlevel\\levelnfc%1\\levelnfcn%1\\leveljc0\\levelfollow0\\levelstartat%2"
                                "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360\\li720}")
                     .arg(level.section(QLatin1Char(':'), 0, 0), level.section(QLatin1Char(':'), 1, 1));
    return table
           + QStringLiteral("{\\listname ;}\\listid7}}{\\*\\listoverridetable{\\listoverride\\listid7"
                            "\\listoverridecount0\\ls1}}");
}

// A WordPad list paragraph with its \pn definition.
QString wordPadItem(const QString& numbering, int start, const QString& shown)
{
    // numbering is the control word for the kind of number, \pndec or \pnlcrm for example. The
    // definition holds until the next \pard, so rows add further paragraphs with just a \pntext,
    // or without one to see the counting at work.
    return QStringLiteral("\\pard{\\pntext\\f0 %3\\tab}{\\*\\pn\\pnlvlbody\\pnf0\\pnindent0\\pnstart%2%1{\\pntxta.}}"
                          "\\fi-360\\li720 ")
        .arg(numbering)
        .arg(start)
        .arg(shown);
}

QStringList markersOf(const QTextDocument& doc)
{
    QStringList markers;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        markers << Rtf::ListLayout::markerText(b);
    return markers;
}

}   // namespace

void TestRtf::readsListNumbers_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("markers");   // of every paragraph, "" for plain ones

    // The list text stands before the \pard of its paragraph, as Word writes it, and must outlast
    // that reset.
    const QString item = QStringLiteral("{\\listtext %1\\tab}\\pard\\ls1\\fi-360\\li720 x\\par ");
    // There is no list table, so the start is taken from the first text: a list counting from 1
    // would show 1. and 2. here.
    QTest::newRow("list text from 10") << item.arg("10.") + item.arg("11.") + "\\pard y" << QStringList{"10.", "11.", ""};
    QTest::newRow("pntext from 10") << QStringLiteral(
        "{\\pntext 10.\\tab}\\fi-200\\li200 x\\par{\\pntext 11.\\tab}x\\par\\pard y")
                                    << QStringList{"10.", "11.", ""};
    // Both halves name the same \ls1; a number that goes back is what parts them into two lists.
    QTest::newRow("numbers that start again make a new list")
        << item.arg("1.") + item.arg("2.") + item.arg("1.") + item.arg("2.") << QStringList{"1.", "2.", "1.", "2."};
    QTest::newRow("a list interrupted goes on counting")
        << item.arg("1.") + "\\pard between\\par " + item.arg("2.") << QStringList{"1.", "", "2."};
    // Taken alone, i. could be a letter or the Roman one. After h. it is the ninth letter; in the
    // next row, followed by ii., it is a numeral.
    QTest::newRow("letters in the list text")
        << item.arg("g.") + item.arg("h.") + item.arg("i.") + item.arg("j.") << QStringList{"g.", "h.", "i.", "j."};
    QTest::newRow("roman numerals in the list text")
        << item.arg("i.") + item.arg("ii.") + item.arg("iii.") << QStringList{"i.", "ii.", "iii."};
    // Brackets belong to the marker. IV) differs from (B) in both style and brackets, so it starts
    // a list of its own at 4.
    QTest::newRow("upper case and brackets")
        << item.arg("(A)") + item.arg("(B)") + item.arg("IV)") << QStringList{"(A)", "(B)", "IV)"};

    QTest::newRow("WordPad decimal from 10")
        << wordPadItem("\\pndec", 10, "10.") + "x\\par{\\pntext\\f0 11.\\tab}x\\par\\pard y"
        << QStringList{"10.", "11.", ""};
    // A \pard with a new definition ends the list before it; \pnstart3 with upper-case letters is
    // C, \pnstart4 with upper-case Roman numerals IV.
    QTest::newRow("WordPad letters and roman numerals")
        << wordPadItem("\\pnlcltr", 1, "a.") + "x\\par{\\pntext\\f0 b.\\tab}x\\par" + wordPadItem("\\pnlcrm", 1, "i.")
               + "x\\par{\\pntext\\f0 ii.\\tab}x\\par" + wordPadItem("\\pnucltr", 3, "C.") + "x\\par"
               + wordPadItem("\\pnucrm", 4, "IV.") + "x"
        << QStringList{"a.", "b.", "i.", "ii.", "C.", "IV."};
    // Nothing but the definition says what the numbers look like: lower-case Roman from 5, so v.,
    // and vi. for the second paragraph, which follows without \pard.
    QTest::newRow("WordPad numbers without list text") << QStringLiteral(
        "\\pard{\\*\\pn\\pnlvlbody\\pnf0\\pnindent0\\pnstart5\\pnlcrm{\\pntxta.}}\\fi-360\\li720 x\\par x")
                                                       << QStringList{"v.", "vi."};

    const QString level = QStringLiteral("\\pard\\ls1\\ilvl%1\\fi-360\\li720 x\\par ");
    // Six levels of one list count separately: levels 0 and 1 are used twice and advance to b. and
    // ii., while level 4 starts at 10 and level 5 is a bullet.
    QTest::newRow("Word levels without list text")
        << wordListTable({"4:1", "2:1", "3:2", "1:1", "0:10", "23:1"}) + level.arg(0) + level.arg(0) + level.arg(1)
               + level.arg(1) + level.arg(2) + level.arg(3) + level.arg(4) + level.arg(5)
        << QStringList{"a.", "b.", "i.", "ii.", "B.", "I.", "10.", "\u2022"};
    QTest::newRow("Word level and its list text")
        << wordListTable({"2:1"}) + QStringLiteral("{\\listtext\\pard\\plain\\f0 iv.\\tab}") + level.arg(0)
               + QStringLiteral("{\\listtext\\pard\\plain\\f0 v.\\tab}") + level.arg(0)
        << QStringList{"iv.", "v."};

    QString longList;
    for (int i = 1; i <= 300; ++i)
        longList += item.arg(QStringLiteral("%1.").arg(i));
    QStringList longMarkers;
    for (int i = 1; i <= 300; ++i)
        longMarkers << QStringLiteral("%1.").arg(i);
    QTest::newRow("300 numbers") << longList << longMarkers;
}

void TestRtf::readsListNumbers()
{
    QFETCH(QString, body);
    QFETCH(QStringList, markers);
    const auto doc = readRtf(QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}") + body + QLatin1Char('}'));
    QCOMPARE(markersOf(*doc), markers);

    // The RTF written numbers lists in another form (see writesNumbersInRichEditForm()), so the
    // markers are compared after the second read as well.
    const auto again = roundTrip(*doc);
    compareDocuments(*doc, *again);
    QCOMPARE(markersOf(*again), markers);
}

void TestRtf::writesNumbersInRichEditForm()
{
    // c is the third letter, which makes \pnstart3\pnlcltr, and the brackets around it become the
    // texts before (\pntxtb) and after (\pntxta) the number. The second paragraph gets its own
    // \pntext, counted on to (d).
    const auto doc = readRtf(
        QStringLiteral("{\\rtf1{\\listtext (c)\\tab}\\ls1\\fi-360\\li720 Bir\\par{\\listtext (d)\\tab}\\'ddki}"));
    const QString rtf = Rtf::write(doc.get());
    QVERIFY2(rtf.contains(
                 QStringLiteral("\\pard{\\pntext\\f0 (c)\\tab}{\\*\\pn\\pnlvlbody\\pnf0\\pnindent0\\pnstart3\\pnlcltr"
                                "{\\pntxtb (}{\\pntxta )}}\\fi-360\\li720\\f0\\fs20 Bir\\par")),
             qPrintable(rtf));
    QVERIFY2(rtf.contains(QStringLiteral("{\\pntext\\f0 (d)\\tab}")), qPrintable(rtf));
}

void TestRtf::readsPictures()
{
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    // Two of the four pictures are dropped: the JPEG, whose two bytes are no image, and the
    // metafile in \nonshppict. The PNG inside \*\shppict counts although the group is marked as
    // ignorable.
    const auto doc = readRtf(
        QStringLiteral(
            "{\\rtf1 a{\\pict\\pngblip\\picw6\\pich4\\picwgoal180\\pichgoal120 %1}b"
            "{\\pict\\jpegblip 0102}{\\*\\shppict{\\pict\\pngblip %1}}{\\nonshppict{\\pict\\wmetafile8 01}}}")
            .arg(pngHex(image)));
    QCOMPARE(doc->toPlainText().size(), 4);   // a, picture, b, picture
    const QTextCharFormat f = charAt(*doc, 1);
    QVERIFY(f.isImageFormat());
    // The goal size in twips decides, not the 6 x 4 pixels of the image: 180 / 15 = 12 and 120 /
    // 15 = 8.
    QCOMPARE(f.toImageFormat().width(), 12.0);
    QCOMPARE(f.toImageFormat().height(), 8.0);
    QImage loaded;
    // The document keeps the picture as encoded bytes under the name in the format; a stored
    // QImage would give an empty byte array here.
    loaded.loadFromData(doc->resource(QTextDocument::ImageResource, QUrl(f.toImageFormat().name())).toByteArray());
    QCOMPARE(loaded.size(), QSize(6, 4));
    QVERIFY(charAt(*doc, 3).isImageFormat());
}

void TestRtf::notRtfIsPlainText()
{
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("eski"));
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(11);
    // The result is false, but the text is taken over as it stands, backslashes and braces
    // included, in place of the old text and in the given font.
    QVERIFY(!Rtf::read(QStringLiteral("Ankara {\\b başkent}\nikinci satır"), &doc, font));
    QCOMPARE(doc.toPlainText(), QStringLiteral("Ankara {\\b başkent}\nikinci satır"));
    QCOMPARE(doc.defaultFont(), font);
    const Look l = lookAt(doc, 2);
    QCOMPARE(l.family, QStringLiteral("DejaVu Serif"));
    QVERIFY(!l.bold);

    QVERIFY(!Rtf::read(QString(), &doc, font));
    QVERIFY(doc.isEmpty());
    QCOMPARE(doc.blockCount(), 1);
    QVERIFY(!Rtf::read(QStringLiteral("x"), nullptr, font));
}

// Text that readers often lose: in groups nested past the depth the reader keeps, in code
// pages of other scripts, in footnotes and in nested tables. Each input is read as any other
// (readsRealWorldInput: the text, the looks, the round trip), and its write holds the
// control words given.
void TestRtf::keepsEveryVisibleCharacter_data()
{
    QTest::addColumn<QString>("rtf");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QStringList>("checks");    // as in readsRealWorldInput
    QTest::addColumn<QStringList>("written");   // parts of the RTF that write() makes of it

    // With the document's own group this makes 200 open groups, so the groups inside are on level
    // 201.
    const QString open199(199, QLatin1Char('{'));
    const QString close199(199, QLatin1Char('}'));
    QTest::newRow("ignorable destination past the depth limit")
        << QStringLiteral("{\\rtf1 A ") + open199 + QStringLiteral("B {\\*\\htmltag x} C {\\b D} E") + close199
               + QStringLiteral(" Z}")
        << QStringLiteral("A B  C D E Z") << QStringList{"A B  C=plain", "D=bold", "E Z=plain"}
        << QStringList{"A B  C \\b D\\b0  E Z\\par"};
    QTest::newRow("formatting scopes past the depth limit")
        << QStringLiteral("{\\rtf1 ") + QString(210, QLatin1Char('{')) + QStringLiteral("a{\\b b{\\i c}{\\uc0\\ul d}")
               + QStringLiteral("\\u305?}e") + QString(210, QLatin1Char('}')) + QStringLiteral("f}")
        << QStringLiteral("abcd\u0131ef")
        << QStringList{"a=plain", "b=bold", "c=bold", "c=italic", "d=bold", "d=underline", "ı=bold", "ef=plain"}
        << QStringList{"a\\b b\\i c\\i0\\ul d\\ulnone\\'fd\\b0 ef\\par"};
    QString plain;
    // nestedLikeOutlook() fills plain while it builds the input, so it has to run before plain is
    // put into the row.
    const QString outlook = nestedLikeOutlook(2700, plain);
    QTest::newRow("Outlook's HTML mail, 2700 deep")
        << outlook << plain
        << QStringList{"L0 L500=plain", "Chinese Patent Application No. 999999999999.9=bold", "E0 Z=plain",
                       "L2500=font=Arial"}
        << QStringList{"L0 L500 L1000 L1500 L2000 L2500 \\b Chinese Patent Application No. 999999999999.9\\b0 "
                       "E2500E2000E1500E1000E500E0 Z\\par"};

    // Double-byte code pages: a character's two bytes, escaped or not, are one character.
    QTest::newRow("Simplified Chinese document (GBK)")
        << QStringLiteral("{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}"
                          "\\f0 \\'b2\\'e2\\'ca\\'d4 ")
               + QChar(0xB2) + QChar(0xE2) + QChar(0xCA) + QChar(0xD4) + QStringLiteral("}")
        << QStringLiteral("测试 测试") << QStringList{"测试=font=宋体"}
        << QStringList{"\\u27979?\\u-29739? \\u27979?\\u-29739?", "\\u23435?\\u20307?;}"};
    QTest::newRow("Japanese font in a Western document (Shift-JIS)")
        << QStringLiteral("{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset128 MS Mincho;}}"
                          "\\f0 caf\\'e9 {\\f1 \\'83\\'65\\'83X\\'83g \\'83\\\\\\'83\\{ \\'b1} \\'e9}")
        << QStringLiteral("café テスト ソボ ｱ é") << QStringList{"テスト=font=MS Mincho", "é=font=Arial"}
        << QStringList{"\\u12486?\\u12473?\\u12488? \\u12477?\\u12508? \\u-143?"};
    // Word writes East Asian text under a Western \\f, marked \\dbch with its font in \\af.
    QTest::newRow("Japanese marked by Word's character classes")
        << QStringLiteral("{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset0 Times;}{\\f13\\fcharset128 MS Mincho;}}"
                          "\\f0\\loch\\af0\\hich\\af0\\dbch\\af13 \\loch\\f0 Hi \\dbch\\af13 \\'82\\'b1\\'82\\'f1"
                          "\\loch\\f0  caf\\'e9 {\\dbch \\'b1}\\plain\\dbch \\'e9}")
        << QStringLiteral("Hi こん café ｱé") << QStringList{"こん=font=Times", "ｱ=font=Times"}
        << QStringList{"Hi \\u12371?\\u12435? caf\\'e9 \\u-143?"};
    // The second byte 41 is the letter A, yet part of a character. Code units from 0x8000 are
    // written as negative numbers: U+D55C is 54620 - 65536 = -10916.
    QTest::newRow("Korean (Unified Hangul)")
        << QStringLiteral("{\\rtf1\\ansi\\ansicpg949 \\'c7\\'d1\\'b1\\'db \\'81\\'41}") << QStringLiteral("한글 갂")
        << QStringList{} << QStringList{"\\u-10916?\\u-20992? \\u-21502?"};
    QTest::newRow("Traditional Chinese font (Big5)")
        << QStringLiteral("{\\rtf1{\\fonttbl{\\f0\\fcharset136 MingLiU;}}\\f0 \\'b4\\'fa\\'b8\\'d5}")
        << QStringLiteral("測試") << QStringList{} << QStringList{"\\u28204?\\u-30106?"};
    QTest::newRow("Unicode with double-byte fallbacks")
        << QStringLiteral("{\\rtf1\\ansi\\ansicpg936\\uc2 \\u27979\\'b2\\'e2\\u35797\\'ca\\'d4 x}")
        << QStringLiteral("测试 x") << QStringList{} << QStringList{"\\u27979?\\u-29739? x"};
    // A first byte without its second becomes U+FFFD, and what stands after it is kept: the \par,
    // the space, the Unicode character, the end of the group. U+FFFD is 65533 - 65536 = -3 when
    // written.
    QTest::newRow("lone lead bytes") << QStringLiteral(
        "{\\rtf1\\ansi\\ansicpg936 a\\'b2\\par b\\'b2 c\\'b2\u6D4B\\'b2}")
                                     << QStringLiteral("a\uFFFD\nb\uFFFD c\uFFFD\u6D4B\uFFFD") << QStringList{}
                                     << QStringList{"a\\u-3?\\par"};
    // Mac Roman, by the document and by a font's charset.
    QTest::newRow("Mac Roman") << QStringLiteral(
        "{\\rtf1\\mac\\ansicpg10000{\\fonttbl{\\f0 Geneva;}{\\f1\\fcharset0 Arial;}}\\f0 \\'80 \\'81 "
        "\\'82 \\'a5\\f1  \\'80}")
                               << QStringLiteral("Ä Å Ç • €") << QStringList{}
                               << QStringList{"\\'c4 \\'c5 \\'c7 \\'95\\f2  \\'80"};
    QTest::newRow("Mac Roman font") << QStringLiteral(
        "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset77 Geneva;}}\\f0 \\'80\\'81\\'82}")
                                    << QStringLiteral("ÄÅÇ") << QStringList{} << QStringList{};

    // Footnotes follow the text, each in paragraphs of its own, numbered where the file numbers
    // them (\\chftn).
    QTest::newRow("footnotes as Word writes them")
        << QStringLiteral("{\\rtf1 Text{\\super\\chftn}{\\footnote\\pard\\plain{\\super\\chftn} Note one.} more.\\par "
                          "Second{\\super\\chftn}{\\*\\footnote{\\super\\chftn} Two a\\par\\qc Two b\\par} end\\par}")
        << QStringLiteral("Text1 more.\nSecond2 end\n1 Note one.\n2 Two a\nTwo b")
        << QStringList{"Text=plain", " more.=plain", "Note one.=plain", "Two b=plain"}
        << QStringList{"Text\\super 1\\nosupersub  more.\\par",
                       "\\pard\\super 2\\nosupersub  Two a\\par\r\n\\pard\\qc Two b\\par"};
    // The text has no \par before the notes follow, so its paragraph is ended for them. The empty
    // footnote adds no paragraph.
    QTest::newRow("footnote with its own mark, text without a last mark")
        << QStringLiteral("{\\rtf1 a*{\\footnote * {\\b b}} c{\\footnote}d}") << QStringLiteral("a* cd\n* b")
        << QStringList{"b=bold", "cd=plain"} << QStringList{"a* cd\\par\r\n\\pard * \\b b\\par"};

    // A nested table's cells are read as the outer table's: a tab after each cell, a row per
    // paragraph; the text for readers without nested tables is left out.
    QTest::newRow("nested table") << QStringLiteral(
        "{\\rtf1\\trowd\\cellx4000\\cellx8000\\pard\\intbl A1\\cell\\pard\\intbl\\itap2 N1\\nestcell "
        "N2\\nestcell{\\*\\nesttableprops\\trowd\\cellx1000\\cellx2000\\nestrow}N3\\nestcell N4\\nestcell"
        "{\\*\\nesttableprops\\trowd\\cellx1000\\cellx2000\\nestrow}{\\nonesttables N1 N2\\par N3 N4\\par}"
        "\\pard\\intbl\\itap1 after\\cell\\row}")
                                  << QStringLiteral("A1\tN1\tN2\t\nN3\tN4\t\nafter\t") << QStringList{}
                                  << QStringList{"A1\\tab N1\\tab N2\\tab\\par", "N3\\tab N4\\tab\\par",
                                                 "after\\tab\\par"};
}

void TestRtf::keepsEveryVisibleCharacter()
{
    // The rows have the columns of readsRealWorldInput(), whose body can therefore run on them as
    // it is.
    readsRealWorldInput();
    // A failed check returns from the function it stands in, not from its caller, so the failure
    // has to be asked for here before going on.
    if (QTest::currentTestFailed())
        return;
    QFETCH(QString, rtf);
    QFETCH(QStringList, written);
    const auto doc = readRtf(rtf);
    const QString out = Rtf::write(doc.get());
    for (const QString& part : written)
        QVERIFY2(out.contains(part), qPrintable(part + QStringLiteral(" not in ") + out));
    // A second round gives the same RTF.
    QCOMPARE(Rtf::write(readRtf(out).get()), out);
}

void TestRtf::writesAsciiInTurkishCodePage()
{
    QTextDocument doc;
    doc.setDefaultFont(defaultFont());
    doc.setPlainText(Turkish + QStringLiteral(" €ő😀Ω {a}\\b\tc") + QChar(QChar::LineSeparator) + QStringLiteral("d"));
    const QString rtf = Rtf::write(&doc);
    for (const QChar c : rtf)
        QVERIFY2(c.unicode() < 0x80, qPrintable(rtf));
    QVERIFY(rtf.startsWith(QStringLiteral("{\\rtf1\\ansi\\ansicpg1254\\deff0")));
    QVERIFY(rtf.contains(QStringLiteral("{\\fonttbl{\\f0\\fnil\\fcharset162 Liberation Sans;}")));
    QVERIFY(rtf.contains(QStringLiteral("\\viewkind4\\uc1")));
    // The letter e after \'fe could pass for a hex digit; an escape has exactly two digits, so the
    // text needs no separator.
    QVERIFY(rtf.contains(QStringLiteral("T\\'fcrkiye'nin en kalabal\\'fdk \\'feehri \\'ddstanbul; I\\'f0d\\'fdr")));
    QVERIFY(rtf.contains(QStringLiteral("\\'80\\u337?\\u-10179?\\u-8704?\\u937? \\{a\\}\\\\b\\tab c\\line d\\par")));
    QVERIFY(rtf.endsWith(QLatin1Char('}')));
    const auto back = readRtf(rtf);
    // Raw text is compared because toPlainText() would give the line separator and a paragraph end
    // as the same newline.
    QCOMPARE(back->toRawText(), doc.toRawText());
}

void TestRtf::writesBulletsInRichEditForm()
{
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("Giriş\nBir\nİki"));
    QTextCursor c(doc.findBlockByNumber(1));
    c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    // 10 points are 200 twips, which appear as the hanging indent and, as the paragraphs had no
    // margin, as the left indent too.
    Rtf::setBullets(c, true, 10);
    const QString rtf = Rtf::write(&doc);
    const QString bullet = QStringLiteral(
        "\\pard{\\pntext\\f1\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'b7}}\\fi-200\\li200");
    QCOMPARE(rtf.count(bullet), 2);
    QVERIFY(rtf.contains(QStringLiteral("{\\f1\\fnil\\fcharset2 Symbol;}")));
    QVERIFY(rtf.contains(bullet + QStringLiteral(" Bir\\par")));
}

namespace {

// A character's formatting beyond the style set, as "key=value" for the checks of
// writesBackFormattingAsRead: ul (the Qt underline style), caps, bg (the character's
// background) and para (its paragraph's background).
QString formatValue(const QTextDocument& doc, int pos, const QString& key)
{
    const QTextCharFormat f = charAt(doc, pos);
    if (key == QLatin1String("ul")) {
        // In the order of QTextCharFormat::UnderlineStyle, whose value is the index; a value
        // outside it is given as a number.
        static const char* const styles[] = {"none", "single", "dash", "dot", "dashdot", "dashdotdot", "wave", "spell"};
        const int style = f.underlineStyle();
        return style >= 0 && style < 8 ? QString::fromLatin1(styles[style]) : QString::number(style);
    }
    if (key == QLatin1String("caps")) {
        switch (f.fontCapitalization()) {
        case QFont::AllUppercase: return QStringLiteral("upper");
        case QFont::SmallCaps: return QStringLiteral("small");
        case QFont::MixedCase: return QStringLiteral("mixed");
        default: return QStringLiteral("other");
        }
    }
    if (key == QLatin1String("bg"))
        return f.hasProperty(QTextFormat::BackgroundBrush) ? f.background().color().name() : QString();
    if (key == QLatin1String("para")) {
        const QTextBlockFormat b = doc.findBlock(pos).blockFormat();
        return b.hasProperty(QTextFormat::BackgroundBrush) ? b.background().color().name() : QString();
    }
    return QStringLiteral("unknown key ") + key;
}

// Checks "word=key=value" on every character of the word.
void checkFormats(const QTextDocument& doc, const QStringList& checks, const char* which)
{
    for (const QString& check : checks) {
        const QString word = check.section(QLatin1Char('='), 0, 0);
        const QString key = check.section(QLatin1Char('='), 1, 1);
        // Everything after the second equals sign, so düz=para= leaves an empty value: no shading.
        const QString value = check.section(QLatin1Char('='), 2);
        const int start = posOf(doc, word);
        QVERIFY2(start >= 0, qPrintable(check));
        for (int pos = start; pos < start + word.size(); ++pos) {
            const QString actual = formatValue(doc, pos, key);
            QVERIFY2(actual == value, qPrintable(QStringLiteral("%1 (%2): %3").arg(check, which, actual)));
        }
    }
}

// The RTF underline words with the style Qt draws each in; each is written back as it came.
const std::pair<const char*, const char*> UnderlineWords[] = {
    {"ul", "single"},
    {"uld", "dot"},
    {"uldash", "dash"},
    {"uldashd", "dashdot"},
    {"uldashdd", "dashdotdot"},
    {"uldb", "single"},
    {"ulhwave", "wave"},
    {"ulldash", "dash"},
    {"ulth", "single"},
    {"ulthd", "dot"},
    {"ulthdash", "dash"},
    {"ulthdashd", "dashdot"},
    {"ulthdashdd", "dashdotdot"},
    {"ulthldash", "dash"},
    {"ululdbwave", "wave"},
    {"ulw", "single"},
    {"ulwave", "wave"},
};

}   // namespace

void TestRtf::writesBackFormattingAsRead_data()
{
    QTest::addColumn<QString>("rtf");
    QTest::addColumn<QString>("plain");
    // "word=key=value" on every character of the word, after the read and after a write and a
    // read: see formatValue.
    QTest::addColumn<QStringList>("checks");
    // What the write holds, in this order.
    QTest::addColumn<QStringList>("written");

    // Qt has fewer underline styles than RTF: ul, uldb, ulth and ulw are all drawn as single. The
    // written column asks for the very word that was read, so the codec has to keep it besides the
    // style.
    for (const auto& [word, style] : UnderlineWords)
        QTest::addRow("\\%s", word) << QStringLiteral("{\\rtf1 a \\%1 b\\ulnone  c}").arg(QLatin1String(word))
                                    << QStringLiteral("a b c")
                                    << QStringList{QStringLiteral("b=ul=") + QLatin1String(style), "a=ul=none",
                                                   "c=ul=none"}
                                    << QStringList{QStringLiteral("\\") + QLatin1String(word) + QStringLiteral(" b"),
                                                   "\\ulnone  c"};
    QTest::newRow("underline kinds replace each other, \\ulnone and \\ul0 end them")
        << QStringLiteral("{\\rtf1 x\\ulth a\\uldb b\\ululdbwave c\\ulnone d\\ulthdash e\\ul0 f\\ulw g}")
        << QStringLiteral("xabcdefg")
        << QStringList{"a=ul=single", "b=ul=single", "c=ul=wave", "d=ul=none", "e=ul=dash", "f=ul=none", "g=ul=single"}
        << QStringList{"\\ulth a", "\\uldb b", "\\ululdbwave c", "\\ulnone d", "\\ulthdash e", "\\ulnone f", "\\ulw g"};
    QTest::newRow("underline kind ends with its group")
        << QStringLiteral("{\\rtf1 x{\\ulthd a}{\\ul b}c}") << QStringLiteral("xabc")
        << QStringList{"a=ul=dot", "b=ul=single", "c=ul=none"} << QStringList{"\\ulthd a", "\\ul b", "\\ulnone c"};

    // The letters stay as typed, Ankara and not ANKARA; capitals are a property of the font. An
    // escape can follow \caps directly, since its backslash ends the control word.
    QTest::newRow("caps and small caps")
        << QStringLiteral("{\\rtf1 x \\caps Ankara\\caps0  y \\scaps Mersin\\scaps0  z {\\caps \\u305?l\\u305?ca}}")
        << QStringLiteral("x Ankara y Mersin z ılıca")
        << QStringList{"Ankara=caps=upper", "Mersin=caps=small", "y=caps=mixed", "z=caps=mixed", "ılıca=caps=upper"}
        << QStringList{"\\caps Ankara", "\\caps0  y ", "\\scaps Mersin", "\\scaps0  z ", "\\caps\\'fdl"};
    QTest::newRow("caps end with \\plain and their group")
        << QStringLiteral("{\\rtf1 x{\\scaps a}b\\caps c\\plain d}") << QStringLiteral("xabcd")
        << QStringList{"a=caps=small", "b=caps=mixed", "c=caps=upper", "d=caps=mixed"}
        << QStringList{"\\scaps a", "\\scaps0 b", "\\caps c", "\\caps0 d"};

    const QString colours = QStringLiteral("{\\colortbl;\\red255\\green255\\blue0;\\red0\\green128\\blue0;}");
    // A paragraph has one shading, and the last \cbpat before its end wins. Yellow is then used
    // nowhere, so the table written has green as its first entry and \cbpat2 comes back as
    // \cbpat1.
    QTest::newRow("paragraph shading")
        << QStringLiteral("{\\rtf1%1\\pard\\cbpat1 sar\\u305? \\cbpat2 ye\\u351?il\\par\\pard d\\'fcz\\par"
                          "\\pard\\cbpat2\\qc orta\\par}")
               .arg(colours)
        << QStringLiteral("sarı yeşil\ndüz\norta")
        << QStringList{"sarı=para=#008000", "düz=para=", "orta=para=#008000", "sarı=bg="}
        << QStringList{"{\\colortbl ;\\red0\\green128\\blue0;}",
                       "\\pard\\cbpat1",
                       "sar",
                       "\\pard",
                       "d",
                       "\\pard\\qc\\cbpat1",
                       "orta"};
    // Qt has one background for a character, RTF two words for it. Both read into the same brush,
    // but a \highlight is written as \highlight and a \chcbpat as \chcbpat; in fg the later word
    // replaces the other.
    QTest::newRow("character shading and highlight")
        << QStringLiteral(
               "{\\rtf1%1a \\chcbpat1 b\\chcbpat0  c \\highlight2 d\\highlight0  e \\chcbpat2 f\\highlight1 g}")
               .arg(colours)
        << QStringLiteral("a b c d e fg")
        << QStringList{"b=bg=#ffff00", "c=bg=", "d=bg=#008000", "f=bg=#008000", "g=bg=#ffff00"}
        << QStringList{"\\chcbpat1 b",     "\\chcbpat0  c ", "\\highlight2 d",
                       "\\highlight0  e ", "\\chcbpat2 f",   "\\highlight1 g"};
    // A table row is read as a paragraph, its cells ending in tabs; the text of a shaded cell
    // carries the cell's shading, which the next row without a definition of its own keeps.
    QTest::newRow("cell shading")
        << QStringLiteral("{\\rtf1%1\\trowd\\trgaph108\\clcbpat1\\cellx1000\\cellx2000\\clcbpat2\\clbrdrt\\brdrs"
                          "\\cellx3000\\pard\\intbl A\\cell B\\cell {\\highlight1 C}c\\cell\\row"
                          "\\pard\\intbl D\\cell E\\cell F\\cell\\row\\pard after\\par}")
               .arg(colours)
        << QStringLiteral("A\tB\tCc\t\nD\tE\tF\t\nafter")
        << QStringList{"A=bg=#ffff00", "B=bg=",        "C=bg=#ffff00", "c=bg=#008000", "D=bg=#ffff00",
                       "E=bg=",        "F=bg=#008000", "after=bg=",    "A=para="}
        << QStringList{"\\chcbpat1 A\\tab", "\\chcbpat0 B\\tab", "\\highlight1 C",
                       "\\chcbpat2 c\\tab", "\\chcbpat1 D\\tab", "\\chcbpat0 after"};
    // A new \trowd discards the cells defined before, so B has no shading. In the cell shading
    // row, D and F keep theirs because no new \trowd came.
    QTest::newRow("cells without shading, text after the table")
        << QStringLiteral("{\\rtf1%1\\trowd\\clcbpat1\\cellx1000\\pard\\intbl A\\cell\\row\\trowd\\cellx1000"
                          "\\pard\\intbl B\\cell\\row\\pard C\\cell D}")
               .arg(colours)
        << QStringLiteral("A\t\nB\t\nC\tD") << QStringList{"A=bg=#ffff00", "B=bg=", "C=bg=", "D=bg="}
        << QStringList{"\\chcbpat1 A\\tab", "\\chcbpat0 B"};
}

void TestRtf::writesBackFormattingAsRead()
{
    QFETCH(QString, rtf);
    QFETCH(QString, plain);
    QFETCH(QStringList, checks);
    QFETCH(QStringList, written);

    const auto doc = readRtf(rtf);
    // Capitals and shading are for the eye: the text is what the author typed.
    QCOMPARE(doc->toPlainText(), plain);
    QCOMPARE(Rtf::plainText(rtf), plain.trimmed());
    checkFormats(*doc, checks, "read");

    const QString out = Rtf::write(doc.get());
    // Each search begins where the last find ended. Without that, a repeated part such as \pard
    // would be found at its first place again and the order would go unchecked.
    qsizetype at = 0;
    for (const QString& part : written) {
        const qsizetype found = out.indexOf(part, at);
        QVERIFY2(found >= 0, qPrintable(QStringLiteral("no %1 after %2 in %3").arg(part).arg(at).arg(out)));
        at = found + part.size();
    }

    const auto again = readRtf(out);
    QCOMPARE(again->toPlainText(), plain);
    checkFormats(*again, checks, "written and read");
    compareDocuments(*doc, *again);
    // Writing must come to rest after one round, or a text would change a little at each save.
    QCOMPARE(Rtf::write(again.get()), out);
}

void TestRtf::underlineKindFollowsItsStyle()
{
    // A double underline made wavy or taken away by the editor is written as it now is.
    const auto doc = readRtf(QStringLiteral("{\\rtf1 x \\uldb one two three\\ulnone  four}"));
    QTextCharFormat wave;
    wave.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    merge(*doc, QStringLiteral("two"), wave);
    QTextCharFormat none;
    none.setFontUnderline(false);
    merge(*doc, QStringLiteral("three"), none);
    const QString out = Rtf::write(doc.get());
    QVERIFY2(out.contains(QStringLiteral("x \\uldb one \\ulwave two\\uldb  \\ulnone three four")), qPrintable(out));
}

void TestRtf::roundTripsWhatTheEditorMakes()
{
    QTextDocument doc;
    doc.setDefaultFont(defaultFont());
    // Seven paragraphs, which the code below names by number: 0 the Turkish text, 1 the line of
    // styles, 2 empty, 3 and 4 the items, 5 the centred one with a tab, 6 the last.
    doc.setPlainText(Turkish
                     + QStringLiteral("\nKalın, eğik, altı çizili ve üstü çizili yazı.\n\nMadde bir\nMadde iki\n"
                                      "Ortalı\tsekme\nSon satır ΩЖ😀 {süslü} \\ ters"));
    QTextCharFormat f;
    f.setFontWeight(QFont::Bold);
    merge(doc, QStringLiteral("Kalın"), f);
    merge(doc, QStringLiteral("kalabalık"), f);
    f = QTextCharFormat();
    f.setFontItalic(true);
    merge(doc, QStringLiteral("eğik"), f);
    merge(doc, QStringLiteral("kalabalık şehri"), f);
    f = QTextCharFormat();
    f.setFontUnderline(true);
    merge(doc, QStringLiteral("altı çizili"), f);
    f = QTextCharFormat();
    f.setFontStrikeOut(true);
    merge(doc, QStringLiteral("üstü çizili"), f);
    f = QTextCharFormat();
    f.setForeground(QColor(200, 10, 30));
    merge(doc, QStringLiteral("İstanbul"), f);
    merge(doc, QStringLiteral("Madde iki"), f);
    f = QTextCharFormat();
    f.setForeground(QColor(0, 0, 255));
    f.setBackground(QColor(255, 255, 0));
    merge(doc, QStringLiteral("Iğdır"), f);
    f = QTextCharFormat();
    f.setFontFamilies({QStringLiteral("DejaVu Serif")});
    f.setFontPointSize(14.5);
    merge(doc, QStringLiteral("Çorum"), f);
    f = QTextCharFormat();
    f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    merge(doc, QStringLiteral("ΩЖ"), f);
    f = QTextCharFormat();
    f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    f.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    merge(doc, QStringLiteral("süslü"), f);

    QTextCursor bullets(doc.findBlockByNumber(3));
    // The selection ends two characters into paragraph 4, and a paragraph touched by it gets its
    // bullet as a whole.
    bullets.setPosition(doc.findBlockByNumber(4).position() + 2, QTextCursor::KeepAnchor);
    Rtf::setBullets(bullets, true, 10);
    Rtf::setBullets(QTextCursor(doc.findBlockByNumber(6)), true, 24);

    QTextBlockFormat b;
    b.setAlignment(Qt::AlignHCenter);
    b.setTabPositions({QTextOption::Tab(100, QTextOption::RightTab)});
    blockCursor(doc, 5).mergeBlockFormat(b);
    b = QTextBlockFormat();
    b.setAlignment(Qt::AlignJustify);
    b.setLeftMargin(30);
    b.setRightMargin(15);
    b.setTextIndent(-10);
    b.setTopMargin(4);
    b.setBottomMargin(6);
    blockCursor(doc, 1).mergeBlockFormat(b);
    b = QTextBlockFormat();
    b.setAlignment(Qt::AlignRight);
    b.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
    blockCursor(doc, 0).mergeBlockFormat(b);
    QTextCharFormat mark;
    mark.setFontPointSize(20);
    // An empty paragraph has no characters, but its mark has a format and so decides the height of
    // the line. compareDocuments() looks at characters, hence the separate check on it after the
    // round trip.
    blockCursor(doc, 2).setBlockCharFormat(mark);

    QVERIFY(Rtf::isBulleted(doc.findBlockByNumber(3)));
    QVERIFY(Rtf::isBulleted(doc.findBlockByNumber(4)));
    QVERIFY(Rtf::isBulleted(doc.findBlockByNumber(6)));

    const auto back = roundTrip(doc);
    compareDocuments(doc, *back);
    QCOMPARE(back->findBlockByNumber(2).charFormat().fontPointSize(), 20.0);
    // A second round gives the same RTF.
    QCOMPARE(Rtf::write(back.get()), Rtf::write(&doc));
}

void TestRtf::roundTripsPixelSizedDefaultFont()
{
    // The editor's own font is sized in pixels (11 px, 8 pt): text in it stays in it.
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    QTextDocument doc;
    doc.setDefaultFont(font);
    doc.setPlainText(QStringLiteral("varsayılan yazı"));
    const QString rtf = Rtf::write(&doc);
    QVERIFY(rtf.contains(QStringLiteral("\\fs16 ")));
    QTextDocument back;
    Rtf::read(rtf, &back, font);
    const QTextCharFormat f = charAt(back, 1);
    // The \fs16 equals the default font's size in whole points, so no size is set on the text. A
    // point size of 8 would be 10.67 px, and the text would no longer match the 11 px font around
    // it.
    QVERIFY(!f.hasProperty(QTextFormat::FontPointSize));
    QCOMPARE(f.font().resolve(back.defaultFont()).pixelSize(), 11);
    compareDocuments(doc, back);
}

void TestRtf::roundTripsPicture()
{
    QImage image(5, 3, QImage::Format_ARGB32);
    image.fill(QColor(10, 200, 30));
    QTextDocument doc;
    doc.setDefaultFont(defaultFont());
    doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("resim")), image);
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("önce "));
    QTextImageFormat imageFormat;
    imageFormat.setName(QStringLiteral("resim"));
    // Just the width is set: 50 * 15 = 750 twips, while the height falls back to the image's 3
    // pixels, 45 twips, and is not scaled along.
    imageFormat.setWidth(50);
    c.insertImage(imageFormat);
    c.insertText(QStringLiteral(" sonra"));
    const QString rtf = Rtf::write(&doc);
    QVERIFY(rtf.contains(QStringLiteral("{\\pict\\pngblip\\picw5\\pich3\\picwgoal750\\pichgoal45")));
    const auto back = readRtf(rtf);
    compareDocuments(doc, *back);
    const QTextImageFormat f = charAt(*back, 5).toImageFormat();
    QCOMPARE(f.width(), 50.0);
    QImage loaded;
    loaded.loadFromData(back->resource(QTextDocument::ImageResource, QUrl(f.name())).toByteArray());
    QCOMPARE(loaded.pixelColor(2, 1), QColor(10, 200, 30));
}

void TestRtf::setsAndClearsBullets()
{
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("bir\niki\nüç\ndört"));
    QTextBlockFormat indented;
    indented.setLeftMargin(20);
    // The indent is there to see that a bullet's offset is added to a paragraph's margin and taken
    // off it again, not set in its place.
    blockCursor(doc, 2).setBlockFormat(indented);

    // The caret's paragraph alone when nothing is selected.
    Rtf::setBullets(blockCursor(doc, 0), true, 10);
    QTextBlock first = doc.begin();
    QVERIFY(Rtf::isBulleted(first));
    QVERIFY(!Rtf::isBulleted(first.next()));
    QCOMPARE(Rtf::bulletOffsetPoints(first), 10.0);
    // 10 points are 10 * 96 / 72 = 40/3 pixels. The text moves right by the offset and the bullet
    // takes its old place.
    QVERIFY(qAbs(first.blockFormat().leftMargin() - 40 / 3.0) < 1e-9);
    QCOMPARE(first.blockFormat().textIndent(), 0.0);

    // A selection over the next two joins the same list; the bullet of an indented paragraph
    // stands where its text stood.
    QTextCursor c(doc.findBlockByNumber(1));
    c.setPosition(doc.findBlockByNumber(2).position() + 1, QTextCursor::KeepAnchor);
    Rtf::setBullets(c, true, 12);
    QCOMPARE(doc.findBlockByNumber(1).textList(), first.textList());
    QCOMPARE(doc.findBlockByNumber(2).textList(), first.textList());
    QCOMPARE(first.textList()->count(), 3);
    QCOMPARE(doc.findBlockByNumber(2).blockFormat().leftMargin(), 20 + 16.0);
    QVERIFY(!Rtf::isBulleted(doc.findBlockByNumber(3)));

    // Off again: plain paragraph, offset 0, the text back where the bullet stood.
    Rtf::setBullets(blockCursor(doc, 2), false, 0);
    const QTextBlock third = doc.findBlockByNumber(2);
    QVERIFY(!Rtf::isBulleted(third));
    QVERIFY(!third.textList());
    QCOMPARE(Rtf::bulletOffsetPoints(third), 0.0);
    QCOMPARE(third.blockFormat().leftMargin(), 20.0);
    QCOMPARE(first.textList()->count(), 2);

    // Changing the offset of a bullet paragraph keeps its bullet where it is.
    Rtf::setBullets(blockCursor(doc, 0), true, 20);
    // Setting a bullet again replaces the offset: 20 points are 80/3 pixels, not added to the 40/3
    // from before. The paragraph also stays in its list, which still counts two.
    QCOMPARE(Rtf::bulletOffsetPoints(doc.begin()), 20.0);
    QVERIFY(qAbs(doc.begin().blockFormat().leftMargin() - 80 / 3.0) < 1e-9);
    QCOMPARE(doc.begin().textList()->count(), 2);

    // A list made by Qt itself (indented in steps, no offset of ours) is written with its
    // text where Qt shows it and the bullet 10 points before.
    QTextDocument qtList;
    qtList.setPlainText(QStringLiteral("madde"));
    QTextListFormat listFormat;
    listFormat.setStyle(QTextListFormat::ListDisc);
    listFormat.setIndent(1);
    QTextCursor(qtList.begin()).createList(listFormat);
    const auto written = readRtf(Rtf::write(&qtList));
    QVERIFY(Rtf::isBulleted(written->begin()));
    // An indent of 1 stands for one indentWidth() of the document, which becomes a real left
    // margin, since the lists the codec makes have an indent of 0.
    QCOMPARE(written->begin().blockFormat().leftMargin(), qtList.indentWidth());
    QCOMPARE(Rtf::bulletOffsetPoints(written->begin()), 10.0);

    // Non-finite or negative offsets are taken as 0.
    Rtf::setBullets(blockCursor(doc, 3), true, qQNaN());
    QCOMPARE(Rtf::bulletOffsetPoints(doc.findBlockByNumber(3)), 0.0);
    QVERIFY(Rtf::isBulleted(doc.findBlockByNumber(3)));
}

void TestRtf::survivesHostileInput_data()
{
    QTest::addColumn<QString>("rtf");
    QTest::addColumn<QString>("expected");   // text the document must contain
    QTest::addColumn<int>("maxLength");      // upper bound of the plain text

    // The text sits 100001 groups deep and the input ends there; x must still come out, with a
    // reader that does not exhaust the stack.
    QTest::newRow("100000 nested groups")
        << QStringLiteral("{\\rtf1 ") + QString(100000, QLatin1Char('{')) + QStringLiteral("x") << "x" << 1;
    QTest::newRow("100000 nested and closed groups")
        << QStringLiteral("{\\rtf1 a") + QString(100000, QLatin1Char('{')) + QStringLiteral("\\b x")
               + QString(100000, QLatin1Char('}')) + QStringLiteral("b}")
        << "axb" << 3;
    QTest::newRow("huge font size") << "{\\rtf1\\fs99999999999999999 a}"
                                    << "a" << 1;
    // Neither number fits 16 bits. Whatever they turn into, the bound of 4 leaves room for a and b
    // and one character for each number.
    QTest::newRow("huge negative unicode") << "{\\rtf1 \\u-99999999?a\\u99999999?b}"
                                           << "a" << 4;
    QTest::newRow("truncated in font table") << "{\\rtf1{\\fonttbl"
                                             << "" << 0;
    QTest::newRow("truncated in control word") << "{\\rtf1 a\\"
                                               << "a" << 1;
    QTest::newRow("truncated in hex") << "{\\rtf1 a\\'f"
                                      << "a" << 1;
    QTest::newRow("stray closing braces") << "{\\rtf1 a}}}}"
                                          << "a" << 1;
    QTest::newRow("binary beyond the end") << "{\\rtf1 a\\bin999999999 {}}}"
                                           << "a" << 1;
    // \bin3 covers the three braces after the space; read as syntax they would end the document
    // before b.
    QTest::newRow("binary hides braces") << "{\\rtf1 a\\bin3 }}}b}"
                                         << "ab" << 2;
    QTest::newRow("huge uc") << "{\\rtf1\\uc999999999 \\u65 abcdefghijklmnopqrstuvwxyz}"
                             << "Aqrstuvwxyz" << 11;
    // survivesHostileInput() checks the outcome: a left margin within 31680 twips, which is 22
    // inches or 2112 pixels, and no more than 64 tab stops.
    QTest::newRow("huge indents and tabs") << QStringLiteral("{\\rtf1\\li999999999\\fi-999999999\\sb-5")
                                                  + QStringLiteral("\\tx99999999").repeated(1000) + QStringLiteral(" a}")
                                           << "a" << 1;
    QTest::newRow("huge colour table") << QStringLiteral("{\\rtf1{\\colortbl")
                                              + QStringLiteral("\\red999;").repeated(10000)
                                              + QStringLiteral("}\\cf9999 a}")
                                       << "a" << 1;
    QTest::newRow("long control word and digits")
        << QStringLiteral("{\\rtf1\\") + QString(5000, QLatin1Char('b')) + QStringLiteral("12345678901234567890 a}")
        << "a" << 1;
    // The numbers are code units that QTextDocument uses for itself or that are no characters:
    // -560 and -559 are U+FDD0 and U+FDD1, 8233 is the paragraph separator, -4 the object
    // replacement character, -9216 half of a surrogate pair. Let through, they could break the
    // document's structure.
    QTest::newRow("internal characters of the document")
        << "{\\rtf1 a\\u65533?\\u-1?\\u-560?\\u-559?\\u8233?\\u0?\\u13?\\u-4?b\\u-9216?}"
        << "a" << 12;
    QTest::newRow("lone surrogates") << "{\\rtf1 \\u-10179?x\\u-8704?}"
                                     << "x" << 3;
    QTest::newRow("list text and pictures unterminated")
        << "{\\rtf1{\\pntext{\\*\\pn\\pnlvlblt{\\pict\\pngblip 89504e470d0a1a0a"
        << "" << 0;
    // \result is shown in an object, but not when a skipped group encloses it; the outer group
    // decides.
    QTest::newRow("object result nested in skipped")
        << "{\\rtf1{\\*\\x{\\object{\\result hidden}}}{\\object{\\result shown}}}"
        << "shown" << 5;

    // Groups past the depth limit that each change the state: past the second limit, on the
    // states saved, their changes are dropped, and the text stays.
    QTest::newRow("100000 nested groups that change the state")
        << QStringLiteral("{\\rtf1 ") + QStringLiteral("{\\b ").repeated(100000) + QStringLiteral("x")
               + QString(100000, QLatin1Char('}')) + QStringLiteral("y}")
        << "xy" << 2;
    // 100002 has room for b, one line break and 100000 letters, so notes inside a note cannot each
    // begin a paragraph.
    QTest::newRow("a footnote in every group, 100000 deep")
        << QStringLiteral("{\\rtf1 ") + QStringLiteral("{\\footnote a").repeated(100000)
               + QString(100000, QLatin1Char('}')) + QStringLiteral("b}")
        << "b\na" << 100002;

    // Found by the fuzzer: text in a font named like the bullet font kept its Turkish letters
    // only while the bullet font had an entry of its own.
    QTest::newRow("text in the bullet font's family")
        << "{\\rtf1\\ansi\\ansicpg1254{\\fonttbl{\\f0\\fnil Symbol;}}\\f0{\\pntext\\'B7\\tab}\\'ddki}"
        << "İki" << 3;

    // Input that once took time in proportion to the square of its length.
    QTest::newRow("many runs in one paragraph")
        << QStringLiteral("{\\rtf1 ") + QStringLiteral("\\b a\\b0 b\\i c\\i0 d").repeated(50000) + QStringLiteral("}")
        << "abcdabcd" << 200000;
    QTest::newRow("long bullet list") << QStringLiteral("{\\rtf1 ")
                                             + QStringLiteral("{\\pntext\\'b7\\tab}a\\par ").repeated(50000)
                                             + QStringLiteral("}")
                                      << "a\na" << 100000;
    QString fonts = QStringLiteral("{\\rtf1{\\fonttbl");
    // 5000 fonts, and each of the 100000 runs changes to the next one: a lookup that walks the
    // font table for each run would take up to 500 million steps.
    for (int i = 0; i < 5000; ++i)
        fonts += QStringLiteral("{\\f%1 Font%1;}").arg(i);
    fonts += QLatin1Char('}');
    for (int i = 0; i < 100000; ++i)
        fonts += QStringLiteral("\\f%1\\cf%1 x").arg(i % 5000);
    QTest::newRow("many fonts and runs") << fonts + QLatin1Char('}') << "xxx" << 100000;
    QString tabs = QStringLiteral("{\\rtf1 ");
    for (int i = 0; i < 30000; ++i)
        tabs += QStringLiteral("\\pard\\tx%1 a\\par ").arg(i);
    QTest::newRow("a different tab stop in every paragraph") << tabs + QLatin1Char('}') << "a\na" << 60000;
    // The image data is cut short. The bound allows one character for a picture, whether or not it
    // is kept.
    QTest::newRow("many pictures in one paragraph")
        << QStringLiteral("{\\rtf1 ")
               + QStringLiteral("{\\pict\\pngblip 89504e470d0a1a0a0000000d49484452000000010000000108}").repeated(20000)
               + QStringLiteral("}")
        << "" << 20000;

    // Noise that never closes the outermost group, so all of it goes through the reader.
    QRandomGenerator random(20240101);
    // Left uninitialized since the loop sets each character. The generator has a fixed seed, so a
    // failure can be repeated with the same input.
    QString noise(5 * 1024 * 1024, Qt::Uninitialized);
    for (QChar& c : noise) {
        c = QChar(char16_t(random.bounded(256)));
        if (c == QLatin1Char('}'))
            c = QLatin1Char('{');
    }
    QTest::newRow("5 MB random bytes as RTF") << QStringLiteral("{\\rtf1 ") + noise << "" << int(noise.size());
    QString rtfNoise(1024 * 1024, Qt::Uninitialized);
    // The characters that RTF control words and escapes are made of, with the backslash three
    // times to make it frequent. There is no closing brace, so the document's group stays open to
    // the end.
    static const char alphabet[] = "{\\\\\\'0123456789abcdefuclparbinpictfsbd- ;*";
    for (QChar& c : rtfNoise)
        c = QLatin1Char(alphabet[random.bounded(int(sizeof alphabet - 1))]);
    QTest::newRow("1 MB of RTF-like noise") << QStringLiteral("{\\rtf1 ") + rtfNoise << "" << int(rtfNoise.size());
}

void TestRtf::randomBytesAreNotRtf()
{
    QRandomGenerator random(7);
    QString noise(5 * 1024 * 1024, Qt::Uninitialized);
    for (QChar& c : noise)
        c = QChar(char16_t(random.bounded(256)));
    // Rules out that the noise happens to begin with white space and the RTF signature.
    noise[0] = QLatin1Char('x');
    QTextDocument doc;
    QVERIFY(!Rtf::read(noise, &doc, defaultFont()));
    // Line breaks become paragraphs (a CR LF pair one of them); every other byte stays.
    QVERIFY(doc.characterCount() <= noise.size() + 1);
    // A CR LF pair comes up about once in 65536 characters, some 80 times here, so 1 % leaves
    // ample room.
    QVERIFY(doc.characterCount() > noise.size() * 0.99);
    QVERIFY(doc.toPlainText().startsWith(QLatin1Char('x')));
}

void TestRtf::survivesHostileInput()
{
    QFETCH(QString, rtf);
    QFETCH(QString, expected);
    QFETCH(int, maxLength);

    QTextDocument doc;
    // Damaged input is still RTF once it begins with the signature, so the reader must answer true
    // and leave a usable document.
    QVERIFY(Rtf::read(rtf, &doc, defaultFont()));
    const QString text = doc.toPlainText();
    QVERIFY2(text.contains(expected), qPrintable(text.left(200)));
    QVERIFY(text.size() <= maxLength);
    for (const QChar c : doc.toRawText()) {
        // toRawText() has paragraph ends as U+2029, so a newline or another control character in
        // it would come from the input itself; a tab is legitimate.
        QVERIFY(c.unicode() >= 0x20 || c == QLatin1Char('\t'));
        // These are noncharacters, and QTextDocument marks the start and end of frames and tables
        // with the first two.
        QVERIFY(c.unicode() < 0xFDD0 || c.unicode() > 0xFDEF);
    }
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextCharFormat f = b.charFormat();
        QVERIFY(f.fontPointSize() <= 1638);
        QVERIFY(qAbs(b.blockFormat().leftMargin()) <= 31680 / 15.0);
        QVERIFY(b.blockFormat().tabPositions().size() <= 64);
    }

    // What was read can be written and read again.
    const QString written = Rtf::write(&doc);
    QTextDocument again;
    QVERIFY(Rtf::read(written, &again, defaultFont()));
    QCOMPARE(again.toRawText(), doc.toRawText());
}

// From the eleventh on, a sentence has 41 characters, so the last two rows are 123 characters
// apart; by their names they lie on either side of the length where cutting begins.
void TestRtf::longParagraphsInPieces_data()
{
    // Sentences with a bold run; the paragraph's own format before its text.
    QTest::addColumn<QString>("paragraph");
    QTest::addColumn<int>("sentences");
    QTest::newRow("plain, 60 KB") << QString() << 600;
    QTest::newRow("centred with spacing and indents") << QStringLiteral("\\qc\\fi360\\li720\\sb120\\sa240 ") << 600;
    QTest::newRow("a bullet") << QStringLiteral(
        "{\\pntext\\f1\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'b7}}\\fi-200\\li400 ")
                              << 300;
    QTest::newRow("just past one piece") << QString() << 83;
    QTest::newRow("one piece") << QString() << 80;
}

// A long paragraph is shown in pieces and written back as the one paragraph it was, with its
// format; the paragraphs around it stay as they were.
void TestRtf::longParagraphsInPieces()
{
    QFETCH(QString, paragraph);
    QFETCH(int, sentences);
    QString rtf = QStringLiteral("{\\rtf1\\ansi\\ansicpg1254\\deff0{\\fonttbl{\\f0\\fnil\\fcharset162 Liberation Sans;}"
                                 "{\\f1\\fnil\\fcharset2 Symbol;}}\\pard\\f0\\fs20 Önce\\par\\pard")
                  + paragraph;
    for (int i = 0; i < sentences; ++i)
        rtf += QStringLiteral("Seyhan \\'fdrma\\'f0\\'fd %1 {\\b \\'e7ukurova} ovas\\'fdn\\'fd sular. ").arg(i);
    rtf += QStringLiteral("\\par\\pard Sonra\\par}");
    const std::unique_ptr<QTextDocument> whole = readRtf(rtf);
    const int wholeBlocks = whole->blockCount();
    const QString written = Rtf::write(whole.get());
    // Read a second time, as cutLongParagraphs() changes the document it is given; whole stays
    // uncut as the measure for the pieces.
    const std::unique_ptr<QTextDocument> pieces = readRtf(rtf);
    Rtf::cutLongParagraphs(pieces.get());
    // Cutting is for display and no edit by the user, so the document must not count as changed.
    QVERIFY(!pieces->isModified());
    const QTextBlock first = pieces->begin().next();
    const int length = first.length() - 1;
    const int count = whole->begin().next().length() - 1;
    // The number of added paragraphs, not of pieces: 2.5 times the soft length gives 2 more, three
    // pieces in all. Up to the soft length nothing is cut.
    QCOMPARE(pieces->blockCount() - wholeBlocks, count <= Rtf::SoftPieceLength ? 0 : count / Rtf::SoftPieceLength);
    for (QTextBlock b = first.next(); Rtf::continuesParagraph(b); b = b.next()) {
        QVERIFY(b.length() - 1 <= Rtf::HardPieceLength);
        QVERIFY(b.previous().text().endsWith(QLatin1Char(' ')));   // cut between words
        // A later piece looks like the running text of the first: no marker and no first-line
        // indent, which would otherwise show in the middle of the paragraph.
        QVERIFY(!b.textList());
        QCOMPARE(b.blockFormat().textIndent(), 0.0);
    }
    QVERIFY(length <= Rtf::HardPieceLength);
    QCOMPARE(first.textList() != nullptr, !paragraph.isEmpty() && paragraph.contains(QLatin1String("pnlvlblt")));
    // The same RTF as from the uncut document: pieces leave no trace in what is stored, first-line
    // indent and bullet included.
    QCOMPARE(Rtf::write(pieces.get()), written);
    // A copy of the text, put back together, is the paragraph again.
    QTextDocument copy;
    copy.setDefaultFont(defaultFont());
    // A fragment is what a copy through the clipboard carries. The mark by which
    // continuesParagraph() knows a piece has to survive it, or joinPieces() could not tell pieces
    // from paragraphs.
    QTextCursor(&copy).insertFragment(QTextDocumentFragment(pieces.get()));
    Rtf::joinPieces(&copy);
    QCOMPARE(copy.toPlainText(), whole->toPlainText());
    QCOMPARE(Rtf::write(&copy), written);
}

QTEST_MAIN(TestRtf)
#include "tst_rtf.moc"
