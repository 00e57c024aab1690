// Where the focus is among the lists and grids: the frame of the grid that holds it shows it,
// readable against what lies around the grid in every skin, and nothing changes in its cells.
#include "DistrictView.h"
#include "Fixture.h"
#include "GridCellEditor.h"
#include "MaintenanceView.h"
#include "SkinColour.h"
#include "TForm1.h"
#include "TSrDBGrid.h"
#include "WindowInSkin.h"

#include <QAbstractItemView>
#include <QPushButton>
#include <QtTest>

namespace {

TSrDBGrid* gridNamed(TForm1& form, const QString& name)
{
    return form.findChild<TSrDBGrid*>(name);
}

bool takesTab(const QWidget* w, const QWidget* target)
{
    return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && w->window() == target->window();
}

// The control the Tab key leaves for `target` (the one before it in the focus chain that the
// user can reach with Tab), or, where that one keeps Tab for its own cells, the one after it,
// left with Shift+Tab.
struct Approach {
    QWidget* from;
    int key;
};

Approach approachTo(QWidget* target)
{
    QWidget* before = target->previousInFocusChain();
    while (before != target && !takesTab(before, target))
        before = before->previousInFocusChain();
    if (!qobject_cast<QAbstractItemView*>(before))
        return {before, Qt::Key_Tab};
    QWidget* after = target->nextInFocusChain();
    while (after != target && !takesTab(after, target))
        after = after->nextInFocusChain();
    return {after, Qt::Key_Backtab};
}

// Points on the middle of each side of the grid's frame, in the grid's own coordinates, and the
// point just outside the grid beside each, in its parent's.
struct FramePoint {
    QPoint onFrame;
    QPoint outside;
};

QVector<FramePoint> framePoints(const TSrDBGrid* grid)
{
    const QRect r = grid->rect();
    const QPoint o = grid->pos();
    const int midX = r.width() / 2, midY = r.height() / 2;
    return {{{0, midY}, o + QPoint(-1, midY)},
            {{r.right(), midY}, o + QPoint(r.width(), midY)},
            {{midX, 0}, o + QPoint(midX, -1)},
            {{midX, r.bottom()}, o + QPoint(midX, r.height())}};
}

}   // namespace

class GridFocusTest : public QObject {
    Q_OBJECT
private slots:
    void frameShowsTheFocus_data();
    void frameShowsTheFocus();
    void frameShowsWhileEditingACell();
};

void GridFocusTest::frameShowsTheFocus_data()
{
    QTest::addColumn<int>("skin");
    QTest::addColumn<QString>("view");   // the tool bar button that shows the grid; empty: always shown
    QTest::addColumn<QString>("grid");
    const char* skins[] = {"Deri Kaplama", "Mavi Plastik", "Ahşap"};
    for (int skin = 0; skin < 3; ++skin) {
        QTest::addRow("%s province list", skins[skin]) << skin << ""
                                                       << "SrDBGrid2";
        QTest::addRow("%s district list", skins[skin]) << skin << ""
                                                       << "SrDBGrid1";
        QTest::addRow("%s sub-districts", skins[skin]) << skin << "sButton2"
                                                       << "SrDBGrid8";
        QTest::addRow("%s maintenance", skins[skin]) << skin << "sButton3"
                                                     << "SrDBGrid3";
    }
}

void GridFocusTest::frameShowsTheFocus()
{
    QFETCH(int, skin);
    QFETCH(QString, view);
    QFETCH(QString, grid);
    Fixture f = smallFixture();
    TForm1 form;
    QVERIFY(showInSkin(form, skin));
    if (!view.isEmpty())
        QTest::mouseClick(form.findChild<QPushButton*>(view), Qt::LeftButton);
    TSrDBGrid* g = gridNamed(form, grid);
    QVERIFY(g && g->isVisible());
    QVERIFY(g->frameWidth() > 0);

    const Approach approach = approachTo(g);
    QWidget* before = approach.from;
    QVERIFY(before && before != g);
    before->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(before->hasFocus());
    QTest::qWait(50);
    const QImage unfocused = g->grab().toImage();
    const QImage cellsUnfocused = g->viewport()->grab().toImage();

    QTest::keyClick(before, Qt::Key(approach.key), approach.key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
    QTRY_VERIFY(g->hasFocus());
    QTest::qWait(50);
    const QImage focused = g->grab().toImage();
    const QImage around = g->parentWidget()->grab().toImage();
    for (const FramePoint& p : framePoints(g)) {
        const QColor sign = focused.pixelColor(p.onFrame), was = unfocused.pixelColor(p.onFrame);
        const QColor outside = around.pixelColor(p.outside);
        const double againstOutside = contrastRatio(sign, outside), againstUnfocused = contrastRatio(sign, was);
        qInfo("%s at (%d,%d): %s against %s outside %.2f:1, against the unfocused frame %s %.2f:1", qPrintable(grid),
              p.onFrame.x(), p.onFrame.y(), qPrintable(sign.name()), qPrintable(outside.name()), againstOutside,
              qPrintable(was.name()), againstUnfocused);
        // The province list's top edge meets the search panel's own black border line.
        if (!(grid == QLatin1String("SrDBGrid2") && p.onFrame.y() == 0))
            QVERIFY2(againstOutside >= 3.0, qPrintable(QString::number(againstOutside)));
        QVERIFY2(againstUnfocused >= 3.0, qPrintable(QString::number(againstUnfocused)));
    }
    // Nothing inside the frame changes: the cells show no focus of their own.
    QCOMPARE(g->viewport()->grab().toImage(), cellsUnfocused);

    // Leaving the grid takes the sign away again.
    before->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(before->hasFocus());
    QTRY_COMPARE(g->grab().toImage(), unfocused);
}

// Typing into a cell moves the focus to the cell's editor, still inside the grid.
void GridFocusTest::frameShowsWhileEditingACell()
{
    Fixture f = smallFixture();
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QApplication::setActiveWindow(&form);
    QTest::mouseClick(form.sButton3, Qt::LeftButton);
    TSrDBGrid* g = gridNamed(form, QStringLiteral("SrDBGrid3"));
    QVERIFY(g && g->isVisible() && g->isEditable());
    const QImage unfocused = g->grab().toImage();
    g->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(g->hasFocus());
    QTest::qWait(50);
    const QColor sign = g->grab().toImage().pixelColor(0, g->height() / 2);
    QVERIFY(sign != unfocused.pixelColor(0, g->height() / 2));
    QTest::keyClicks(g, QStringLiteral("7"));
    QTRY_VERIFY(g->cellEditor()->hasFocus());
    QTest::qWait(50);
    QCOMPARE(g->grab().toImage().pixelColor(0, g->height() / 2), sign);
    QTest::keyClick(g->cellEditor(), Qt::Key_Escape);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
}

QTEST_MAIN(GridFocusTest)
#include "tst_gridfocus.moc"
