// Choosing a skin: the skin, its colour scheme, and what the controls show.
#include "DBRichEdit.h"
#include "DescriptionEditor.h"
#include "DistrictView.h"
#include "EffectLabel.h"
#include "Fixture.h"
#include "MaintenanceView.h"
#include "ProvinceView.h"
#include "SkinManager.h"
#include "TColor.h"
#include "TForm1.h"
#include "TSrDBGrid.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// setCurrentIndex() alone emits no activated(), which Qt keeps for a pick by the user, so the
// signal is sent by hand. It goes out even when the index stays the same, which is how a test
// picks the skin already in force.
void choose(TForm1& form, int index)
{
    // As the user picks an item from the open list.
    form.cbSkinList->setCurrentIndex(index);
    emit form.cbSkinList->activated(index);
}

// Renders the widget afresh and reads one point of the picture, so a test checks what is painted
// and not just a stored colour. The point counts from the widget's own top left corner; for a list
// or a text box, pass the viewport.
QColor pixel(QWidget* w, const QPoint& at)
{
    return w->grab().toImage().pixelColor(at);
}

QList<TSrDBGrid*> grids(TForm1& form)
{
    return {form.SrDBGrid1,
            form.SrDBGrid2,
            form.districtView()->SrDBGrid8,
            form.maintenanceView()->SrDBGrid3,
            form.maintenanceView()->SrDBGrid4,
            form.maintenanceView()->SrDBGrid7};
}

}   // namespace

// Each test builds its own fixture and window, so the count of loads starts over at 1 and the
// order of the tests does not matter.
class SkinsTest : public QObject {
    Q_OBJECT
private slots:
    void startState();
    void theSkinInForceIsNotReloaded();
    void schemes_data();
    void schemes();
    void arrowKeysApplyAtOnce();
    void fontsSurviveASwitch();
};

void SkinsTest::startState()
{
    Fixture f = smallFixture();
    TForm1 form;
    form.show();
    QCOMPARE(form.skinManager()->skinName(), QStringLiteral("Mavi Plastik"));
    QCOMPARE(form.skinManager()->loadCount(), 1);
    QCOMPARE(form.cbSkinList->currentText(), QStringLiteral("Mavi Plastik"));
    for (QWidget* box : QList<QWidget*>{form.Yazi1, form.districtDescription()->editor, form.cbSkinList, form.Edit1})
        QCOMPARE(box->palette().color(QPalette::Base), tcolor(15722459));
    for (TSrDBGrid* grid : grids(form))
        QCOMPARE(grid->colorAlternative(), tcolor(16378595));
    QCOMPARE(form.windowBrush(), form.palette().color(QPalette::Button));   // button face until a choice
    QCOMPARE(form.SrDBGrid1->fixedColor(), tcolor(14070917));
    QCOMPARE(form.provinceView()->sLabelFX4->textColor(), QColor(0xA9, 0xDC, 0xFF));   // light blue, not peach
    QVERIFY(!(form.cbSkinList->focusPolicy() & Qt::TabFocus));                         // Tab passes it by
    QVERIFY(form.cbSkinList->toolTip().isEmpty());
}

void SkinsTest::theSkinInForceIsNotReloaded()
{
    Fixture f = smallFixture();
    TForm1 form;
    form.show();
    // Index 1 is the skin loaded at the start: the count stays at 1, yet the window brush leaves
    // the button face for the scheme's colour.
    choose(form, 1);
    QCOMPARE(form.skinManager()->loadCount(), 1);
    QCOMPARE(form.windowBrush(), tcolor(16444120));
    choose(form, 2);
    choose(form, 2);   // again: colours applied again, nothing reloaded
    QCOMPARE(form.skinManager()->loadCount(), 2);
    // The box's palette is overwritten so that its colour can come back only if choosing the same
    // skin applies the scheme again.
    form.Yazi1->setPalette(QPalette(Qt::red));
    choose(form, 2);
    QCOMPARE(form.skinManager()->loadCount(), 2);
    QCOMPARE(form.Yazi1->palette().color(QPalette::Base), tcolor(13426410));
}

