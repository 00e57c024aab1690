// The province map as the user meets it: its button, the view it shows, pointing, clicking,
// the current province and the region colours in each skin.
#include "DataModule.h"
#include "Field.h"
#include "Fixture.h"
#include "IdlePass.h"
#include "MapView.h"
#include "RecordSet.h"
#include "SkinColour.h"
#include "TForm1.h"
#include "TSrDBGrid.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QToolTip>
#include <QtTest>

namespace {

// One province of each region; İstanbul (34) and the others are missing from the data.
Fixture regionsFixture()
{
    // The second text gives the district counts the tests rely on: Adana 2, Ankara 1, Erzurum 3,
    // İzmir 1, and none for Bursa, Gaziantep and Samsun. A row added or removed here changes the
    // expected tool tips and first districts further down.
    return Fixture(QStringLiteral("plaka,il_adi,bolge\n"
                                  "1,Adana,Akdeniz\n"
                                  "6,Ankara,İç Anadolu\n"
                                  "16,Bursa,Marmara\n"
                                  "25,Erzurum,Doğu Anadolu\n"
                                  "27,Gaziantep,Güneydoğu Anadolu\n"
                                  "35,İzmir,Ege\n"
                                  "55,Samsun,Karadeniz\n"),
                   QStringLiteral("sira,plaka,ilce_adi\n"
                                  "1,1,Ceyhan\n"
                                  "2,1,Kozan\n"
                                  "3,6,Çankaya\n"
                                  "4,25,Aşkale\n"
                                  "5,25,Oltu\n"
                                  "6,25,Pasinler\n"
                                  "7,35,Bornova\n"));
}

// Test figures, one province or more in each population class; İzmir has none, İstanbul
// (34) is missing from the data.
Fixture populationFixture()
{
    // No district text is passed, so the tool tips of this fixture expect a count of 0. The empty
    // last field of İzmir is a row without a figure, which is a different case from İstanbul,
    // which has no row.
    return Fixture(QStringLiteral("plaka,il_adi,bolge,nufus_genel\n"
                                  "1,Adana,Akdeniz,2270298\n"
                                  "6,Ankara,İç Anadolu,5803482\n"
                                  "16,Bursa,Marmara,3214571\n"
                                  "25,Erzurum,Doğu Anadolu,749754\n"
                                  "27,Gaziantep,Güneydoğu Anadolu,2164134\n"
                                  "35,İzmir,Ege,\n"
                                  "36,Kars,Doğu Anadolu,274829\n"
                                  "42,Konya,İç Anadolu,2320241\n"
                                  "55,Samsun,Karadeniz,1371274\n"
                                  "58,Sivas,İç Anadolu,634924\n"
                                  "69,Bayburt,Karadeniz,85264\n"));
}

// Reads the plate from the data module's current row, not from a widget, so it tells where the
// data stands whatever the list or the map shows.
int currentPlate(TForm1& form)
{
    return form.data()->Q_ilplaka->value().toInt();
}

// Reads the plate from column 0 of the grid's own current row. Checked next to currentPlate it
// shows that the list moved together with the data.
int listPlate(TForm1& form)
{
    const QModelIndex current = form.SrDBGrid2->currentIndex();
    return form.SrDBGrid2->model()->index(current.row(), 0).data().toInt();
}

// grab() renders the widget at the moment of the call, so a change of colour can be checked
// without waiting for the next paint event.
QColor pixelAt(MapView* map, int plate)
{
    return QColor(map->grab().toImage().pixel(map->centreOf(plate).toPoint()));
}

// Goes through the button, so the switching of the views runs as it does for a user. MapWindow and
// the tests that build their own form share it.
void showMap(TForm1& form)
{
    QTest::mouseClick(form.BtnHarita, Qt::LeftButton);
}

// The window on the fixture's data with the map shown.
struct MapWindow {
    // The order of these members matters: the fixture is constructed before the form and destroyed
    // after it, so its data is there for the form's whole life.
    Fixture fixture = regionsFixture();
    TForm1 form;
    MapView* map = nullptr;
    // If the window is not exposed in time, the map is not shown and nothing fails here. The tests
    // therefore begin by checking that Panel_harita is visible.
    MapWindow()
    {
        form.show();
        if (QTest::qWaitForWindowExposed(&form))
            showMap(form);
        map = form.mapView();
    }
};

// Sends the help event straight to the map instead of hovering until the tool tip delay has
// passed. sendEvent returns after the event was handled, so the result can be checked at once and
// the event can live on the stack.
void pointAt(MapView* map, const QPoint& at)
{
    QHelpEvent help(QEvent::ToolTip, at, map->mapToGlobal(at));
    QCoreApplication::sendEvent(map, &help);
}

// A point of the resource's coordinates in the map as it is drawn now.
QPoint onMap(MapView* map, const QPointF& resourcePoint)
{
    // The transform is asked for on each call, because it changes with the zoom, the panning and
    // the size of the view. A point kept from before such a change would be out of date.
    return map->mapping().map(resourcePoint).toPoint();
}

// Positive steps zoom in, negative ones zoom out.
void wheel(MapView* map, const QPoint& at, int steps)
{
    // One notch of an ordinary wheel is 120 units of angle, so 4 steps arrive as a single event of
    // 480. The pixel delta is left empty, as with a plain mouse wheel, so the angle alone carries
    // the distance.
    QWheelEvent event(at, map->mapToGlobal(at), QPoint(), QPoint(0, 120 * steps), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(map, &event);
}

// The map with the keyboard focus, reached as a keyboard user does: Tab from its button.
void tabIntoMap(TForm1& form)
{
    // The Tab key is sent to the button, so this works only while the map comes right after the
    // button in the focus order. The callers check hasFocus() where they depend on it.
    form.BtnHarita->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form.BtnHarita, Qt::Key_Tab);
}

void chooseSkin(TForm1& form, int index)
{
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the signal is emitted by hand to run what is connected to it.
    form.cbSkinList->setCurrentIndex(index);
    emit form.cbSkinList->activated(index);
}

}   // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills the table for the test of
// the same name, which then runs once per row. The tests build their own fixture and window, so no
// state passes from one test or row to the next.
class MapTest : public QObject {
    Q_OBJECT
private slots:
    void buttonAfterYazdir();
    void theMapHidesTheOtherViews_data();
    void theMapHidesTheOtherViews();
    void everyProvinceHasItsShape();
    void aClickMakesTheProvinceCurrent_data();
    void aClickMakesTheProvinceCurrent();
    void aDoubleClickOpensTheProvinceDetails();
    void aProvinceMissingFromTheDataIsGreyAndInert();
    void theCurrentProvinceFollowsTheList_data();
    void theCurrentProvinceFollowsTheList();
    void toolTips_data();
    void toolTips();
    void regionColoursDifferAndFollowTheSkin();
    void aNewRegionRecoloursNoOther();
    void theKeysStepThroughTheList_data();
    void theKeysStepThroughTheList();
    void enterOpensTheProvinceDetails();
    void theFocusOutlinesTheCurrentProvince();
    void lakesAndTheSeaAreWater_data();
    void lakesAndTheSeaAreWater();
    void namesWhereTheyFit();
    void zoomAndPan();
    void theProvincesAreAccessibleChildren();
    void populationColours_data();
    void populationColours();
    void populationToolTips_data();
    void populationToolTips();
    void aChangedFigureRecolours_data();
    void aChangedFigureRecolours();
};

