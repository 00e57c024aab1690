// The views hidden at the start are built the first time they are shown: whatever happened
// before (skin switches, moves, idle passes), one built late looks and works as one built
// with the window, and a window whose views were never built closes cleanly.
#include "BoxRecorder.h"
#include "DBControls.h"
#include "DBNavigator.h"
#include "DBRichEdit.h"
#include "DataModule.h"
#include "DescriptionEditor.h"
#include "DistrictView.h"
#include "EffectLabel.h"
#include "Fixture.h"
#include "GridCellEditor.h"
#include "IdlePass.h"
#include "MaintenanceView.h"
#include "MapView.h"
#include "PrintOptionsView.h"
#include "ProvinceView.h"
#include "ReadOnlyFile.h"
#include "RecordSet.h"
#include "TForm1.h"
#include "TSrDBGrid.h"
#include "Typing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

namespace {

// Four provinces with 3, 1, 2 and 0 districts; some districts with sub-districts.
Fixture fourProvinces()
{
    return Fixture(QStringLiteral("plaka,il_adi,bolge,rakim,tel_kod,aciklama\n"
                                  "1,Adana,Akdeniz,23,322,Ova\n"
                                  "6,Ankara,İç Anadolu,938,312,Bozkır\n"
                                  "16,Bursa,Marmara,100,224,Yeşil\n"
                                  "34,İstanbul,Marmara,40,212,\n"),
                   QStringLiteral("sira,plaka,ilce_adi,ile_uzaklik,aciklama\n"
                                  "1,1,Ceyhan,43,Pamuk\n2,1,Kozan,72,\n3,1,Feke,90,\n"
                                  "4,6,Çankaya,0,Başkent\n"
                                  "5,16,Osmangazi,0,\n6,16,Nilüfer,5,Bahçe\n"),
                   QStringLiteral("sira,bucak_adi,ilceye_uzaklik\n1,Yumurtalık,20\n1,Sarımazı,15\n"
                                  "4,Bucak,3\n6,Ova,8\n6,Görükle,4\n6,Gölyazı,9\n"));
}

// What the event loop does after an input: serve it and its repaints, run the idle pass,
// serve what that changed.
void settle(TForm1& form)
{
    for (int pass = 0; pass < 3; ++pass)
        QApplication::processEvents();
    form.idlePass()->run();
    for (int pass = 0; pass < 3; ++pass)
        QApplication::processEvents();
}

// Shows the window as the active one, through its first idle pass.
bool showActive(TForm1& form)
{
    form.show();
    form.activateWindow();
    if (!QTest::qWaitForWindowActive(&form))
        return false;
    settle(form);
    return true;
}

void choose(TForm1& form, int skin)
{
    form.cbSkinList->setCurrentIndex(skin);
    emit form.cbSkinList->activated(skin);
    settle(form);
}

void click(TForm1& form, QWidget* w)
{
    QTest::mouseClick(w, Qt::LeftButton);
    settle(form);
}

QPushButton* viewButton(TForm1& form, const QString& name)
{
    return form.findChild<QPushButton*>(name);
}

// The views' buttons, every view built once they are clicked.
const char* const viewButtons[] = {"sButton2", "sButton3", "BtnYazdir", "BtnHarita"};

// Whether the window has built the view of the button yet, without building it.
bool built(TForm1& form, const QString& button)
{
    if (button == QLatin1String("sButton2"))
        return form.findChild<DistrictView*>() != nullptr;
    if (button == QLatin1String("sButton3"))
        return form.findChild<MaintenanceView*>() != nullptr;
    if (button == QLatin1String("BtnYazdir"))
        return form.findChild<PrintOptionsView*>() != nullptr;
    return form.findChild<MapView*>() != nullptr;
}

void clickCell(TSrDBGrid* grid, int row, int column)
{
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, column)).center());
}

}   // namespace

class LateViewsTest : public QObject, protected BoxRecorder {
    Q_OBJECT
private slots:
    void init()
    {
        QLocale::setDefault(QLocale(QStringLiteral("tr_TR")));
        recordBoxes();
    }
    void cleanup() { stopRecordingBoxes(); }

