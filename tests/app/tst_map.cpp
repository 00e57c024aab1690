// The province map as the user meets it: its button, the view it shows, pointing, clicking,
// the current province and the region colours in each skin.
#include "DataModule.h"
#include "Field.h"
#include "Fixture.h"
#include "MapView.h"
#include "RecordSet.h"
#include "TForm1.h"
#include "TSrDBGrid.h"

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
    // Rows are in plate order, and the tests count on it: Adana is the first row and so current at
    // the start, Ankara is one step below it, Samsun is last. Adana has two districts and Erzurum
    // three, while Bursa, Gaziantep and Samsun have none. Changing a row here changes the expected
    // values further down.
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

// Reads the plate from the data side. Compared together with listPlate, it shows whether the
// record set and the list moved as one.
int currentPlate(TForm1& form)
{
    return form.data()->Q_ilplaka->value().toInt();
}

// Takes the plate from column 0 of the list's current row, whichever column the cursor is in.
int listPlate(TForm1& form)
{
    const QModelIndex current = form.SrDBGrid2->currentIndex();
    return form.SrDBGrid2->model()->index(current.row(), 0).data().toInt();
}

// grab() renders the widget at the moment of the call, so no repaint has to be awaited. The widget
// point is used directly as an image point, which holds at a device pixel ratio of 1.
QColor pixelAt(MapView* map, int plate)
{
    return QColor(map->grab().toImage().pixel(map->centreOf(plate).toPoint()));
}

void showMap(TForm1& form)
{
    QTest::mouseClick(form.BtnHarita, Qt::LeftButton);
}

// The window on the fixture's data with the map shown.
struct MapWindow {
    // Members are built in declaration order and destroyed in reverse, so the fixture's data is in
    // place before the window opens and outlives it.
    Fixture fixture = regionsFixture();
    TForm1 form;
    MapView* map = nullptr;
    MapWindow()
    {
        form.show();
        // A constructor cannot fail the test by itself. If the window is not exposed in time the
        // map stays closed, and the tests notice by checking that Panel_harita is visible before
        // they rely on it.
        if (QTest::qWaitForWindowExposed(&form))
            showMap(form);
        map = form.mapView();
    }
};

// Sends the tooltip request straight to the map, so it is handled before the call returns and no
// hover delay is involved. The event carries the point twice, in the map's coordinates and in the
// screen's.
void pointAt(MapView* map, const QPoint& at)
{
    QHelpEvent help(QEvent::ToolTip, at, map->mapToGlobal(at));
    QCoreApplication::sendEvent(map, &help);
}

void chooseSkin(TForm1& form, int index)
{
    form.cbSkinList->setCurrentIndex(index);
    // Setting the index from code does not emit activated, which Qt keeps for a choice made by the
    // user, so it is emitted by hand.
    emit form.cbSkinList->activated(index);
}

} // namespace

// Each test builds its own fixture and window, so none depends on what another left current. Qt
// Test runs a test once per row of the _data slot that carries its name.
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
};

void MapTest::buttonAfterYazdir()
{
    // MapWindow is not used here because it clicks the map button, and this test looks at the
    // window before any click.
    Fixture f = regionsFixture();
    TForm1 form;
    form.show();
    QCOMPARE(form.BtnHarita->parentWidget(), form.sToolBar2);
    QCOMPARE(form.BtnHarita->geometry(), QRect(380, 2, 75, 22));
    QCOMPARE(form.BtnHarita->size(), form.BtnYazdir->size());
    QCOMPARE(form.BtnHarita->text(), QStringLiteral("Harita"));
    QVERIFY(!form.BtnHarita->icon().isNull());
    // The focus chain is the Tab order, so Tab has to go from BtnYazdir to the map button.
    QCOMPARE(form.BtnYazdir->nextInFocusChain(), form.BtnHarita);
    QVERIFY(form.Panel_harita->isHidden());   // the province details come first
}

void MapTest::theMapHidesTheOtherViews_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");   // the view the button after the map shows
    QTest::newRow("il") << "sButton1" << "Panel_il";
    QTest::newRow("ilçe") << "sButton2" << "Panel_ilce";
    QTest::newRow("genel") << "sButton4" << "";
    QTest::newRow("kayıt") << "sButton3" << "Panel_kayit";
    QTest::newRow("yazdır") << "BtnYazdir" << "Panel_yazdir";
}