void MapTest::buttonAfterYazdir()
{
    // The fixture has to be created before the form and outlive it, though the test does not use
    // it by name.
    Fixture f = regionsFixture();
    TForm1 form;
    form.show();
    QCOMPARE(form.BtnHarita->parentWidget(), form.sToolBar2);
    QCOMPARE(form.BtnHarita->geometry(), QRect(380, 2, 75, 22));
    QCOMPARE(form.BtnHarita->size(), form.BtnYazdir->size());
    QCOMPARE(form.BtnHarita->text(), QStringLiteral("Harita"));
    QVERIFY(!form.BtnHarita->icon().isNull());
    // The focus order is checked as well as the position: tabbing through the toolbar has to
    // follow what the eye sees.
    QCOMPARE(form.BtnYazdir->nextInFocusChain(), form.BtnHarita);
    QVERIFY(form.Panel_harita->isHidden());   // the province details come first
}

void MapTest::theMapHidesTheOtherViews_data()
{
    // Holds the object name of the button for the other view, which findChild looks up, so it has
    // to match the name set on the form.
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");   // the view the button after the map shows
    QTest::newRow("il") << "sButton1"
                        << "Panel_il";
    QTest::newRow("ilçe") << "sButton2"
                          << "Panel_ilce";
    // With an empty name no panel can match, so this row expects the four panels of the list to
    // stay hidden.
    QTest::newRow("genel") << "sButton4"
                           << "";
    QTest::newRow("kayıt") << "sButton3"
                           << "Panel_kayit";
    QTest::newRow("yazdır") << "BtnYazdir"
                            << "Panel_yazdir";
}

void MapTest::theMapHidesTheOtherViews()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    MapWindow w;
    TForm1& form = w.form;
    QPushButton* other = form.findChild<QPushButton*>(before);
    // MapWindow already shows the map, so this first click tests leaving it, and the showMap that
    // follows tests coming back from the other view.
    QTest::mouseClick(other, Qt::LeftButton);
    QVERIFY(form.Panel_harita->isHidden());
    showMap(form);
    QVERIFY(form.Panel_harita->isVisible());
    QVERIFY(form.mapView()->isVisible());
    for (QFrame* view : {form.Panel_il, form.Panel_ilce, form.Panel_kayit, form.Panel_yazdir})
        QVERIFY2(view->isHidden(), qPrintable(view->objectName()));
    QVERIFY(form.Panel_sol->isVisible());   // also after the record maintenance view

    // Back to the other view: the map goes as the views go for each other.
    QTest::mouseClick(other, Qt::LeftButton);
    QVERIFY(form.Panel_harita->isHidden());
    // The comparison covers both directions: the panel named in the row must be visible and the
    // other three must not.
    for (QFrame* view : {form.Panel_il, form.Panel_ilce, form.Panel_kayit, form.Panel_yazdir})
        QCOMPARE(view->isVisible(), view->objectName() == after);
}

void MapTest::everyProvinceHasItsShape()
{
    MapWindow w;
    TForm1& form = w.form;
    MapView* map = w.map;
    QVERIFY(form.Panel_harita->isVisible());
    // Collects the plates as a set, so that a plate used by two shapes shows up as a smaller count
    // than that of the shapes.
    QSet<int> plates;
    for (const ProvinceShape& s : map->shapes()) {
        plates.insert(s.plate);
        QVERIFY2(!s.name.isEmpty(), qPrintable(QString::number(s.plate)));
        // Each province's own centre, mapped into the view, lies inside it and in the view.
        const QPointF centre = map->centreOf(s.plate);
        QVERIFY2(map->rect().contains(centre.toPoint()), qPrintable(s.name));
        // Ties the two directions together: the point given for a plate must be found again as
        // that plate by the hit test which clicks and tool tips depend on.
        QCOMPARE(map->plateAt(centre), s.plate);
        QVERIFY2(map->outlineOf(s.plate).contains(centre), qPrintable(s.name));
    }

    QCOMPARE(map->shapes().size(), 81);
    // 81 different plates with a minimum of 1 and a maximum of 81 can only be the numbers 1 to 81,
    // each once. With one plate doubled, the shapes would still count 81 but the set 80.
    QCOMPARE(plates.size(), 81);
    // Dereferencing the result is allowed because the size was compared first: a failed QCOMPARE
    // leaves the function, so an empty set does not get this far.
    QCOMPARE(*std::min_element(plates.begin(), plates.end()), 1);
    QCOMPARE(*std::max_element(plates.begin(), plates.end()), 81);
    // The map keeps its proportions: equal scales across and down.
    const QTransform m = map->mapping();
    QCOMPARE(m.m11(), m.m22());
}