    void hiddenViewsWaitUntilShown();
    void aLateViewLooksAsOneBuiltAtTheStart_data();
    void aLateViewLooksAsOneBuiltAtTheStart();
    void aLateViewKeepsTheTabOrder_data();
    void aLateViewKeepsTheTabOrder();
    void aLateViewShowsTheCurrentRecord();
    void lateGridsTakeTypingAndPost();
    void aLateDescriptionTakesTypingAndSaves();
    void aLateViewTakesTheIdleRulesInForce();
    void lateButtonsTellWhyOnAReadOnlyFile_data();
    void lateButtonsTellWhyOnAReadOnlyFile();
    void closedWithoutOpeningAView_data();
    void closedWithoutOpeningAView();
};

void LateViewsTest::hiddenViewsWaitUntilShown()
{
    Fixture f = fourProvinces();
    TForm1 form;
    QVERIFY(showActive(form));
    for (const char* button : viewButtons)
        QVERIFY2(!built(form, QLatin1String(button)), button);
    // The general information shows no view.
    click(form, form.sButton4);
    for (const char* button : viewButtons)
        QVERIFY2(!built(form, QLatin1String(button)), button);
    // A click on a district in the list shows the district view.
    QTest::mouseClick(form.SrDBGrid1->viewport(), Qt::LeftButton, {}, QPoint(30, 5));
    settle(form);
    QVERIFY(form.Panel_ilce->isVisible());
    QVERIFY(built(form, QStringLiteral("sButton2")));
    QVERIFY(form.districtView()->DBEdit8->isVisible());
    QVERIFY(form.districtDescription()->editor->isVisible());
    // Whatever shows a panel shows its view with it.
    QVERIFY(!built(form, QStringLiteral("sButton3")));
    form.Panel_ilce->hide();
    form.Panel_kayit->show();
    QVERIFY(built(form, QStringLiteral("sButton3")));
    QVERIFY(form.maintenanceView()->SrDBGrid3->isVisible());
    QVERIFY(form.maintenanceView()->SrDBGrid4->isHidden());   // hidden as made
    QVERIFY(boxes.isEmpty());
}

void LateViewsTest::aLateViewLooksAsOneBuiltAtTheStart_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("skin");
    QTest::addColumn<bool>("moves");
    for (const char* button : viewButtons)
        for (int skin : {0, 2, 1})
            for (bool moves : {false, true})
                QTest::addRow("%s, skin %d%s", button, skin, moves ? ", after moves" : "")
                    << QString::fromLatin1(button) << skin << moves;
}

// One window shows every view at once, before the skin switch and the moves; the other
// meets the view first after them. Skin 1 is the start's own, chosen again after another.
void LateViewsTest::aLateViewLooksAsOneBuiltAtTheStart()
{
    QFETCH(QString, button);
    QFETCH(int, skin);
    QFETCH(bool, moves);
    Fixture f = fourProvinces();
    QImage images[2];
    for (bool late : {false, true}) {
        TForm1 form;
        QVERIFY(showActive(form));
        if (!late) {
            for (const char* other : viewButtons)
                click(form, viewButton(form, QLatin1String(other)));
            click(form, form.sButton1);
        }
        QVERIFY(built(form, button) != late);
        if (skin == 1)
            choose(form, 2);
        choose(form, skin);
        if (moves) {
            click(form, form.provinceView()->ToolButton11);
            click(form, form.provinceView()->ToolButton11);   // Bursa
            // On to Nilüfer by the keyboard, which shows no view.
            form.SrDBGrid1->setFocus();
            QTest::keyClick(form.SrDBGrid1, Qt::Key_Down);
            settle(form);
            QCOMPARE(form.data()->Q_ilce->currentIndex(), 1);
            click(form, form.sButton1);
        }
        QVERIFY(built(form, button) != late);
        click(form, viewButton(form, button));
        QVERIFY(built(form, button));
        images[late] = form.grab().toImage();
    }
    QCOMPARE(images[1], images[0]);
}

void LateViewsTest::aLateViewKeepsTheTabOrder_data()
{
    QTest::addColumn<QString>("button");
    for (const char* button : viewButtons)
        QTest::newRow(button) << QString::fromLatin1(button);
}

