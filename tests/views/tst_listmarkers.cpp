// Bullets and numbers in the description editor stand where rich-edit controls draw them:
// at the paragraph's first-line indent (\li + \fi), in the size of the paragraph's text, on
// its first line's baseline, and nowhere else in the hanging space.
#include "DBRichEdit.h"
#include "RtfCodec.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest>

namespace {

QFont textFont(int pixelSize)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(pixelSize);
    return font;
}

// The bounding box of the dark pixels of `image` within `area`.
QRect inkIn(const QImage& image, const QRect& area)
{
    QRect box;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(image.pixel(x, y)) < 160)
                box |= QRect(x, y, 1, 1);
    return box;
}

const QString Header = QStringLiteral(
    "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Liberation Sans;}{\\f1\\fnil\\fcharset2 Symbol;}}");
const QString Filler = QStringLiteral("\\pard\\fs32 dolgu\\par ").repeated(30);

// An editor on white, sized as the description editors are.
void setUp(DBRichEdit& editor)
{
    QPalette palette = editor.palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    editor.setPalette(palette);
    editor.resize(339, 200);
}

// Checks the pixels of the hanging space of `block`'s first line as the editor shows it:
// they are the marker, at \li + \fi (`indent`), as wide as `marker` in the text's font and
// placed on the line as text of that font would be.
void checkMarker(DBRichEdit& editor, const QTextBlock& block, const QString& marker, int pixelSize, int indent,
                 int textStart)
{
    QApplication::processEvents();
    const QImage shot = editor.viewport()->grab().toImage();
    const QTextDocument* doc = editor.document();

    // Where Qt laid out the paragraph's first line, in the viewport.
    const int scroll = editor.verticalScrollBar()->value();
    const QPointF origin = doc->documentLayout()->blockBoundingRect(block).topLeft() - QPointF(0, scroll);
    const QTextLine line = block.layout()->lineAt(0);
    const int left = qRound(doc->documentMargin());
    QCOMPARE(qRound(origin.x() + line.x()), left + textStart);
    const int baseline = qRound(origin.y() + line.y() + line.ascent());
    const QRect lineBand(0, qRound(origin.y() + line.y()), left + textStart, qRound(line.height()));
    QVERIFY(lineBand.top() >= 0 && lineBand.bottom() < shot.height());

    const QFontMetricsF metrics(textFont(pixelSize));
    const QRect ink = inkIn(shot, lineBand);
    QVERIFY2(!ink.isEmpty(), "no marker drawn");
    QVERIFY2(qAbs(ink.left() - (left + indent)) <= 2, qPrintable(QStringLiteral("marker at %1").arg(ink.left())));
    QVERIFY2(ink.right() <= left + indent + metrics.horizontalAdvance(marker) + 1,
             qPrintable(QStringLiteral("ink up to %1").arg(ink.right())));
    if (marker.at(0).isDigit() || marker.at(0).isLetter()) {
        // A number stands on the baseline, as tall as the text's capitals.
        QVERIFY2(ink.bottom() >= baseline - 2 && ink.bottom() <= baseline + 1,
                 qPrintable(QStringLiteral("bottom %1, baseline %2").arg(ink.bottom()).arg(baseline)));
        QVERIFY2(qAbs(ink.height() - metrics.capHeight()) <= 2,
                 qPrintable(QStringLiteral("height %1, capitals %2").arg(ink.height()).arg(metrics.capHeight())));
    } else {
        // A bullet sits among the small letters: its middle between theirs and their top.
        const double middle = baseline - metrics.xHeight() / 2;
        const double top = baseline - metrics.xHeight();
        QVERIFY2(ink.center().y() >= top - 1 && ink.center().y() <= middle + 1,
                 qPrintable(
                     QStringLiteral("centre %1, small letters %2 to %3").arg(ink.center().y()).arg(top).arg(baseline)));
        QVERIFY2(ink.height() >= metrics.xHeight() / 2,
                 qPrintable(QStringLiteral("height %1, small letters %2").arg(ink.height()).arg(metrics.xHeight())));
    }
}

}   // namespace