void MapTest::theMapHidesTheOtherViews()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    MapWindow w;
    TForm1& form = w.form;
    // The buttons are found by object name, so the names in the data rows have to match those set
    // on the widgets.
    QPushButton* other = form.findChild<QPushButton*>(before);
    // MapWindow already shows the map, so this first click also checks that the map gives way, and
    // the next one that it covers this particular view.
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
    // A data row names at most one of these panels, so the comparison demands that the others stay
    // hidden as well.
    for (QFrame* view : {form.Panel_il, form.Panel_ilce, form.Panel_kayit, form.Panel_yazdir})
        QCOMPARE(view->isVisible(), view->objectName() == after);
}

// Shapes do not depend on the data: the fixture has seven provinces, yet all 81 shapes must be
// there.
void MapTest::everyProvinceHasItsShape()
{
    MapWindow w;
    TForm1& form = w.form;
    MapView* map = w.map;
    QVERIFY(form.Panel_harita->isVisible());
    QSet<int> plates;
    for (const ProvinceShape& s : map->shapes()) {
        plates.insert(s.plate);
        QVERIFY2(!s.name.isEmpty(), qPrintable(QString::number(s.plate)));
        // Each province's own centre, mapped into the view, lies inside it and in the view.
        const QPointF centre = map->centreOf(s.plate);
        QVERIFY2(map->rect().contains(centre.toPoint()), qPrintable(s.name));
        // A round trip: centreOf goes from plate to point and plateAt from point back to plate. It
        // fails if the two use different mappings or if a neighbour covers the centre.
        QCOMPARE(map->plateAt(centre), s.plate);
    }
    QCOMPARE(map->shapes().size(), 81);
    // 81 shapes with 81 different plates, the lowest 1 and the highest 81, leave no room for a gap
    // or a duplicate.
    QCOMPARE(plates.size(), 81);
    QCOMPARE(*std::min_element(plates.begin(), plates.end()), 1);
    QCOMPARE(*std::max_element(plates.begin(), plates.end()), 81);
    // The map keeps its proportions: equal scales across and down.
    const QTransform m = map->mapping();
    QCOMPARE(m.m11(), m.m22());
}

void MapTest::aClickMakesTheProvinceCurrent_data()
{
    QTest::addColumn<int>("plate");
    QTest::addColumn<QString>("firstDistrict");
    QTest::newRow("Ankara") << 6 << "Çankaya";
    QTest::newRow("İzmir") << 35 << "Bornova";
    QTest::newRow("Erzurum") << 25 << "Aşkale";
    // The window starts on Adana, so its district Ceyhan must not linger when a province without
    // districts becomes current.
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
    // The district set has to follow the province set: after a click on Erzurum (25) it stands on
    // Aşkale, the first of three.
    QCOMPARE(form.data()->Q_ilceilce_adi->asString(), firstDistrict);
    QVERIFY(form.Panel_harita->isVisible());   // a single click stays on the map
    // The map marks the current province in the same colour the list uses for its selected row.
    QCOMPARE(pixelAt(map, plate), form.SrDBGrid2->colorSelect());
}

void MapTest::aDoubleClickOpensTheProvinceDetails()
{
    MapWindow w;
    TForm1& form = w.form;
    MapView* map = w.map;
    QVERIFY(form.Panel_harita->isVisible());
    const QPoint at = map->centreOf(16).toPoint();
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
    // Ankara is made current first. If the clicks on İstanbul fell back to the first row, the
    // plate would be 1 and not 6.
    QTest::mouseClick(map, Qt::LeftButton, {}, map->centreOf(6).toPoint());
    QCOMPARE(map->fillOf(34), MapView::missingColour());
    // fillOf gives the colour chosen for the province, the pixel the one really painted; both are
    // checked.
    QCOMPARE(pixelAt(map, 34), MapView::missingColour());
    const QPoint istanbul = map->centreOf(34).toPoint();
    QTest::mouseClick(map, Qt::LeftButton, {}, istanbul);
    QTest::mouseDClick(map, Qt::LeftButton, {}, istanbul);
    QCOMPARE(currentPlate(form), 6);
    QCOMPARE(listPlate(form), 6);
    // Still on the map, so the double click did not open the details either.
    QVERIFY(form.Panel_harita->isVisible());
}