// Tab walks a view built late in the order of one built with the window.
void LateViewsTest::aLateViewKeepsTheTabOrder()
{
    QFETCH(QString, button);
    Fixture f = fourProvinces();
    QStringList walks[2];
    for (bool late : {false, true}) {
        TForm1 form;
        QVERIFY(showActive(form));
        if (!late) {
            for (const char* other : viewButtons)
                click(form, viewButton(form, QLatin1String(other)));
        }
        click(form, viewButton(form, button));
        if (button == QLatin1String("sButton3")) {
            click(form, form.maintenanceView()->CB2);
            click(form, form.maintenanceView()->CB3);
        }
        // What Tab reaches, once round from the first view button (the grids keep Tab to
        // move between their cells, so the chain is walked as Tab walks it).
        for (QWidget* w = form.sButton1->nextInFocusChain(); w != form.sButton1; w = w->nextInFocusChain())
            if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
                walks[late] << w->objectName();
    }
    QVERIFY(walks[0].size() > 6);
    QCOMPARE(walks[1], walks[0]);
}

// Moves made while the view did not exist: built, it shows where the record sets stand.
void LateViewsTest::aLateViewShowsTheCurrentRecord()
{
    Fixture f = fourProvinces();
    TForm1 form;
    QVERIFY(showActive(form));
    click(form, form.provinceView()->ToolButton11);
    click(form, form.provinceView()->ToolButton11);   // Bursa
    QTest::mouseClick(form.SrDBGrid1->viewport(), Qt::LeftButton, {},
                      QPoint(30, form.SrDBGrid1->rowViewportPosition(1) + 5));   // Nilüfer
    QVERIFY(form.Panel_ilce->isVisible());
    DistrictView* d = form.districtView();
    QCOMPARE(d->DBText1->text(), QStringLiteral("Bursa"));
    QCOMPARE(d->DBEdit8->text(), QStringLiteral("Nilüfer"));
    QCOMPARE(d->DBEdit9->text(), QStringLiteral("5 KM"));
    QCOMPARE(d->Label_bucak->text(), QStringLiteral("3"));
    QCOMPARE(d->SrDBGrid8->model()->rowCount(), 3);
    QCOMPARE(form.districtDescription()->editor->toPlainText(), QStringLiteral("Bahçe"));
    QCOMPARE(form.provinceView()->Label_ilce->text(), QStringLiteral("2"));

    // The maintenance view, first shown after more moves, stands on the same rows.
    click(form, form.sButton1);
    click(form, form.provinceView()->ToolButton10);   // Ankara
    click(form, form.sButton3);
    MaintenanceView* k = form.maintenanceView();
    QCOMPARE(k->SrDBGrid3->currentIndex().row(), 1);
    QVERIFY(k->SrDBGrid3->selectionModel()->isSelected(k->SrDBGrid3->currentIndex()));
    click(form, k->CB2);
    QVERIFY(k->SrDBGrid4->isVisible());
    QCOMPARE(k->SrDBGrid4->model()->rowCount(), 1);
    QCOMPARE(k->SrDBGrid4->model()->index(0, 0).data().toString(), QStringLiteral("Çankaya"));

    // The map marks the current province, the district view the new one.
    click(form, form.BtnHarita);
    MapView* map = form.mapView();
    QCOMPARE(map->fillOf(6), form.SrDBGrid2->colorSelect());
    QVERIFY(map->fillOf(16) != form.SrDBGrid2->colorSelect());
    click(form, form.sButton2);
    QCOMPARE(d->DBText1->text(), QStringLiteral("Ankara"));
    QCOMPARE(d->DBEdit8->text(), QStringLiteral("Çankaya"));
    QCOMPARE(d->Label_bucak->text(), QStringLiteral("1"));
    QVERIFY(boxes.isEmpty());
}