void MapTest::aClickMakesTheProvinceCurrent_data()
{
    QTest::addColumn<int>("plate");
    // The district expected to be current after the click, which shows that the district data
    // follows the province.
    QTest::addColumn<QString>("firstDistrict");
    QTest::newRow("Ankara") << 6 << "Çankaya";
    QTest::newRow("İzmir") << 35 << "Bornova";
    QTest::newRow("Erzurum") << 25 << "Aşkale";
    // A province without districts must give an empty name, not keep the district of the province
    // chosen before.
    QTest::newRow("Samsun, no districts") << 55 << "";
}

void MapTest::aClickMakesTheProvinceCurrent()
{
    QFETCH(int, plate);
    QFETCH(QString, firstDistrict);
    MapWindow w;
    TForm1& form = w.form;
    MapView* map = w.map;
    QVERIFY(form.Panel_harita->isVisible());
    QTest::mouseClick(map, Qt::LeftButton, {}, map->centreOf(plate).toPoint());
    QCOMPARE(currentPlate(form), plate);
    QCOMPARE(listPlate(form), plate);
    QCOMPARE(form.data()->Q_ilceilce_adi->asString(), firstDistrict);
    QVERIFY(form.Panel_harita->isVisible());   // a single click stays on the map
    // The current province is painted in the list's selection colour, which takes the place of its
    // region colour.
    QCOMPARE(pixelAt(map, plate), form.SrDBGrid2->colorSelect());
}

void MapTest::aDoubleClickOpensTheProvinceDetails()
{
    MapWindow w;
    TForm1& form = w.form;
    MapView* map = w.map;
    QVERIFY(form.Panel_harita->isVisible());
    const QPoint at = map->centreOf(16).toPoint();
    // The plain click comes first, as in a real double click. It makes Bursa current but must not
    // leave the map; the details open on the double click.
    QTest::mouseClick(map, Qt::LeftButton, {}, at);
    QTest::mouseDClick(map, Qt::LeftButton, {}, at);
    QCOMPARE(currentPlate(form), 16);
    QVERIFY(form.Panel_il->isVisible());
    QVERIFY(form.Panel_harita->isHidden());
}

void MapTest::aProvinceMissingFromTheDataIsGreyAndInert()
{
    MapWindow w;
    TForm1& form = w.form;
    MapView* map = w.map;
    QVERIFY(form.Panel_harita->isVisible());
    // Moves off Adana, which is current at the start. If the clicks on İstanbul sent the data back
    // to its first row, the plate would read 1 instead of 6.
    QTest::mouseClick(map, Qt::LeftButton, {}, map->centreOf(6).toPoint());
    // Checks the colour the map reports and then the one it paints, so a difference between the
    // two is noticed.
    QCOMPARE(map->fillOf(34), MapView::missingColour());
    QCOMPARE(pixelAt(map, 34), MapView::missingColour());
    const QPoint istanbul = map->centreOf(34).toPoint();
    QTest::mouseClick(map, Qt::LeftButton, {}, istanbul);
    // The double click must not open the details either, or they would show Ankara while the user
    // pointed at İstanbul.
    QTest::mouseDClick(map, Qt::LeftButton, {}, istanbul);
    QCOMPARE(currentPlate(form), 6);
    QCOMPARE(listPlate(form), 6);
    QVERIFY(form.Panel_harita->isVisible());
}

void MapTest::theCurrentProvinceFollowsTheList_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("plate");
    QTest::newRow("arrow key in the list") << "down" << 6;
    // The typed text starts with a plain i, while the name starts with the Turkish dotted İ, so
    // the search has to treat the two as equal.
    QTest::newRow("search box") << "search" << 35;
    QTest::newRow("last row") << "end" << 55;
}

void MapTest::theCurrentProvinceFollowsTheList()
{
    QFETCH(QString, how);
    QFETCH(int, plate);
    MapWindow w;
    TForm1& form = w.form;
    MapView* map = w.map;
    QVERIFY(form.Panel_harita->isVisible());
    const QColor select = form.SrDBGrid2->colorSelect();
    QCOMPARE(pixelAt(map, 1), select);   // the first province is current at the start
    if (how == QLatin1String("search")) {
        QTest::keyClicks(form.Edit1, QStringLiteral("izm"));
    } else {
        form.SrDBGrid2->setFocus();
        // Down goes from the first row to the second, plate 6; Ctrl+End goes to the last row,
        // plate 55.
        QTest::keyClick(form.SrDBGrid2, how == QLatin1String("down") ? Qt::Key_Down : Qt::Key_End,
                        how == QLatin1String("end") ? Qt::ControlModifier : Qt::NoModifier);
    }
    QCOMPARE(currentPlate(form), plate);
    QCOMPARE(pixelAt(map, plate), select);
    // The province left behind must get its region colour back. Without this check a map that only
    // adds highlights would pass.
    QCOMPARE(pixelAt(map, 1), map->regionColour(QStringLiteral("Akdeniz")));
    QVERIFY(form.Panel_harita->isVisible());
}

void MapTest::toolTips_data()
{
    QTest::addColumn<int>("plate");
    QTest::addColumn<QString>("text");
    // The count is worked out from the fixture's districts: Ceyhan and Kozan carry plate 1, which
    // makes 2.
    QTest::newRow("Adana") << 1 << "1 Adana\nBölge: Akdeniz\nİlçe sayısı: 2";
    QTest::newRow("Erzurum") << 25 << "25 Erzurum\nBölge: Doğu Anadolu\nİlçe sayısı: 3";
    QTest::newRow("Bursa, no districts") << 16 << "16 Bursa\nBölge: Marmara\nİlçe sayısı: 0";
    // Without a row there is no region and no count to tell, so the name comes from the map's own
    // shape and the text is a single line.
    QTest::newRow("İstanbul, not in the data") << 34 << "İstanbul – veri yok";
}

void MapTest::toolTips()
{
    QFETCH(int, plate);
    QFETCH(QString, text);
    MapWindow w;
    TForm1& form = w.form;
    MapView* map = w.map;
    QVERIFY(form.Panel_harita->isVisible());
    pointAt(map, map->centreOf(plate).toPoint());
    QVERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), text);
    pointAt(map, QPoint(2, 2));   // the sea tells nothing
    // Qt may take a tool tip down after a short delay, so this check is retried, while its
    // appearance above is checked at once.
    QTRY_VERIFY(!QToolTip::isVisible());
}