void MapTest::theCurrentProvinceFollowsTheList_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("plate");
    // Down moves one row from Adana, so from plate 1 to 6; the search and Ctrl+End skip over rows.
    QTest::newRow("arrow key in the list") << "down" << 6;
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
        // Typed in lower case with a dotted i, this still has to find İzmir.
        QTest::keyClicks(form.Edit1, QStringLiteral("izm"));
    } else {
        form.SrDBGrid2->setFocus();
        QTest::keyClick(form.SrDBGrid2, how == QLatin1String("down") ? Qt::Key_Down : Qt::Key_End,
                        how == QLatin1String("end") ? Qt::ControlModifier : Qt::NoModifier);
    }
    QCOMPARE(currentPlate(form), plate);
    QCOMPARE(pixelAt(map, plate), select);
    // The province left behind must be repainted too: Adana goes from the selection colour back to
    // that of its region.
    QCOMPARE(pixelAt(map, 1), map->regionColour(QStringLiteral("Akdeniz")));
    QVERIFY(form.Panel_harita->isVisible());
}

void MapTest::toolTips_data()
{
    QTest::addColumn<int>("plate");
    QTest::addColumn<QString>("text");
    QTest::newRow("Adana") << 1 << "1 Adana\nBölge: Akdeniz\nİlçe sayısı: 2";
    QTest::newRow("Erzurum") << 25 << "25 Erzurum\nBölge: Doğu Anadolu\nİlçe sayısı: 3";
    QTest::newRow("Bursa, no districts") << 16 << "16 Bursa\nBölge: Marmara\nİlçe sayısı: 0";
    // The data has no row for plate 34, so the name cannot come from there; the map's shapes carry
    // names of their own.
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
    // Qt may take a moment to hide a tooltip, so this check is retried while events are processed.
    QTRY_VERIFY(!QToolTip::isVisible());
}

void MapTest::regionColoursDifferAndFollowTheSkin()
{
    MapWindow w;
    TForm1& form = w.form;
    MapView* map = w.map;
    QVERIFY(form.Panel_harita->isVisible());
    const QStringList regions{QStringLiteral("Marmara"), QStringLiteral("Ege"), QStringLiteral("Akdeniz"),
                              QStringLiteral("İç Anadolu"), QStringLiteral("Karadeniz"),
                              QStringLiteral("Doğu Anadolu"), QStringLiteral("Güneydoğu Anadolu")};
    QCOMPARE(map->regions(), regions);   // the legend's entries
    // Paired with the regions by index, so the two lists must be kept in the same order.
    const QList<int> plates{16, 35, 1, 6, 55, 25, 27};   // one of each region, in the same order
    QMap<int, QSet<QRgb>> bySkin;
    for (int skin : {0, 1, 2}) {
        chooseSkin(form, skin);
        // Away from the current province, so each shows its region's colour.
        QTest::mouseClick(map, Qt::LeftButton, {}, map->centreOf(27).toPoint());
        QSet<QRgb> colours;
        for (int i = 0; i < 6; ++i) {
            const QColor painted = pixelAt(map, plates[i]);
            QCOMPARE(painted, map->regionColour(regions[i]));
            QVERIFY(painted != MapView::missingColour() && painted != form.SrDBGrid2->colorSelect());
            colours.insert(painted.rgb());
        }
        // Gaziantep is painted in the selection colour now, so its region's colour is asked from
        // the map and not read from a pixel.
        colours.insert(map->regionColour(regions[6]).rgb());
        // A set drops duplicates, so seven entries mean that no two regions share a colour in this
        // skin.
        QCOMPARE(colours.size(), 7);
        bySkin[skin] = colours;
    }
    // Sets differ as soon as one colour does, so this asks that the skins are not identical, not
    // that every region changes.
    QVERIFY(bySkin[0] != bySkin[1]);
    QVERIFY(bySkin[1] != bySkin[2]);
    QVERIFY(bySkin[0] != bySkin[2]);
}

// Supplies a main() with a QApplication, which the widgets need. The moc file is included after it
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(MapTest)
#include "tst_map.moc"