// The maintenance grids, first shown after a skin switch, take typing into each level and
// store it.
void LateViewsTest::lateGridsTakeTypingAndPost()
{
    Fixture f = fourProvinces();
    TForm1 form;
    QVERIFY(showActive(form));
    choose(form, 2);
    click(form, form.sButton3);
    MaintenanceView* k = form.maintenanceView();
    click(form, k->CB2);
    click(form, k->CB3);
    QVERIFY(k->SrDBGrid7->isVisible());
    // Each level's first row: the cell typed into, the bar that posts it, where it is stored.
    struct Cell {
        TSrDBGrid* grid;
        DBNavigator* bar;
        int column;
        QString text;
        QString check;
    };
    const Cell cells[] = {{k->SrDBGrid3, k->DBNavigator1, 3, QStringLiteral("Çukurova"),
                           QStringLiteral("SELECT bolge FROM il WHERE plaka=1")},
                          {k->SrDBGrid4, k->DBNavigator2, 0, QStringLiteral("Yeni Ceyhan"),
                           QStringLiteral("SELECT ilce_adi FROM ilce WHERE sira=1")},
                          {k->SrDBGrid7, k->DBNavigator4, 1, QStringLiteral("25"),
                           QStringLiteral("SELECT ilceye_uzaklik FROM ilce_bucak WHERE sira=1 AND bucak_adi='%1'")}};
    for (const Cell& c : cells) {
        const QString check = c.check.arg(c.grid->model()->index(0, 0).data().toString());
        clickCell(c.grid, 0, c.column);
        QTest::keyClick(c.grid, Qt::Key_F2);
        QVERIFY(c.grid->cellEditor()->isOpen());
        c.grid->cellEditor()->selectAll();
        typeText(c.grid->cellEditor(), c.text);
        QCOMPARE(c.grid->recordSet()->state(), RecordSet::State::Edit);
        QVERIFY(c.bar->button(DBNavigator::Post)->isEnabled());
        click(form, c.bar->button(DBNavigator::Post));
        QCOMPARE(c.grid->recordSet()->state(), RecordSet::State::Browse);
        QCOMPARE(f.stored(check).toString(), c.text);
    }
    // The district view, built after these, shows what was stored.
    click(form, form.sButton2);
    QCOMPARE(form.districtView()->DBEdit8->text(), QStringLiteral("Yeni Ceyhan"));
    QCOMPARE(form.districtView()->SrDBGrid8->model()->index(0, 0).data(), k->SrDBGrid7->model()->index(0, 0).data());
    QCOMPARE(form.districtView()->SrDBGrid8->model()->index(0, 1).data().toString(), QStringLiteral("25 KM"));
    QVERIFY(boxes.isEmpty());
}

// The district description, first shown after a skin switch: typing enters edit state, its
// formatting buttons follow, the save button stores it.
void LateViewsTest::aLateDescriptionTakesTypingAndSaves()
{
    Fixture f = fourProvinces();
    TForm1 form;
    QVERIFY(showActive(form));
    choose(form, 0);
    click(form, form.sButton2);
    DescriptionEditor* e = form.districtDescription();
    QCOMPARE(e->editor->palette().color(QPalette::Base), form.Yazi1->palette().color(QPalette::Base));
    QVERIFY(!e->boldButton->isEnabled());
    e->editor->setFocus();
    QTest::keyClick(e->editor, Qt::Key_End, Qt::ControlModifier);
    typeText(e->editor, QStringLiteral(" tarlası"));
    QCOMPARE(form.data()->Q_ilce->state(), RecordSet::State::Edit);
    settle(form);
    form.idlePass()->run();   // the formatting follows the edit button one pass late
    QVERIFY(e->boldButton->isEnabled());
    QTest::keyClick(e->editor, Qt::Key_A, Qt::ControlModifier);
    click(form, e->boldButton);
    QCOMPARE(e->editor->textCursor().charFormat().fontWeight(), int(QFont::Bold));
    QVERIFY(e->boldButton->isChecked());
    QVERIFY(e->saveButton->isEnabled());
    click(form, e->saveButton);
    form.idlePass()->run();
    QCOMPARE(form.data()->Q_ilce->state(), RecordSet::State::Browse);
    QVERIFY(
        f.stored(QStringLiteral("SELECT aciklama FROM ilce WHERE sira=1")).toString().contains(QStringLiteral("tarlas")));
    QVERIFY(!e->boldButton->isEnabled());
    QVERIFY(boxes.isEmpty());
}

// The idle rules of a view built after idle passes have run are in force before it paints:
// the maintenance view's third level box hides with its level, the sub-district list with no
// sub-districts.
void LateViewsTest::aLateViewTakesTheIdleRulesInForce()
{
    Fixture f = fourProvinces();
    TForm1 form;
    QVERIFY(showActive(form));
    click(form, form.provinceView()->ToolButton11);   // Ankara: Çankaya has one sub-district
    click(form, form.provinceView()->ToolButton11);   // Bursa: Osmangazi has none
    QVERIFY(form.idlePass()->passes() > 0);
    // Shown without a round of the event loop in between.
    form.sButton3->click();
    QVERIFY(form.maintenanceView()->CB3->isHidden());
    QCOMPARE(form.maintenanceView()->SrDBGrid3->height(), 297);
    form.sButton2->click();
    QCOMPARE(form.districtView()->Label_bucak->text(), QStringLiteral("0"));
    QVERIFY(form.districtView()->SrDBGrid8->isHidden());
    QVERIFY(!form.districtDescription()->boldButton->isEnabled());
}