void MapTest::regionColoursDifferAndFollowTheSkin()
{
    MapWindow w;
    TForm1& form = w.form;
    MapView* map = w.map;
    QVERIFY(form.Panel_harita->isVisible());
    // The order counts here: the list is compared as a whole with regions(), and the plates below
    // are matched to it by index.
    const QStringList regions{QStringLiteral("Marmara"),          QStringLiteral("Ege"),
                              QStringLiteral("Akdeniz"),          QStringLiteral("İç Anadolu"),
                              QStringLiteral("Karadeniz"),        QStringLiteral("Doğu Anadolu"),
                              QStringLiteral("Güneydoğu Anadolu")};
    QCOMPARE(map->regions(), regions);                   // the legend's entries
    const QList<int> plates{16, 35, 1, 6, 55, 25, 27};   // one of each region, in the same order
    // The colours found under each skin, kept so that the skins can be compared after the loop.
    QMap<int, QSet<QRgb>> bySkin;
    for (int skin : {0, 1, 2}) {
        chooseSkin(form, skin);
        // Away from the current province, so each shows its region's colour.
        QTest::mouseClick(map, Qt::LeftButton, {}, map->centreOf(27).toPoint());
        QSet<QRgb> colours;
        // Stops at six because the seventh, Gaziantep, was just made current and is painted in the
        // selection colour.
        for (int i = 0; i < 6; ++i) {
            const QColor painted = pixelAt(map, plates[i]);
            QCOMPARE(painted, map->regionColour(regions[i]));
            QVERIFY(painted != MapView::missingColour() && painted != form.SrDBGrid2->colorSelect());
            colours.insert(painted.rgb());
        }
        // The seventh region's colour is asked for instead of read from the screen.
        colours.insert(map->regionColour(regions[6]).rgb());
        // A set of seven means that no two regions share a colour under this skin.
        QCOMPARE(colours.size(), 7);
        bySkin[skin] = colours;
    }
    QVERIFY(bySkin[0] != bySkin[1]);
    QVERIFY(bySkin[1] != bySkin[2]);
    // The first and last skins need their own check, since two differences in a row do not rule
    // out that the ends are equal.
    QVERIFY(bySkin[0] != bySkin[2]);
}

void MapTest::aNewRegionRecoloursNoOther()
{
    MapWindow w;
    TForm1& form = w.form;
    MapView* map = w.map;
    QVERIFY(form.Panel_harita->isVisible());
    const QStringList seven = map->regions();
    QCOMPARE(seven.size(), 7);
    // The colours before the change, in the order of `seven`, so the same index can be compared
    // afterwards.
    QList<QColor> before;
    for (const QString& region : seven)
        before.append(map->regionColour(region));

    // Zonguldak in a region of its own, as a user types it into the record maintenance view.
    RecordSet* q = form.data()->Q_il;
    q->append();
    form.data()->Q_ilplaka->setValue(67);
    form.data()->Q_ilil_adi->setValue(QStringLiteral("Zonguldak"));
    form.data()->Q_ilbolge->setValue(QStringLiteral("Batı Karadeniz"));
    // Nothing asks the map to refresh after the post; it has to notice the new row by itself.
    q->post();
    // The new region must come last. Put in between, it would shift the entries after it.
    QCOMPARE(map->regions(), seven + QStringList{QStringLiteral("Batı Karadeniz")});
    for (int i = 0; i < seven.size(); ++i)
        QCOMPARE(map->regionColour(seven[i]), before[i]);
    const QColor added = map->regionColour(QStringLiteral("Batı Karadeniz"));
    QVERIFY(!before.contains(added));
    QVERIFY(added != MapView::missingColour());
    // Makes Adana current, so that Zonguldak is painted in its region's colour and not in the
    // selection colour.
    QTest::mouseClick(map, Qt::LeftButton, {}, map->centreOf(1).toPoint());
    QCOMPARE(pixelAt(map, 67), added);
}

void MapTest::theKeysStepThroughTheList_data()
{
    // The fixture's provinces in the list's order: 1, 6, 16, 25, 27, 35, 55.
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("plate");
    QTest::newRow("right") << QList<int>{Qt::Key_Right} << 6;
    // The arrows follow the list and not the geography: Down goes from 1 to 6 and then to 16,
    // wherever these lie on the map.
    QTest::newRow("down, down") << QList<int>{Qt::Key_Down, Qt::Key_Down} << 16;
    // The steps do not wrap round: at the first province Left leaves the plate at 1.
    QTest::newRow("left at the first stays") << QList<int>{Qt::Key_Left} << 1;
    QTest::newRow("end") << QList<int>{Qt::Key_End} << 55;
    QTest::newRow("end, left") << QList<int>{Qt::Key_End, Qt::Key_Left} << 35;
    // End goes to 55, Up back to 35, the first Right to 55 again, and the second Right finds no
    // further row and stays.
    QTest::newRow("end, up, right, right") << QList<int>{Qt::Key_End, Qt::Key_Up, Qt::Key_Right, Qt::Key_Right} << 55;
    QTest::newRow("end, home") << QList<int>{Qt::Key_End, Qt::Key_Home} << 1;
}

void MapTest::theKeysStepThroughTheList()
{
    QFETCH(QList<int>, keys);
    QFETCH(int, plate);
    MapWindow w;
    TForm1& form = w.form;
    MapView* map = w.map;
    QVERIFY(form.Panel_harita->isVisible());
    tabIntoMap(form);
    QVERIFY(map->hasFocus());
    for (int key : keys)
        QTest::keyClick(map, Qt::Key(key));
    QCOMPARE(currentPlate(form), plate);
    QCOMPARE(listPlate(form), plate);
    // The data, the list and the map each tell the current province, and the three must agree
    // after the keys.
    QCOMPARE(map->currentPlate(), plate);
    QCOMPARE(pixelAt(map, plate), form.SrDBGrid2->colorSelect());
    // Moving the list's row must not take the focus from the map, or the next key would go
    // somewhere else.
    QVERIFY(map->hasFocus());
    QVERIFY(form.Panel_harita->isVisible());
    // Shift+Tab goes back to the map's button.
    QTest::keyClick(map, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), form.BtnHarita);
}