class TestListMarkers : public QObject {
    Q_OBJECT

private slots:
    void drawsMarkersWhereRichEditDoes_data();
    void drawsMarkersWhereRichEditDoes();
    void newItemTypedGetsItsMarker();
};

void TestListMarkers::drawsMarkersWhereRichEditDoes_data()
{
    QTest::addColumn<QString>("rtf");
    QTest::addColumn<bool>("bulletsButton");   // the paragraph made a bullet paragraph by the editor
    QTest::addColumn<QString>("marker");
    QTest::addColumn<int>("pixelSize");   // of the text
    QTest::addColumn<int>("indent");      // \li + \fi, pixels
    QTest::addColumn<int>("textStart");   // \li, pixels

    const QString bullet = QStringLiteral(
        "{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}");
    QTest::newRow("WordPad bullet") << Header + QStringLiteral("\\pard") + bullet
                                           + QStringLiteral("\\fi-360\\li720\\f0\\fs32 Madde\\par}")
                                    << false << QStringLiteral("\u2022") << 21 << 24 << 48;
    QTest::newRow("number 10") << Header
                                      + QStringLiteral(
                                          "{\\listtext 10.\\tab}\\pard\\ls1\\fi-720\\li1080\\f0\\fs32 Madde\\par}")
                               << false << QStringLiteral("10.") << 21 << 24 << 72;
    QTest::newRow("lower roman from 9, wider indents")
        << Header
               + QStringLiteral("\\pard{\\pntext\\f0 ix.\\tab}{\\*\\pn\\pnlvlbody\\pnf0\\pnindent0\\pnstart9\\pnlcrm"
                                "{\\pntxta.}}\\fi-540\\li1260\\f0\\fs32 Madde\\par}")
        << false << QStringLiteral("ix.") << 21 << 48 << 84;
    QTest::newRow("scrolled into view")
        << Header + Filler + QStringLiteral("{\\listtext 3.\\tab}\\pard\\ls1\\fi-720\\li1080\\f0\\fs32 Madde\\par}")
        << false << QStringLiteral("3.") << 21 << 24 << 72;
    // The bullets button: a hanging offset of 10 points (13 1/3 px) in the window's font.
    QTest::newRow("bullets button") << QStringLiteral("Madde") << true << QStringLiteral("\u2022") << 11 << 0 << 13;
}

void TestListMarkers::drawsMarkersWhereRichEditDoes()
{
    QFETCH(QString, rtf);
    QFETCH(bool, bulletsButton);
    QFETCH(QString, marker);
    QFETCH(int, pixelSize);
    QFETCH(int, indent);
    QFETCH(int, textStart);

    DBRichEdit editor;
    setUp(editor);
    QTextDocument* doc = editor.document();
    Rtf::read(rtf, doc, textFont(11));
    const QTextBlock block = doc->lastBlock();
    if (bulletsButton)
        Rtf::setBullets(QTextCursor(block), true, 10);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    editor.verticalScrollBar()->setValue(editor.verticalScrollBar()->maximum());
    checkMarker(editor, block, marker, pixelSize, indent, textStart);
}

void TestListMarkers::newItemTypedGetsItsMarker()
{
    DBRichEdit editor;
    setUp(editor);
    Rtf::read(Header + QStringLiteral("{\\listtext 10.\\tab}\\pard\\ls1\\fi-720\\li1080\\f0\\fs32 On\\par}"),
              editor.document(), textFont(11));
    editor.setReadOnly(false);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    editor.moveCursor(QTextCursor::End);
    QTest::keyClick(editor.viewport(), Qt::Key_Return);
    QTest::keyClicks(editor.viewport(), QStringLiteral("On bir"));
    QCOMPARE(editor.document()->blockCount(), 2);
    checkMarker(editor, editor.document()->lastBlock(), QStringLiteral("11."), 21, 24, 72);
}

QTEST_MAIN(TestListMarkers)
#include "tst_listmarkers.moc"