void LateViewsTest::lateButtonsTellWhyOnAReadOnlyFile_data()
{
    QTest::addColumn<QString>("button");   // the disabled button clicked, in a view built late
    QTest::newRow("district description's edit") << QStringLiteral("BtnDuzen2");
    for (const char* bar : {"DBNavigator1", "DBNavigator2", "DBNavigator4"})
        QTest::addRow("%s's insert", bar) << QString::fromLatin1(bar);
}

void LateViewsTest::lateButtonsTellWhyOnAReadOnlyFile()
{
    QFETCH(QString, button);
    Fixture f = fourProvinces();
    const ReadOnlyFile readOnly({f.path()});
    if (!readOnly.ok())
        QSKIP("files cannot be made read-only here");
    TForm1 form;
    QVERIFY(showActive(form));
    QWidget* disabled = nullptr;
    if (button == QLatin1String("BtnDuzen2")) {
        click(form, form.sButton2);
        disabled = form.districtDescription()->editButton;
    } else {
        click(form, form.sButton3);
        MaintenanceView* k = form.maintenanceView();
        click(form, k->CB2);
        click(form, k->CB3);
        disabled = form.findChild<DBNavigator*>(button)->button(DBNavigator::Insert);
    }
    QVERIFY(disabled->isVisible());
    QVERIFY(!disabled->isEnabled());
    QTest::mouseClick(disabled, Qt::LeftButton);
    QCOMPARE(boxes.size(), 1);
    QVERIFY(boxes[0].text.startsWith(QStringLiteral("The data file '%1' is open read-only: ").arg(f.path())));
}

void LateViewsTest::closedWithoutOpeningAView_data()
{
    QTest::addColumn<QString>("before");
    QTest::newRow("nothing") << QString();
    QTest::newRow("a skin switch") << QStringLiteral("skin");
    QTest::newRow("a pending description") << QStringLiteral("typing");
    QTest::newRow("a refused description") << QStringLiteral("refused");
}

// Closing, the error box and the window's end, with none of the hidden views ever built.
void LateViewsTest::closedWithoutOpeningAView()
{
    QFETCH(QString, before);
    Fixture f = fourProvinces();
    {
        if (before == QLatin1String("refused"))
            f.refuseUpdates(QStringLiteral("il"), QStringLiteral("NEW.aciklama LIKE '%x%'"), QStringLiteral("no x here"));
        TForm1 form;
        QVERIFY(showActive(form));
        if (before == QLatin1String("skin"))
            choose(form, 2);
        if (before == QLatin1String("typing") || before == QLatin1String("refused")) {
            form.Yazi1->setFocus();
            QTest::keyClick(form.Yazi1, Qt::Key_End, Qt::ControlModifier);
            typeText(form.Yazi1, QStringLiteral(" x"));
            QCOMPARE(form.data()->Q_il->state(), RecordSet::State::Edit);
        }
        click(form, form.provinceView()->ToolButton11);
        click(form, form.provinceView()->ToolButton10);
        QTest::mouseClick(form.sSpeedButton1, Qt::LeftButton);
        if (before == QLatin1String("refused")) {
            // The move and the close each report the refusal; the window stays.
            QVERIFY(!boxes.isEmpty());
            QCOMPARE(boxes.last().text, QStringLiteral("no x here."));
            QVERIFY(form.isVisible());
            form.data()->Q_il->cancel();
            QTest::mouseClick(form.sSpeedButton1, Qt::LeftButton);
        } else {
            QVERIFY(boxes.isEmpty());
        }
        QVERIFY(!form.isVisible());
        for (const char* button : viewButtons)
            QVERIFY2(!built(form, QLatin1String(button)), button);
        if (before == QLatin1String("typing"))
            QCOMPARE(
                f.stored(QStringLiteral("SELECT aciklama FROM il WHERE plaka=1")).toString().contains(QStringLiteral(" x")),
                true);
        // The idle pass runs on after the close, the views still unbuilt.
        form.idlePass()->run();
    }
}

QTEST_MAIN(LateViewsTest)
#include "tst_lateviews.moc"