void MapTest::enterOpensTheProvinceDetails()
{
    MapWindow w;
    TForm1& form = w.form;
    MapView* map = w.map;
    QVERIFY(form.Panel_harita->isVisible());
    tabIntoMap(form);
    // Two steps from Adana: 1 to 6, then to 16, so Enter has to open the details of Bursa.
    QTest::keyClick(map, Qt::Key_Right);
    QTest::keyClick(map, Qt::Key_Right);
    QTest::keyClick(map, Qt::Key_Return);
    QCOMPARE(currentPlate(form), 16);
    QVERIFY(form.Panel_il->isVisible());
    QVERIFY(form.Panel_harita->isHidden());
    QCOMPARE(form.data()->Q_ilil_adi->asString(), QStringLiteral("Bursa"));
}

void MapTest::theFocusOutlinesTheCurrentProvince()
{
    MapWindow w;
    TForm1& form = w.form;
    MapView* map = w.map;
    QVERIFY(form.Panel_harita->isVisible());
    QTest::mouseClick(map, Qt::LeftButton, {}, map->centreOf(6).toPoint());
    // Takes the focus off the map before the first picture. Both pictures then have the same
    // current province and differ in the focus alone.
    form.Edit1->setFocus();
    const QImage unfocused = map->grab().toImage();
    tabIntoMap(form);
    QVERIFY(map->hasFocus());
    const QImage focused = map->grab().toImage();
    // What changes is a dark band along Ankara's outline, with light dashes on it, and nothing else.
    const QRect around = map->outlineOf(6).boundingRect().toAlignedRect().adjusted(-4, -4, 4, 4);
    // The box around Ankara is 4 pixels wider on each side to leave room for the width of the
    // outline's pen. Grey values run from 0 to 255: below 48 a changed pixel counts as dark, above
    // 224 as light, and one in between counts only as changed.
    int changed = 0, dark = 0, light = 0;
    for (int y = 0; y < focused.height(); ++y)
        for (int x = 0; x < focused.width(); ++x) {
            const QRgb now = focused.pixel(x, y);
            if (now == unfocused.pixel(x, y))
                continue;
            // A single changed pixel outside the box fails the test, and the message gives its
            // position.
            QVERIFY2(around.contains(x, y), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
            ++changed;
            dark += qGray(now) < 0x30;
            light += qGray(now) > 0xE0;
        }
    // These are lower bounds, not exact counts, so small differences in drawing the edges do not
    // matter.
    QVERIFY(changed > 200);
    QVERIFY(dark > 60);
    QVERIFY(light > 30);
}

void MapTest::lakesAndTheSeaAreWater_data()
{
    QTest::addColumn<QPointF>("at");   // in the map resource's coordinates
    QTest::newRow("Lake Van") << QPointF(910, 387);
    QTest::newRow("Tuz Gölü") << QPointF(420, 387);
    QTest::newRow("Sea of Marmara") << QPointF(130, 237);
    QTest::newRow("Black Sea") << QPointF(400, 170);
    QTest::newRow("Mediterranean") << QPointF(450, 570);
}

void MapTest::lakesAndTheSeaAreWater()
{
    QFETCH(QPointF, at);
    MapWindow w;
    TForm1& form = w.form;
    MapView* map = w.map;
    QVERIFY(form.Panel_harita->isVisible());
    // plateAt answers 0 where there is no province. For the two lakes this also shows that land
    // around the water does not claim it.
    QCOMPARE(map->plateAt(onMap(map, at)), 0);
    for (int skin : {0, 1, 2}) {
        chooseSkin(form, skin);
        // The water keeps one colour in the three skins, unlike the regions.
        QCOMPARE(QColor(map->grab().toImage().pixel(onMap(map, at))), MapView::waterColour());
    }
}

void MapTest::namesWhereTheyFit()
{
    MapWindow w;
    TForm1& form = w.form;
    MapView* map = w.map;
    QVERIFY(form.Panel_harita->isVisible());
    QCOMPARE(map->labelOf(6), QStringLiteral("Ankara"));   // from the data
    QCOMPARE(map->labelOf(42), QStringLiteral("Konya"));   // missing from the data: the map's own name
    QCOMPARE(map->labelOf(77), QString());                 // Yalova: pointing at it tells
    QCOMPARE(map->labelOf(41), QString());                 // Kocaeli
    // The name is drawn: dark text on Ankara's fill just above its inner point.
    const QImage image = map->grab().toImage();
    const QPoint centre = map->centreOf(6).toPoint();
    // Counts dark pixels in a box 51 wide and 16 high that ends just above the inner point, 816
    // pixels in total. More than 20 of them must be dark.
    int text = 0;
    for (int y = centre.y() - 16; y < centre.y(); ++y)
        for (int x = centre.x() - 25; x <= centre.x() + 25; ++x)
            text += qGray(image.pixel(x, y)) < 0x50;
    QVERIFY(text > 20);
    // Zoomed in, the small ones get theirs.
    wheel(map, map->centreOf(77).toPoint(), 10);
    QCOMPARE(map->labelOf(77), QStringLiteral("Yalova"));
    QCOMPARE(map->labelOf(41), QStringLiteral("Kocaeli"));
}

void MapTest::zoomAndPan()
{
    MapWindow w;
    TForm1& form = w.form;
    MapView* map = w.map;
    QVERIFY(form.Panel_harita->isVisible());
    // The size at zoom 1, used below to check the enlargement and again after the reset with the 0
    // key.
    const QSizeF yalova = map->outlineOf(77).boundingRect().size();

    // The wheel zooms about the pointer: the province under it stays under it.
    const QPoint over = map->centreOf(16).toPoint();
    wheel(map, over, 4);
    // With a factor of 1.25 per notch, the same as the + key gives further down, four notches come
    // to about 2.44, just above this limit.
    QVERIFY(map->zoom() > 2.4);
    QCOMPARE(map->plateAt(over), 16);
    // `over` was rounded to whole pixels, so it can lie up to 0.71 pixels from the true centre.
    // Zooming about it by 2.44 stretches that to about 1.73, hence the limit of 2.
    QVERIFY(QLineF(map->centreOf(16), over).length() < 2);
    QVERIFY(map->outlineOf(77).boundingRect().width() > 2.4 * yalova.width());

    // A click still chooses the province under the pointer, zoomed.
    QTest::mouseClick(map, Qt::LeftButton, {}, map->centreOf(16).toPoint());
    QCOMPARE(currentPlate(form), 16);

    // A drag pans and chooses nothing.
    const QPointF before = map->centreOf(16);
    const QPoint from = map->centreOf(16).toPoint();
    QTest::mousePress(map, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 6; ++step) {
        // NoButton with LeftButton among the held buttons is how Qt describes a move during a
        // drag. The global position stays at the start, so the distance has to come from the local
        // one.
        QMouseEvent move(QEvent::MouseMove, from + QPoint(10 * step, 5 * step), map->mapToGlobal(from), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(map, &move);
    }
    // The release is at the point of the last move, 6 steps of 10 and 5, so it adds no further
    // distance to the 60 and 30 expected.
    QTest::mouseRelease(map, Qt::LeftButton, {}, from + QPoint(60, 30));
    QCOMPARE(map->centreOf(16) - before, QPointF(60, 30));
    QCOMPARE(currentPlate(form), 16);

    // Ctrl with the arrows pans, the plain arrows still step.
    tabIntoMap(form);
    const QPointF panned = map->centreOf(16);
    QTest::keyClick(map, Qt::Key_Left, Qt::ControlModifier);
    // Ctrl+Left moves the view to the left, so the provinces go 40 pixels to the right and the
    // difference is positive.
    QCOMPARE(map->centreOf(16) - panned, QPointF(40, 0));
    QCOMPARE(currentPlate(form), 16);
    QTest::keyClick(map, Qt::Key_Right);
    QCOMPARE(currentPlate(form), 25);

    // - zooms out, 0 shows the whole map again, + zooms in.
    const double zoomed = map->zoom();
    QTest::keyClick(map, Qt::Key_Minus);
    QVERIFY(map->zoom() < zoomed);
    QTest::keyClick(map, Qt::Key_0);
    // The exact 1.0 shows that the key resets the zoom instead of stepping back towards it.
    QCOMPARE(map->zoom(), 1.0);
    QCOMPARE(map->outlineOf(77).boundingRect().size(), yalova);
    QTest::keyClick(map, Qt::Key_Plus);
    QCOMPARE(map->zoom(), 1.25);
    // Never smaller than the whole map.
    wheel(map, over, -10);
    // Ten notches out from 1.25 would go far below 1 without the lower limit.
    QCOMPARE(map->zoom(), 1.0);
}

void MapTest::theProvincesAreAccessibleChildren()
{
    MapWindow w;
    TForm1& form = w.form;
    MapView* map = w.map;
    QVERIFY(form.Panel_harita->isVisible());
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(map);
    QVERIFY(iface);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Harita"));
    QCOMPARE(iface->childCount(), 81);
    // Accessible rectangles are in screen coordinates, so the map's own rectangle is converted
    // before the two are compared.
    const QRect mapOnScreen(map->mapToGlobal(QPoint(0, 0)), map->size());
    QHash<QString, QAccessibleInterface*> byName;
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface* child = iface->child(i);
        QVERIFY(child);
        // child() and indexOfChild() must be the inverse of each other, and the parent must lead
        // back, for a screen reader to find its way in the tree.
        QCOMPARE(iface->indexOfChild(child), i);
        QCOMPARE(child->parent(), iface);
        QVERIFY2(mapOnScreen.contains(child->rect()), qPrintable(child->text(QAccessible::Name)));
        QVERIFY(child->state().selectable);
        byName.insert(child->text(QAccessible::Name), child);
    }
    // 81 entries under 81 names: two provinces with the same name would have overwritten each
    // other in the hash.
    QCOMPARE(byName.size(), 81);
    // Konya has no row in this fixture, but still gets a child, named from the map's shape.
    QVERIFY(byName.contains(QStringLiteral("42 Konya")));
    QAccessibleInterface* adana = byName.value(QStringLiteral("1 Adana"));
    QAccessibleInterface* ankara = byName.value(QStringLiteral("6 Ankara"));
    QVERIFY(adana && ankara);
    QVERIFY(adana->state().selected);
    QVERIFY(!ankara->state().selected);
    // A province without data stays in the tree but is marked as disabled, in line with clicks on
    // it having no effect.
    QVERIFY(byName.value(QStringLiteral("34 İstanbul"))->state().disabled);
    // Its extents are where it is drawn.
    const QPoint ankaraCentre = map->mapToGlobal(map->centreOf(6).toPoint());
    QVERIFY(ankara->rect().contains(ankaraCentre));
    // Looks the child up by its place on the screen, the way back from the rectangle checked just
    // before.
    QCOMPARE(iface->childAt(ankaraCentre.x(), ankaraCentre.y()), ankara);

    // Chosen through its action, as a screen reader does.
    QAccessibleActionInterface* action = ankara->actionInterface();
    QVERIFY(action);
    QVERIFY(action->actionNames().contains(QAccessibleActionInterface::pressAction()));
    action->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(currentPlate(form), 6);
    QCOMPARE(listPlate(form), 6);
    // The interfaces are the ones fetched before the action, so their state has to be worked out
    // when asked and not kept from their creation.
    QVERIFY(ankara->state().selected);
    QVERIFY(!adana->state().selected);

    // With the focus on the map, the current province has it.
    tabIntoMap(form);
    // The action made Ankara current, so one step to the right gives Bursa.
    QTest::keyClick(map, Qt::Key_Right);
    QAccessibleInterface* bursa = byName.value(QStringLiteral("16 Bursa"));
    QCOMPARE(iface->focusChild(), bursa);
    QVERIFY(bursa->state().focused && bursa->state().selected);
}

// The map's chooser set to "Nüfus" as the user does it: by mouse on its list, or by Tab from
// the map and an arrow key.
void chooseByPopulation(TForm1& form, MapView* map, bool byKeyboard)
{
    // A failed check here returns from this helper only: the test is marked as failed, but its
    // caller goes on with the colouring as it is.
    QComboBox* chooser = map->colouringChooser();
    QVERIFY(chooser && chooser->isVisible());
    // The map has to be in its starting state, coloured by region. Both ways below count on
    // "Nüfus" being the next entry, at index 1.
    QCOMPARE(chooser->currentText(), QStringLiteral("Bölge"));
    if (byKeyboard) {
        tabIntoMap(form);
        QVERIFY(map->hasFocus());
        QTest::keyClick(map, Qt::Key_Tab);
        QVERIFY(chooser->hasFocus());
        QTest::keyClick(chooser, Qt::Key_Down);
    } else {
        QTest::mouseClick(chooser, Qt::LeftButton);
        QAbstractItemView* list = chooser->view();
        QTRY_VERIFY(list->isVisible());
        QTest::qWait(QApplication::doubleClickInterval() + 50);   // the popup lets the opening click's release go
        // Cut to the visible part of the list, so that the centre used for the click cannot fall
        // outside the viewport.
        const QRect item = list->visualRect(list->model()->index(1, 0)) & list->viewport()->rect();
        // As the pointer moving onto the item and clicking it: the list's window gets them.
        QWidget* viewport = list->viewport();
        const QPointF at = item.center();
        const QPointF global = viewport->mapToGlobal(at);
        QMouseEvent move(QEvent::MouseMove, at, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
        QTest::mouseClick(viewport, Qt::LeftButton, {}, item.center());
        QTRY_VERIFY(!list->isVisible());
    }
    QCOMPARE(chooser->currentText(), QStringLiteral("Nüfus"));
    QCOMPARE(map->colouring(), MapView::Colouring::ByPopulation);
}

// The strongest contrast against `fill` of any pixel in `box` that is not the fill itself.
double strongestAgainst(const QImage& image, const QRect& box, const QColor& fill)
{
    // 1 is the contrast of a colour with itself, so this is the answer when the box holds nothing
    // but the fill. Taking the maximum picks the solid parts of the letters and passes over their
    // paler, smoothed edges.
    double best = 1;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (image.valid(x, y) && image.pixel(x, y) != fill.rgb())
                best = std::max(best, contrastRatio(QColor(image.pixel(x, y)), fill));
    return best;
}

void MapTest::populationColours_data()
{
    QTest::addColumn<bool>("byKeyboard");
    QTest::addColumn<int>("skin");
    // Three skins with two ways of choosing make six rows.
    for (int skin : {0, 1, 2}) {
        QTest::addRow("mouse, skin %d", skin) << false << skin;
        QTest::addRow("keyboard, skin %d", skin) << true << skin;
    }
}

// Each province in its class's colour from the legend, İzmir (no figure) and İstanbul (not in
// the data) as without data; the names readable on every class, and the legend in Turkish
// figures.
void MapTest::populationColours()
{
    QFETCH(bool, byKeyboard);
    QFETCH(int, skin);
    Fixture fixture = populationFixture();
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    chooseSkin(form, skin);
    showMap(form);
    MapView* map = form.mapView();
    QVERIFY(map && map->isVisible());
    // Gaziantep current, so the others show their own colours.
    QTest::mouseClick(map, Qt::LeftButton, {}, map->centreOf(27).toPoint());
    // Confirms that the map starts with the region colours, so the change after the chooser is a
    // real one.
    QCOMPARE(pixelAt(map, 6), map->regionColour(QStringLiteral("İç Anadolu")));
    chooseByPopulation(form, map, byKeyboard);

    const QStringList classes = MapView::populationClassNames();
    // The names and the colours are matched by index, so the two lists must have the same length.
    QCOMPARE(classes.size(), MapView::populationColours().size());
    QVERIFY(classes.contains(QStringLiteral("1.000.000 – 2.000.000")));
    QCOMPARE(classes.first(), QStringLiteral("250.000 altı"));
    QCOMPARE(classes.last(), QStringLiteral("5.000.000 ve üzeri"));
    const QVector<QColor> colours = MapView::populationColours();
    // Pairs of plate and class index. Bayburt with 85.264 is below 250.000, class 0; Samsun with
    // 1.371.274 lies between 1.000.000 and 2.000.000, class 3; Ankara with 5.803.482 is in the
    // last, class 5. Gaziantep is left out because it is current and shows the selection colour.
    const QList<QPair<int, int>> classOf{{69, 0}, {36, 1}, {25, 2}, {58, 2}, {55, 3}, {1, 4}, {16, 4}, {42, 4}, {6, 5}};
    const QImage image = map->grab().toImage();
    QSet<int> readChecked;
    for (const auto& [plate, cls] : classOf) {
        QCOMPARE(pixelAt(map, plate), colours[cls]);
        if (!map->labelOf(plate).isEmpty()) {
            // The name just above or below the inner point, in a colour that reads on the class.
            const QPoint c = map->centreOf(plate).toPoint();
            // Half the width of the name, so the box reaches equally far to both sides of the
            // inner point.
            const int w = QFontMetrics(map->font()).horizontalAdvance(map->labelOf(plate)) / 2;
            const int h = QFontMetrics(map->font()).height();
            const QRect around(c.x() - w + 1, c.y() - h, 2 * w - 2, 2 * h);
            // The box is cut to the province's bounding rectangle to keep out pixels that lie well
            // beyond it.
            const double read = strongestAgainst(image, around & map->outlineOf(plate).boundingRect().toRect(),
                                                 colours[cls]);
            QVERIFY2(read >= 4.5, qPrintable(QStringLiteral("%1: %2").arg(map->labelOf(plate)).arg(read)));
            readChecked.insert(cls);
        }
    }
    // Provinces whose name does not fit are passed over above, so this makes sure the names were
    // still read on at least four of the classes.
    QVERIFY(readChecked.size() >= 4);
    QCOMPARE(pixelAt(map, 35), MapView::missingColour());
    QCOMPARE(pixelAt(map, 34), MapView::missingColour());
    // The selection colour takes precedence over the class colour, as it does over the region
    // colour.
    QCOMPARE(pixelAt(map, 27), form.SrDBGrid2->colorSelect());
    // The focus outline's dark band or its light dashes stand out on every class.
    for (const QColor& c : colours)
        QVERIFY(std::max(contrastRatio(QColor(0x10, 0x10, 0x10), c), contrastRatio(Qt::white, c)) >= 3);
    // Starts at 1 because each colour is compared with the one before it. The strict comparison
    // also rules out two classes of equal luminance.
    for (qsizetype i = 1; i < colours.size(); ++i)
        QVERIFY(luminance(colours[i]) < luminance(colours[i - 1]));   // light to dark

    // Back to the regions.
    QComboBox* chooser = map->colouringChooser();
    chooser->setFocus(Qt::TabFocusReason);
    QTest::keyClick(chooser, Qt::Key_Up);
    QCOMPARE(pixelAt(map, 6), map->regionColour(QStringLiteral("İç Anadolu")));
}

void MapTest::populationToolTips_data()
{
    QTest::addColumn<bool>("byPopulation");
    QTest::addColumn<int>("plate");
    QTest::addColumn<QString>("text");
    // The same texts are expected in both modes: the colouring must not change what the tool tip
    // says.
    for (bool byPopulation : {false, true}) {
        const char* mode = byPopulation ? "Nüfus" : "Bölge";
        QTest::addRow("%s, Ankara", mode)
            << byPopulation << 6 << "6 Ankara\nBölge: İç Anadolu\nİlçe sayısı: 0\nNüfus: 5.803.482";
        QTest::addRow("%s, Bayburt", mode)
            << byPopulation << 69 << "69 Bayburt\nBölge: Karadeniz\nİlçe sayısı: 0\nNüfus: 85.264";
        // Without a figure the population line is left out altogether, not shown empty or as 0.
        QTest::addRow("%s, İzmir without a figure", mode) << byPopulation << 35 << "35 İzmir\nBölge: Ege\nİlçe sayısı: 0";
    }
}

void MapTest::populationToolTips()
{
    QFETCH(bool, byPopulation);
    QFETCH(int, plate);
    QFETCH(QString, text);
    Fixture fixture = populationFixture();
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    showMap(form);
    MapView* map = form.mapView();
    if (byPopulation)
        chooseByPopulation(form, map, true);
    pointAt(map, map->centreOf(plate).toPoint());
    QVERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), text);
    // A screen reader hears the figure as the province's description; its name stays.
    QAccessibleInterface* mapInterface = QAccessible::queryAccessibleInterface(map);
    // The province is found by its accessible name. section() counts the lines from 0, so 3 takes
    // the fourth: "Nüfus: 5.803.482" for Ankara, and an empty text for İzmir, whose tool tip has
    // three lines.
    for (int i = 0; i < mapInterface->childCount(); ++i) {
        QAccessibleInterface* province = mapInterface->child(i);
        if (province->text(QAccessible::Name) == map->accessibleNameOf(plate))
            QCOMPARE(province->text(QAccessible::Description), text.section(QLatin1Char('\n'), 3));
    }
}