void SkinsTest::schemes_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("skin");
    QTest::addColumn<quint32>("brush");
    QTest::addColumn<quint32>("boxes");
    QTest::addColumn<quint32>("alternate");
    QTest::addColumn<quint32>("fixed");
    QTest::addColumn<QColor>("labels");
    // Values must have exactly their column's type, hence the u suffixes and the QColor around
    // Qt::white. The colours are TColor numbers with red in the lowest byte: 16768169 is 0xFFDCA9,
    // the light blue QColor(0xA9, 0xDC, 0xFF) of startState().
    QTest::newRow("Deri Kaplama") << 0 << "Deri Kaplama" << 14408667u << 15592943u << 14474460u << 9935003u
                                  << QColor(Qt::white);
    QTest::newRow("Mavi Plastik") << 1 << "Mavi Plastik" << 16444120u << 15722459u << 16378595u << 14070917u
                                  << tcolor(16768169);
    QTest::newRow("Ahşap") << 2 << "Ahşap" << 7186381u << 13426410u << 11060696u << 5735325u << tcolor(12249087);
}

void SkinsTest::schemes()
{
    QFETCH(int, index);
    QFETCH(QString, skin);
    QFETCH(quint32, brush);
    QFETCH(quint32, boxes);
    QFETCH(quint32, alternate);
    QFETCH(quint32, fixed);
    QFETCH(QColor, labels);
    Fixture f = smallFixture();
    TForm1 form;
    form.show();
    // Index 0 is reached from 2, and 1 and 2 from 0, so the skin tested is never in force already
    // and each row makes a real switch.
    choose(form, index == 0 ? 2 : 0);   // from another skin
    choose(form, index);
    QCOMPARE(form.skinManager()->skinName(), skin);
    QCOMPARE(form.windowBrush(), tcolor(brush));
    // What the user sees: the boxes' empty background, the lists' second rows, the title rows.
    QCOMPARE(pixel(form.Yazi1->viewport(), QPoint(300, 300)), tcolor(boxes));
    QCOMPARE(pixel(form.Edit1, QPoint(100, 8)), tcolor(boxes));
    // The point lies 3 pixels in from the cell's right edge and 2 below its top, to meet
    // background and not text. Row 1 has the alternate colour, row 2 below it is white again.
    QCOMPARE(pixel(form.SrDBGrid2->viewport(),
                   form.SrDBGrid2->visualRect(form.SrDBGrid2->model()->index(1, 1)).topRight() + QPoint(-3, 2)),
             tcolor(alternate));
    QCOMPARE(pixel(form.SrDBGrid2->viewport(),
                   form.SrDBGrid2->visualRect(form.SrDBGrid2->model()->index(2, 1)).topRight() + QPoint(-3, 2)),
             QColor(Qt::white));
    QCOMPARE(pixel(form.SrDBGrid1->horizontalHeader()->viewport(), QPoint(140, 3)), tcolor(fixed));
    for (TSrDBGrid* grid : grids(form)) {
        QCOMPARE(grid->colorAlternative(), tcolor(alternate));
        QCOMPARE(grid->fixedColor(), tcolor(fixed));
    }
    QCOMPARE(form.Label10->textColor(), labels);
    QCOMPARE(form.districtView()->Label_bucak->textColor(), labels);
}

void SkinsTest::arrowKeysApplyAtOnce()
{
    Fixture f = smallFixture();
    TForm1 form;
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.cbSkinList->setFocus();
    // From index 1, Down leads to 2, then two Ups lead through 1 to 0. The keys go to the closed
    // list, with no call to choose().
    QTest::keyClick(form.cbSkinList, Qt::Key_Down);
    QCOMPARE(form.skinManager()->skinName(), QStringLiteral("Ahşap"));
    QCOMPARE(form.Edit1->palette().color(QPalette::Base), tcolor(13426410));
    QTest::keyClick(form.cbSkinList, Qt::Key_Up);
    QTest::keyClick(form.cbSkinList, Qt::Key_Up);
    QCOMPARE(form.skinManager()->skinName(), QStringLiteral("Deri Kaplama"));
    QCOMPARE(form.windowBrush(), tcolor(14408667));
}

void SkinsTest::fontsSurviveASwitch()
{
    Fixture f = smallFixture();
    TForm1 form;
    form.show();
    // Two real switches, ending on a skin other than the first, so a font lost in either one shows
    // in the sizes below.
    choose(form, 2);
    choose(form, 0);
    QCOMPARE(form.sButton1->font().pixelSize(), 11);
    QCOMPARE(form.sLabelFX1->font().pixelSize(), 16);
    QVERIFY(form.sLabelFX1->font().bold());
    QCOMPARE(form.Yazi1->font().pixelSize(), 11);
    QCOMPARE(form.provinceView()->Label_ilce->font().pixelSize(), 13);
}

// QTEST_MAIN also sets AA_Use96Dpi, which keeps font sizes independent of the screen's resolution.
QTEST_MAIN(SkinsTest)
#include "tst_skins.moc"
