// The colour scheme that goes with each item of the skin chooser, and how it is put on the
// boxes and grids.
#include "ColourScheme.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTextEdit>
#include <QtTest>

// Checks which colours schemeFor gives for a chooser index and how applyScheme puts them on live
// widgets. QtTest runs the private slots, and schemeByIndex runs once for each row of its _data
// slot, fetching the columns by name. Two tests look only at what schemeFor returns. The last one
// hands such a result to applyScheme and reads the colours back from palettes and from a property.
class TestColourScheme : public QObject {
    Q_OBJECT
private slots:
    void schemeByIndex_data();
    void schemeByIndex();
    void noSchemeOutsideTheItems();
    void applyColoursBoxesAndGrids();
};

void TestColourScheme::schemeByIndex_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QColor>("windowBrush");
    QTest::addColumn<QColor>("boxes");
    QTest::addColumn<QColor>("alternate");
    // 0x00BBGGRR as stored: 14408667 = 0x00DBDBDB, 15592943 = 0x00EDEDEF, ...
    QTest::newRow("0 Deri Kaplama") << 0 << QColor(0xDB, 0xDB, 0xDB) << QColor(0xEF, 0xED, 0xED)
                                    << QColor(0xDC, 0xDC, 0xDC);
    QTest::newRow("1 Mavi Plastik") << 1 << QColor(0xD8, 0xEA, 0xFA) << QColor(0xDB, 0xE7, 0xEF)
                                    << QColor(0xE3, 0xEA, 0xF9);
    QTest::newRow("2 Ahşap") << 2 << QColor(0xCD, 0xA7, 0x6D) << QColor(0xEA, 0xDE, 0xCC) << QColor(0xD8, 0xC5, 0xA8);
}

void TestColourScheme::schemeByIndex()
{
    QFETCH(int, index);
    QFETCH(QColor, windowBrush);
    QFETCH(QColor, boxes);
    QFETCH(QColor, alternate);
    const std::optional<ColourScheme> s = schemeFor(index);
    // A failed QVERIFY leaves the slot at once, so an empty optional is not dereferenced below.
    QVERIFY(s);
    QCOMPARE(s->windowBrush, windowBrush);
    QCOMPARE(s->boxColour, boxes);
    QCOMPARE(s->gridAlternate, alternate);
}

void TestColourScheme::noSchemeOutsideTheItems()
{
    QVERIFY(!schemeFor(-1));   // nothing chosen
    QVERIFY(!schemeFor(3));
}

void TestColourScheme::applyColoursBoxesAndGrids()
{
    QWidget window;
    auto* edit = new QLineEdit(&window);
    auto* rich = new QTextEdit(&window);
    auto* chooser = new QComboBox(&window);
    auto* grid = new QTableView(&window);
    QObject plainGrid;   // any object with the property will do
    const QColor before = edit->palette().color(QPalette::Button);

    const ColourScheme ahsap = *schemeFor(2);
    // The null entries stand in the middle of both lists, so applyScheme has to skip them and
    // still reach the objects after them.
    applyScheme(ahsap, {edit, nullptr, rich, chooser}, {grid, nullptr, &plainGrid});
    QCOMPARE(edit->palette().color(QPalette::Base), ahsap.boxColour);
    QCOMPARE(edit->palette().color(QPalette::Button), before);   // only a combo box's button
    QCOMPARE(rich->palette().color(QPalette::Base), ahsap.boxColour);
    // A text edit draws its text area on the viewport, a widget of its own, so that palette is
    // checked as well.
    QCOMPARE(rich->viewport()->palette().color(QPalette::Base), ahsap.boxColour);
    QCOMPARE(chooser->palette().color(QPalette::Base), ahsap.boxColour);
    QCOMPARE(chooser->palette().color(QPalette::Button), ahsap.boxColour);
    QCOMPARE(grid->property("ColorAlternative").value<QColor>(), ahsap.gridAlternate);
    QCOMPARE(plainGrid.property("ColorAlternative").value<QColor>(), ahsap.gridAlternate);
    QVERIFY(!window.palette().isBrushSet(QPalette::Active, QPalette::Base));   // nothing else

    // The next scheme replaces it.
    const ColourScheme deri = *schemeFor(0);
    // Applied over the wood colours without a reset, so the new values must overwrite the old
    // ones.
    applyScheme(deri, {edit}, {grid});
    QCOMPARE(edit->palette().color(QPalette::Base), deri.boxColour);
    QCOMPARE(grid->property("ColorAlternative").value<QColor>(), deri.gridAlternate);
}

QTEST_MAIN(TestColourScheme)
#include "tst_colourscheme.moc"