void MapTest::aChangedFigureRecolours_data()
{
    QTest::addColumn<bool>("elsewhere");
    QTest::newRow("typed into the current row") << false;
    QTest::newRow("by another program") << true;
}

// Bayburt grows past 2.000.000, İzmir gets a figure: both take their new class at once or at
// the next catch-up.
void MapTest::aChangedFigureRecolours()
{
    QFETCH(bool, elsewhere);
    Fixture fixture = populationFixture();
    TForm1 form;
    form.show();
    form.activateWindow();   // the window catches up with other programs while it is active
    QVERIFY(QTest::qWaitForWindowActive(&form));
    showMap(form);
    MapView* map = form.mapView();
    chooseByPopulation(form, map, false);
    const QVector<QColor> colours = MapView::populationColours();
    // The state before the change: Bayburt in the lowest class and İzmir without data, so both
    // have to change colour.
    QCOMPARE(pixelAt(map, 69), colours[0]);
    QCOMPARE(pixelAt(map, 35), MapView::missingColour());
    if (elsewhere) {
        // Writes to the data past the form. Both figures, 2.500.000 and 4.479.525, fall into the
        // class at index 4.
        fixture.changeElsewhere(QStringLiteral("UPDATE il SET nufus_genel = 2500000 WHERE plaka = 69; "
                                               "UPDATE il SET nufus_genel = 4479525 WHERE plaka = 35"));
    } else {
        RecordSet* q = form.data()->Q_il;
        for (const auto& [plate, figure] : {std::pair{69, 2500000}, std::pair{35, 4479525}}) {
            // edit() works on the current row, so the province has to be made current first. If
            // choose() fails, the test stops before it would change another row.
            QVERIFY(map->choose(plate));
            q->edit();
            form.data()->Q_ilnufus_genel->setValue(figure);
            q->post();
        }
    }
    // Makes Ankara current, so that neither changed province is painted in the selection colour.
    // The wait below runs the idle pass on each try and looks at the pixel only while the province
    // data is open.
    QTest::mouseClick(map, Qt::LeftButton, {}, map->centreOf(6).toPoint());
    // The window's idle pass, as it runs when the user pauses, takes in the other program's change.
    QTRY_VERIFY_WITH_TIMEOUT((form.idlePass()->run(), form.data()->Q_il->isActive() && pixelAt(map, 69) == colours[4]),
                             10000);
    // İzmir is checked with retries too, but no further pass is started here: both figures were
    // changed before the wait above.
    QTRY_COMPARE_WITH_TIMEOUT(pixelAt(map, 35), colours[4], 10000);
}

// QTEST_MAIN supplies main() with a QApplication, which the widgets need. The moc file is included
// below because the class with Q_OBJECT is defined in this source and not in a header.
QTEST_MAIN(MapTest)
#include "tst_map.moc"
