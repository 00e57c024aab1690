// The window as the user meets it: layout, view switching, search, title bar, links.
#include "BoxRecorder.h"
#include "DataModule.h"
#include "Dialogs.h"
#include "EffectLabel.h"
#include "Field.h"
#include "Fixture.h"
#include "IdlePass.h"
#include "ProvinceView.h"
#include "RecordActions.h"
#include "RecordSet.h"
#include "Sound.h"
#include "TForm1.h"
#include "TSrDBGrid.h"
#include "TitleBar.h"
#include "Typing.h"
#include "WebLabel.h"

#include <QAccessible>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

// Stands in for the web browser while links are tested. QDesktopServices calls the handler by its
// slot name, so open() has to remain a slot taking one QUrl; addresses pile up in call order.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

class WindowTest : public QObject, protected BoxRecorder {
    Q_OBJECT
private slots:
    void init() { recordBoxes(); }
    void cleanup() { stopRecordingBoxes(); }

    void layout_data();
    void layout();
    void captionsAndFonts();
    void startsOnTheProvinceView();
    void viewSwitching_data();
    void viewSwitching();
    void listClicksSwitchViews();
    void keyboardMovesSwitchNoView();
    void keyboardMovesSetTheEndFlags_data();
    void keyboardMovesSetTheEndFlags();
    void search();
    void searchEndsAPendingEdit();
    void pastedSearch_data();
    void pastedSearch();
    void titleBarMovesForAnyButton_data();
    void titleBarMovesForAnyButton();
    void pressOnChildControlsDoesNotMove();
    void authorLinkShowsTheInfoStrip();
    void linksOpenTheirAddresses();
    void closeButtonEndsTheProgram();
    void accessibleNames();
};

namespace {

}   // namespace

void WindowTest::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("sPanel1") << "sPanel1"
                             << "Form1" << QRect(0, 0, 862, 33);
    QTest::newRow("sPanel2") << "sPanel2"
                             << "Form1" << QRect(0, 33, 185, 415);
    QTest::newRow("sPanel3") << "sPanel3"
                             << "Form1" << QRect(185, 33, 677, 415);
    QTest::newRow("Panel1") << "Panel1"
                            << "sPanel1" << QRect(268, 5, 296, 23);
    QTest::newRow("Shape1") << "Shape1"
                            << "Panel1" << QRect(1, 1, 294, 21);
    QTest::newRow("Label53") << "Label53"
                             << "Panel1" << QRect(48, 4, 187, 16);
    QTest::newRow("sWebLabel1") << "sWebLabel1"
                                << "sPanel1" << QRect(568, 11, 135, 18);
    QTest::newRow("cbSkinList") << "cbSkinList"
                                << "sPanel1" << QRect(712, 8, 94, 21);
    QTest::newRow("sSpeedButton1") << "sSpeedButton1"
                                   << "sPanel1" << QRect(824, 4, 29, 28);
    QTest::newRow("Panel_sol") << "Panel_sol"
                               << "sPanel2" << QRect(1, 1, 183, 413);
    QTest::newRow("sPanel8") << "sPanel8"
                             << "Panel_sol" << QRect(6, 6, 171, 27);
    QTest::newRow("Edit1") << "Edit1"
                           << "sPanel8" << QRect(4, 3, 117, 17);
    QTest::newRow("sLabelFX17") << "sLabelFX17"
                                << "sPanel8" << QRect(128, 1, 24, 21);
    QTest::newRow("SrDBGrid2") << "SrDBGrid2"
                               << "Panel_sol" << QRect(6, 33, 171, 240);
    QTest::newRow("SrDBGrid1") << "SrDBGrid1"
                               << "Panel_sol" << QRect(6, 273, 171, 134);
    QTest::newRow("sToolBar2") << "sToolBar2"
                               << "sPanel3" << QRect(1, 1, 675, 29);
    QTest::newRow("sButton1") << "sButton1"
                              << "sToolBar2" << QRect(5, 2, 75, 22);
    QTest::newRow("sButton2") << "sButton2"
                              << "sToolBar2" << QRect(80, 2, 75, 22);
    QTest::newRow("sButton4") << "sButton4"
                              << "sToolBar2" << QRect(155, 2, 75, 22);
    QTest::newRow("sButton3") << "sButton3"
                              << "sToolBar2" << QRect(230, 2, 75, 22);
    QTest::newRow("BtnYazdir") << "BtnYazdir"
                               << "sToolBar2" << QRect(305, 2, 75, 22);
    QTest::newRow("Panel_il") << "Panel_il"
                              << "sPanel3" << QRect(1, 30, 675, 384);
    QTest::newRow("Panel_ilce") << "Panel_ilce"
                                << "sPanel3" << QRect(1, 30, 675, 384);
    QTest::newRow("Panel_kayit") << "Panel_kayit"
                                 << "sPanel3" << QRect(1, 30, 675, 384);
    QTest::newRow("Panel_yazdir") << "Panel_yazdir"
                                  << "sPanel3" << QRect(1, 30, 675, 384);
    // Sized to its text (tst_look): only its place is fixed.
    QTest::newRow("Label10") << "Label10"
                             << "sPanel3" << QRect(48, 104, 0, 0);
}

void WindowTest::layout()
{
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    // The fixture is declared before the form and so destroyed after it; the order matters in each
    // test here, even where f is not mentioned again.
    Fixture f = smallFixture();
    TForm1 form;
    // findChild() searches the whole tree by object name, so this finds a widget at any depth; the
    // parent check below is what pins down its place in the hierarchy. QVERIFY2 leaves the
    // function on a null result, before w is used.
    QWidget* w = form.findChild<QWidget*>(name);
    QVERIFY2(w, qPrintable(name));
    QCOMPARE(w->parentWidget()->objectName(), parent);
    // A QRect with zero width or height counts as empty. Label10's row, (48, 104, 0, 0), therefore
    // compares the position alone, while rows with a real size compare all four values.
    if (geometry.isEmpty())
        QCOMPARE(w->pos(), geometry.topLeft());
    else
        QCOMPARE(w->geometry(), geometry);
}

// Fonts are compared in pixels. QFont::pixelSize() returns -1 for a font set in points, so these
// checks also fail if a size is changed to points, which would make the fixed layout depend on
// screen resolution.
void WindowTest::captionsAndFonts()
{
    Fixture f = smallFixture();
    TForm1 form;
    QCOMPARE(form.sLabelFX1->text(), QStringLiteral("Velora 1.0"));
    QCOMPARE(form.sLabelFX1->font().pixelSize(), 16);
    QVERIFY(form.sLabelFX1->font().bold());
    QCOMPARE(form.sLabelFX1->pos(), QPoint(6, 4));
    QCOMPARE(form.sLabelFX1->height(), 28);
    QCOMPARE(form.Label53->text(), QStringLiteral("Program ve bilgi platformu."));
    QCOMPARE(form.Label53->font().pixelSize(), 13);
    QVERIFY(form.Label53->font().bold());
    QCOMPARE(form.cbSkinList->count(), 3);
    QCOMPARE(form.cbSkinList->itemText(0), QStringLiteral("Deri Kaplama"));
    QCOMPARE(form.cbSkinList->itemText(2), QStringLiteral("Ahşap"));
    QCOMPARE(form.cbSkinList->currentText(), QStringLiteral("Mavi Plastik"));
    QVERIFY(form.cbSkinList->toolTip().isEmpty());
    QCOMPARE(form.sSpeedButton1->iconSize(), QSize(26, 26));
    QCOMPARE(form.sButton1->text(), QStringLiteral("İl Detayları"));
    QCOMPARE(form.sButton2->text(), QStringLiteral("İlçe Detayları"));
    QCOMPARE(form.sButton4->text(), QStringLiteral("Genel Bilgiler"));
    QCOMPARE(form.sButton3->text(), QStringLiteral("Kayıt Düzeni"));
    QCOMPARE(form.BtnYazdir->text(), QStringLiteral("Yazdır"));
    QCOMPARE(form.sLabelFX17->text(), QStringLiteral("Ara"));
    QCOMPARE(form.font().pixelSize(), 11);
    const QStringList lines = form.Label10->text().split(QLatin1Char('\n'));
    // The size check comes first because it guards the indexing below: with fewer than seven lines
    // the test ends here instead of reading past the list.
    QCOMPARE(lines.size(), 7);
    QVERIFY(lines[0].startsWith(QStringLiteral("*    Türkiye Cumhuriyeti sınırları içersinde  81 İl  ,")));
    QVERIFY(lines[0].endsWith(QStringLiteral("688 Bucak ")));
    QCOMPARE(lines[1], QStringLiteral("      ( 377 adedi Köy statüsündedir )  bulunmaktadır."));
    QVERIFY(lines[2].isEmpty() && lines[3].isEmpty() && lines[4].isEmpty());
    QVERIFY(lines[5].endsWith(QStringLiteral("kurulan  31 Alt ")));
    QVERIFY(lines[6].endsWith(QStringLiteral("3228 Belediye mevcuttur")));
    // Grids: columns, titles and widths.
    QCOMPARE(form.SrDBGrid2->columns().size(), 2);
    QCOMPARE(form.SrDBGrid2->columns()[0].fieldName, QStringLiteral("plaka"));
    QCOMPARE(form.SrDBGrid2->columns()[1].width, 123);
    QCOMPARE(form.SrDBGrid1->columns()[0].title, QStringLiteral(" İLÇE ADI"));
    QCOMPARE(form.SrDBGrid1->columns()[0].width, 149);
    // The strip's link labels are centred on x = 88, 16 px apart, under the list panel.
    const QList<WebLabel*> strip = {form.sWebLabel2, form.sWebLabel3, form.sWebLabel4, form.sWebLabel5};
    // With i running from 0 to 3 the expected tops are 163, 179, 195 and 211.
    for (int i = 0; i < strip.size(); ++i) {
        // One pixel of tolerance is needed because QRect::center() works in whole pixels: a label
        // 20 px wide at x = 78 spans 78 to 97 and reports 87, not 88.
        QVERIFY(qAbs(strip[i]->geometry().center().x() - 88) <= 1);
        QCOMPARE(strip[i]->y(), 163 + 16 * i);
        // Siblings are painted in the order of children(), later ones on top. The labels have to
        // come before Panel_sol so that it hides them while it is shown and uncovers them when it
        // is not.
        QVERIFY(form.sPanel2->children().indexOf(strip[i]) < form.sPanel2->children().indexOf(form.Panel_sol));
    }
}

void WindowTest::startsOnTheProvinceView()
{
    Fixture f = smallFixture();
    TForm1 form;
    // isVisible() is false for a child until its window is shown, so without show() the positive
    // checks would fail and the negative ones would pass without proving anything.
    form.show();
    QVERIFY(form.Panel_il->isVisible());
    QVERIFY(!form.Panel_ilce->isVisible());
    QVERIFY(!form.Panel_kayit->isVisible());
    QVERIFY(!form.Panel_yazdir->isVisible());
    QVERIFY(form.Panel_sol->isVisible());
    QVERIFY(!form.Panel1->isVisible());
    QVERIFY(form.Label10->isVisible());
}

void WindowTest::viewSwitching_data()
{
    // Button pressed after another view; then which of Panel_il, Panel_ilce, Panel_kayit,
    // Panel_yazdir and Panel_sol are visible.
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("visible");
    QTest::newRow("İl") << "sButton2"
                        << "sButton1"
                        << "il sol";
    QTest::newRow("İlçe") << "sButton1"
                          << "sButton2"
                          << "ilce sol";
    QTest::newRow("Genel after Kayıt") << "sButton3"
                                       << "sButton4"
                                       << "sol";
    QTest::newRow("Kayıt") << "sButton1"
                           << "sButton3"
                           << "kayit";
    QTest::newRow("Yazdır after Kayıt") << "sButton3"
                                        << "BtnYazdir"
                                        << "yazdir sol";
    QTest::newRow("İl after Kayıt") << "sButton3"
                                    << "sButton1"
                                    << "il sol";
    QTest::newRow("same button again") << "sButton2"
                                       << "sButton2"
                                       << "ilce sol";
}

void WindowTest::viewSwitching()
{
    QFETCH(QString, before);
    QFETCH(QString, button);
    QFETCH(QString, visible);
    Fixture f = smallFixture();
    TForm1 form;
    form.show();
    // Moves to the second record and starts an edit, so that a view switch which moved, posted or
    // cancelled would show up in the record number or state checked at the end.
    form.data()->Q_il->next();
    form.data()->Q_il->edit();
    QTest::mouseClick(form.findChild<QPushButton*>(before), Qt::LeftButton);
    QTest::mouseClick(form.findChild<QPushButton*>(button), Qt::LeftButton);
    // The words are split into a list so that contains() compares whole words. On the plain
    // string, "il" would also be found inside "ilce sol" and Panel_il would be expected by
    // mistake.
    const QStringList expected = visible.split(QLatin1Char(' '));
    QCOMPARE(form.Panel_il->isVisible(), expected.contains(QStringLiteral("il")));
    QCOMPARE(form.Panel_ilce->isVisible(), expected.contains(QStringLiteral("ilce")));
    QCOMPARE(form.Panel_kayit->isVisible(), expected.contains(QStringLiteral("kayit")));
    QCOMPARE(form.Panel_yazdir->isVisible(), expected.contains(QStringLiteral("yazdir")));
    QCOMPARE(form.Panel_sol->isVisible(), expected.contains(QStringLiteral("sol")));
    // isVisible() tells whether a widget is shown, not whether a sibling covers it, so this holds
    // even while a view panel lies over the label.
    QVERIFY(form.Label10->isVisible());
    // sPanel2 keeps its width even in the Kayıt view, where Panel_sol inside it is hidden; sPanel3
    // must not spread to the left.
    QCOMPARE(form.sPanel2->width(), 185);
    // Switching touches no record set.
    QCOMPARE(form.data()->Q_il->recNo(), 2);
    QCOMPARE(form.data()->Q_il->state(), RecordSet::State::Edit);
}

void WindowTest::listClicksSwitchViews()
{
    Fixture f = smallFixture();
    TForm1 form;
    form.show();
    // setText() triggers the search just as typing does, moving the list from Adana to Bursa. The
    // later click on Adana then has to change the record as well as the view.
    form.Edit1->setText(QStringLiteral("Bur"));
    QCOMPARE(form.data()->Q_ilil_adi->displayText(), QStringLiteral("Bursa"));
    // The detour through Kayıt to Genel leaves all view panels closed with the list in sight, so
    // Panel_il can become visible only through the row click.
    QTest::mouseClick(form.sButton3, Qt::LeftButton);
    QTest::mouseClick(form.sButton4, Qt::LeftButton);
    // A province row opens the province view and empties the search box.
    QTest::mouseClick(form.SrDBGrid2->viewport(), Qt::LeftButton, {},
                      form.SrDBGrid2->visualRect(form.SrDBGrid2->model()->index(0, 1)).center());
    QCOMPARE(form.data()->Q_ilil_adi->displayText(), QStringLiteral("Adana"));
    QVERIFY(form.Panel_il->isVisible());
    QVERIFY(form.Edit1->text().isEmpty());   // emptied; the emptying searched nothing
    QVERIFY(boxes.isEmpty());
    // Text is put back because the two lists differ: a province click empties the box, while a
    // district click has to leave it alone. "A" keeps the list on Adana, whose second district is
    // Kozan.
    form.Edit1->setText(QStringLiteral("A"));
    QTest::mouseClick(form.SrDBGrid1->viewport(), Qt::LeftButton, {},
                      form.SrDBGrid1->visualRect(form.SrDBGrid1->model()->index(1, 0)).center());
    QCOMPARE(form.data()->Q_ilceilce_adi->displayText(), QStringLiteral("Kozan"));
    QVERIFY(form.Panel_ilce->isVisible());
    QVERIFY(!form.Panel_il->isVisible());
    QCOMPARE(form.Edit1->text(), QStringLiteral("A"));
    // The district list's title row opens no view.
    QTest::mouseClick(form.sButton1, Qt::LeftButton);
    // The title row is a widget of its own with its own viewport, so the click has to go there
    // rather than to the grid's viewport. The province view is opened first, so a wrong switch to
    // the district view would be seen.
    QWidget* header = form.SrDBGrid1->horizontalHeader()->viewport();
    QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(20, header->height() / 2));
    QVERIFY(form.Panel_il->isVisible());
}

void WindowTest::keyboardMovesSwitchNoView()
{
    Fixture f = smallFixture();
    TForm1 form;
    form.show();
    // Starts from the district view because a list click would leave it for the province view; a
    // key or wheel move treated as a click would hide Panel_ilce.
    QTest::mouseClick(form.sButton2, Qt::LeftButton);
    form.SrDBGrid2->setFocus();
    QTest::keyClick(form.SrDBGrid2, Qt::Key_Down);
    QCOMPARE(form.data()->Q_ilil_adi->displayText(), QStringLiteral("Ankara"));
    // The district list follows the province: moving to Ankara also puts its first district under
    // the cursor.
    QCOMPARE(form.data()->Q_ilceilce_adi->displayText(), QStringLiteral("Çankaya"));
    QVERIFY(form.Panel_ilce->isVisible());
    // An angle delta of -120 is one notch of the wheel towards the user, which here moves the
    // record one row, from Ankara to Bursa.
    QWheelEvent wheel(QPointF(20, 20), form.SrDBGrid2->viewport()->mapToGlobal(QPointF(20, 20)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(form.SrDBGrid2->viewport(), &wheel);
    QCOMPARE(form.data()->Q_ilil_adi->displayText(), QStringLiteral("Bursa"));
    QVERIFY(form.Panel_ilce->isVisible());
}

void WindowTest::keyboardMovesSetTheEndFlags_data()
{
    QTest::addColumn<int>("provinces");   // 3: the small fixture; more: Adana ... Amasya, "İl 06" ...
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("enabled");   // of first, prior, next, last
    QTest::addColumn<int>("plate");         // of the province the keys end on; 0: any; -1: a page on
    QTest::newRow("Ctrl+End") << 3 << "Ctrl+End"
                              << "first prior" << 0;
    QTest::newRow("Down past the last row") << 3 << "Down Down Down"
                                            << "first prior" << 0;
    QTest::newRow("Page Down on the last row") << 3 << "Ctrl+End Up PgDown PgDown"
                                               << "first prior" << 0;
    QTest::newRow("Ctrl+Home") << 3 << "Down Ctrl+Home"
                               << "next last" << 0;
    QTest::newRow("Up on the first row") << 3 << "Down Up Up"
                                         << "next last" << 0;
    QTest::newRow("Page Up on the first row") << 3 << "Down PgUp PgUp"
                                              << "next last" << 0;
    QTest::newRow("stepping back onto the first row") << 3 << "Down Up"
                                                      << "first prior next last" << 0;
    // A page that runs into an end part way stops on its end row and sets its flag.
    QTest::newRow("Page Up from Amasya") << 81 << "Down Down Down Down PgUp"
                                         << "next last" << 1;
    QTest::newRow("Page Down near the end") << 81 << "Ctrl+End Up Up Up PgDown"
                                            << "first prior" << 81;
    QTest::newRow("Page Down, then Page Up to the top") << 81 << "PgDown PgUp"
                                                        << "next last" << 1;
    // A whole page that does not reach an end moves a page and leaves both flags clear.
    QTest::newRow("Page Down from the top") << 81 << "PgDown"
                                            << "first prior next last" << -1;
    QTest::newRow("Page Up from the end") << 81 << "Ctrl+End PgUp"
                                          << "first prior next last" << -1;
}

// Keyboard moves in a list leave the record set's end flags as its own moves do.
void WindowTest::keyboardMovesSetTheEndFlags()
{
    QFETCH(int, provinces);
    QFETCH(QString, keys);
    QFETCH(QString, enabled);
    QFETCH(int, plate);
    QString csv = QStringLiteral("plaka,il_adi\n1,Adana\n2,Adıyaman\n3,Afyonkarahisar\n4,Ağrı\n5,Amasya\n");
    for (int i = 6; i <= provinces; ++i)
        csv += QStringLiteral("%1,İl %1\n").arg(i, 2, 10, QLatin1Char('0'));
    Fixture f = provinces == 3 ? smallFixture() : Fixture(csv);
    TForm1 form;
    form.show();
    form.SrDBGrid2->setFocus();
    const RecordSet* il = form.data()->Q_il;
    int before = il->recNo();
    for (const QString& word : keys.split(QLatin1Char(' '))) {
        before = il->recNo();
        const QKeyCombination k = QKeySequence::fromString(word)[0];
        QTest::keyClick(form.SrDBGrid2, k.key(), k.keyboardModifiers());
    }
    form.idlePass()->run();
    const ActionList* a = form.ActionList1;
    const QList<QPair<QString, DataSetAction*>> actions = {
        {"first", a->DataSetFirst1}, {"prior", a->DataSetPrior1}, {"next", a->DataSetNext1}, {"last", a->DataSetLast1}};
    for (const auto& [name, action] : actions)
        QVERIFY2(action->isEnabled() == enabled.split(QLatin1Char(' ')).contains(name), qPrintable(name));
    QCOMPARE(il->bof(), !enabled.contains(QLatin1String("first")));
    QCOMPARE(il->eof(), !enabled.contains(QLatin1String("last")));
    // The province view's buttons ("İlk Kayıt", "Önceki", "Sonraki", "Son Kayıt") follow them.
    const ProvinceView* view = form.provinceView();
    QCOMPARE(view->ToolButton9->isEnabled(), a->DataSetFirst1->isEnabled());
    QCOMPARE(view->ToolButton10->isEnabled(), a->DataSetPrior1->isEnabled());
    QCOMPARE(view->ToolButton11->isEnabled(), a->DataSetNext1->isEnabled());
    QCOMPARE(view->ToolButton12->isEnabled(), a->DataSetLast1->isEnabled());
    if (plate > 0)
        QCOMPARE(form.data()->Q_ilplaka->value().toInt(), plate);
    if (plate < 0) {
        // A whole page: as many rows as the list shows, give or take the row cut at its edge.
        const int page = form.SrDBGrid2->viewport()->height() / form.SrDBGrid2->rowHeight(0);
        QVERIFY2(std::abs(std::abs(il->recNo() - before) - page) <= 1, qPrintable(QString::number(il->recNo() - before)));
    }
    // The list shows the current row selected.
    QCOMPARE(form.SrDBGrid2->currentIndex().row(), il->currentIndex());
}

void WindowTest::search()
{
    // The rows are in plate order, and Karaman (70) precedes Karabük (78). Only a search that
    // picks the first match by name lands on Karabük for "Kara".
    Fixture f(QStringLiteral("plaka,il_adi\n1,Adana\n34,İstanbul\n36,Kars\n70,Karaman\n76,Iğdır\n78,Karabük\n"));
    TForm1 form;
    form.show();
    QTest::keyClicks(form.Edit1, QStringLiteral("Kara"));
    QCOMPARE(form.data()->Q_ilil_adi->displayText(), QStringLiteral("Karabük"));   // not the lower plate
    QTest::keyClick(form.Edit1, Qt::Key_M);
    QCOMPARE(form.data()->Q_ilil_adi->displayText(), QStringLiteral("Karaman"));
    // Shortening the text searches afresh instead of staying on the current match: "Kar" also fits
    // Karaman, where the cursor stands, yet the list returns to Karabük.
    QTest::keyClick(form.Edit1, Qt::Key_Backspace);
    QTest::keyClick(form.Edit1, Qt::Key_Backspace);
    QCOMPARE(form.Edit1->text(), QStringLiteral("Kar"));
    QCOMPARE(form.data()->Q_ilil_adi->displayText(), QStringLiteral("Karabük"));
    QVERIFY(boxes.isEmpty());
    // Turkish letters ignore case by Turkish rules.
    form.Edit1->clear();
    // In Turkish i pairs with İ, and ı with I. The first letter "i" must therefore find İstanbul
    // and not Iğdır.
    QTest::keyClicks(form.Edit1, QStringLiteral("ist"));
    QCOMPARE(form.data()->Q_ilil_adi->displayText(), QStringLiteral("İstanbul"));
    form.Edit1->clear();
    // keyClicks() narrows characters to Latin-1, which has no Ğ, so this text goes through
    // typeText() instead.
    typeText(form.Edit1, QStringLiteral("IĞ"));
    QCOMPARE(form.data()->Q_ilil_adi->displayText(), QStringLiteral("Iğdır"));
    // No match: the box every time, the text and the province kept.
    form.Edit1->clear();
    // The search runs on each key: "Z" fails and "Zx" fails again, which makes two boxes.
    QTest::keyClicks(form.Edit1, QStringLiteral("Zx"));
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes[0].caption, QStringLiteral("Information"));
    QCOMPARE(boxes[0].icon, QMessageBox::Information);
    QCOMPARE(boxes[0].text, QStringLiteral("Kayıt bulunamadı."));
    QCOMPARE(boxes[0].buttons, QStringList{QStringLiteral("OK")});
    QCOMPARE(form.Edit1->text(), QStringLiteral("Zx"));
    QCOMPARE(form.data()->Q_ilil_adi->displayText(), QStringLiteral("Iğdır"));
    // Wildcards are plain letters; emptying the box searches nothing.
    form.Edit1->setText(QStringLiteral("%"));
    // Replacing "Zx" with "%" is a single text change and adds one box, 2 + 1 = 3. Had "%" acted
    // as a wildcard, it would have matched a province and no box would have come up.
    QCOMPARE(boxes.size(), 3);
    form.Edit1->clear();
    QCOMPARE(boxes.size(), 3);
    QCOMPARE(form.data()->Q_ilil_adi->displayText(), QStringLiteral("Iğdır"));
}

// Leaving a record through the search has to save its pending edit, not drop it: after the move to
// Bursa, first() goes back to Adana, where the new text must still be found.
void WindowTest::searchEndsAPendingEdit()
{
    Fixture f = smallFixture();
    TForm1 form;
    form.show();
    DataModule* d = form.data();
    d->Q_il->edit();
    d->Q_ilbolge->setText(QStringLiteral("Değişti"));
    QTest::keyClicks(form.Edit1, QStringLiteral("Bu"));
    QCOMPARE(d->Q_ilil_adi->displayText(), QStringLiteral("Bursa"));
    d->Q_il->first();
    QCOMPARE(d->Q_ilbolge->displayText(), QStringLiteral("Değişti"));
}

void WindowTest::pastedSearch_data()
{
    QTest::addColumn<QString>("clipboard");   // null: an empty clipboard
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");   // in the box afterwards
    QTest::addColumn<QString>("province");
    QTest::newRow("a cell of a spreadsheet") << "Ankara\n"
                                             << "Ctrl+V"
                                             << "Ankara"
                                             << "Ankara";
    QTest::newRow("a line of a text file") << "Ankara\r\n"
                                           << "Shift+Ins"
                                           << "Ankara"
                                           << "Ankara";
    QTest::newRow("a tab inside") << "An\tkara"
                                  << "Ctrl+V"
                                  << "Ankara"
                                  << "Ankara";
    QTest::newRow("two lines") << "Bu\nrsa\n"
                               << "Ctrl+V"
                               << "Bursa"
                               << "Bursa";
    QTest::newRow("into the typing") << "ka\n"
                                     << "An Ctrl+V r"
                                     << "Ankar"
                                     << "Ankara";
    QTest::newRow("only line breaks") << "\n\t\r\n"
                                      << "Ctrl+V"
                                      << ""
                                      << "Adana";
    QTest::newRow("an empty clipboard") << QString() << "Ctrl+V"
                                        << ""
                                        << "Adana";
}

// Text pasted into the search box loses its line breaks and tabs, and the search goes on with
// what is left, as after typing it.
void WindowTest::pastedSearch()
{
    QFETCH(QString, clipboard);
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QFETCH(QString, province);
    Fixture f = smallFixture();
    TForm1 form;
    form.show();
    if (clipboard.isNull())
        QGuiApplication::clipboard()->clear();
    else
        QGuiApplication::clipboard()->setText(clipboard);
    form.Edit1->setFocus();
    // "Ctrl+V" is pressed, "An" typed.
    for (const QString& word : keys.split(QLatin1Char(' '))) {
        const QKeyCombination k = QKeySequence::fromString(word)[0];
        if (word.contains(QLatin1Char('+')))
            QTest::keyClick(form.Edit1, k.key(), k.keyboardModifiers());
        else
            QTest::keyClicks(form.Edit1, word);
    }
    QCOMPARE(form.Edit1->text(), text);
    QCOMPARE(form.Edit1->displayText(), text);
    QCOMPARE(form.data()->Q_ilil_adi->displayText(), province);
    QVERIFY2(boxes.isEmpty(), boxes.isEmpty() ? "" : qPrintable(boxes[0].text));
    // The caret stands after the pasted text, and typing goes on there.
    QCOMPARE(form.Edit1->cursorPosition(), text.size());
    QTest::keyClicks(form.Edit1, QStringLiteral("zz"));
    QCOMPARE(form.Edit1->text(), text + QStringLiteral("zz"));
}

void WindowTest::titleBarMovesForAnyButton_data()
{
    QTest::addColumn<int>("button");
    QTest::newRow("left") << int(Qt::LeftButton);
    QTest::newRow("right") << int(Qt::RightButton);
    QTest::newRow("middle") << int(Qt::MiddleButton);
}

void WindowTest::titleBarMovesForAnyButton()
{
    QFETCH(int, button);
    Fixture f = smallFixture();
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QPoint start = form.pos();
    // childAt() returns null where no visible child lies, so the check makes sure that the press
    // hits sPanel1 itself. If the title grew over this point, the test would stop here rather than
    // press the label.
    const QPoint press(200, 16);   // free surface between the title and the info strip
    QVERIFY(!form.sPanel1->childAt(press));
    // The global point is taken before the window moves. The later events add their offsets to it;
    // mapping again during the move would count the window's own shift twice.
    const QPoint global = form.sPanel1->mapToGlobal(press);
    // While the press is held the window follows the pointer; the release ends the move.
    QTimer::singleShot(0, [&] {
        // The timer is queued before the press is sent. No other event processing follows before
        // the final checks, so this runs inside the press handler, which holds on in an event loop
        // until the release arrives.
        QVERIFY(form.sPanel1->isMoving());
        QMouseEvent move(QEvent::MouseMove, QPointF(press + QPoint(30, 12)), QPointF(global + QPoint(30, 12)),
                         Qt::NoButton, Qt::MouseButton(button), Qt::NoModifier);
        QApplication::sendEvent(form.sPanel1, &move);
        // The release carries its own position, 40 and 20 px from the press, beyond the 30 and 12
        // of the move. The window has to end at the release point, with offsets measured from the
        // press and not added up.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(press + QPoint(40, 20)),
                            QPointF(global + QPoint(40, 20)), Qt::MouseButton(button), Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(form.sPanel1, &release);
    });
    // sendEvent() returns only after the release has ended the move, which is why isMoving() is
    // already false on the next line.
    QMouseEvent pressEvent(QEvent::MouseButtonPress, QPointF(press), QPointF(global), Qt::MouseButton(button),
                           Qt::MouseButton(button), Qt::NoModifier);
    QApplication::sendEvent(form.sPanel1, &pressEvent);
    QVERIFY(!form.sPanel1->isMoving());
    QCOMPARE(form.pos(), start + QPoint(40, 20));
}

// Qt hands a mouse press that a child ignores on to its parent, so a press on a plain label could
// reach sPanel1 and drag the window. These controls have to keep it from doing so.
void WindowTest::pressOnChildControlsDoesNotMove()
{
    Fixture f = smallFixture();
    TForm1 form;
    form.show();
    const QPoint start = form.pos();
    // The right button is used because a left click would set off the controls themselves:
    // sWebLabel1 would open its address and sSpeedButton1 would close the window.
    for (QWidget* child : QList<QWidget*>{form.sLabelFX1, form.sWebLabel1, form.cbSkinList, form.sSpeedButton1}) {
        QTimer::singleShot(0, [&] { QVERIFY(!form.sPanel1->isMoving()); });
        QTest::mousePress(child, Qt::RightButton, {}, QPoint(3, 3));
        QTest::mouseRelease(child, Qt::RightButton, {}, QPoint(3, 3));
        QVERIFY(!form.sPanel1->isMoving());
    }
    // Panel1 is hidden until the pointer enters sWebLabel1, so it is shown by hand. Label53 sits
    // inside it, two levels below sPanel1, which covers a nested child as well.
    form.Panel1->show();
    QTest::mousePress(form.Label53, Qt::LeftButton, {}, QPoint(3, 3));
    QVERIFY(!form.sPanel1->isMoving());
    QCOMPARE(form.pos(), start);
}

void WindowTest::authorLinkShowsTheInfoStrip()
{
    Fixture f = smallFixture();
    TForm1 form;
    form.show();
    // The enter and leave events are built by hand, so the result does not depend on where the
    // real pointer is.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), form.sWebLabel1->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(form.sWebLabel1, &enter);
    QVERIFY(form.Panel1->isVisible());
    QVERIFY(form.sWebLabel1->isHovered());
    QCOMPARE(form.sWebLabel1->palette().color(QPalette::WindowText), QColor(128, 0, 0));   // maroon
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(form.sWebLabel1, &leave);
    QVERIFY(!form.Panel1->isVisible());
    QCOMPARE(form.sWebLabel1->palette().color(QPalette::WindowText), QColor(192, 192, 192));   // silver
    // The sound comes from the program itself: mono, 22,050 Hz, 8 bits, 24,593 bytes.
    QCOMPARE(form.authorSound()->source(), QUrl(QStringLiteral("qrc:/sounds/author.wav")));
    // Played through the sound module, loaded by the first sound.
    QVERIFY2(form.authorSound()->player(), qPrintable(Sound::moduleFile()));
    // The source is read by property name, so the test needs no header for the player's class.
    QCOMPARE(form.authorSound()->player()->property("source").toUrl(), form.authorSound()->source());
    QFile wave(QStringLiteral(":/sounds/author.wav"));
    QVERIFY(wave.open(QIODevice::ReadOnly));
    // In a plain PCM wave file the first 44 bytes hold the whole header: channels at offset 22,
    // sample rate at 24, bits per sample at 34, data size at 40. The offsets fit only while the
    // data chunk follows the format chunk directly. At one byte per sample, 24,593 bytes last
    // about 1.1 seconds.
    const QByteArray header = wave.read(44);
    QCOMPARE(header.mid(0, 4), QByteArray("RIFF"));
    QCOMPARE(qFromLittleEndian<quint16>(header.constData() + 22), quint16(1));
    QCOMPARE(qFromLittleEndian<quint32>(header.constData() + 24), quint32(22050));
    QCOMPARE(qFromLittleEndian<quint16>(header.constData() + 34), quint16(8));
    QCOMPARE(qFromLittleEndian<quint32>(header.constData() + 40), quint32(24593));
}

void WindowTest::linksOpenTheirAddresses()
{
    Fixture f = smallFixture();
    UrlCatcher catcher;
    // The handler takes over the http scheme alone, so a link changed to another scheme would
    // bypass the catcher and the count below would be short.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
    TForm1 form;
    form.show();
    QTest::mouseClick(form.sWebLabel1, Qt::LeftButton);
    QTest::mouseClick(form.sButton3, Qt::LeftButton);   // the strip's links show in this view only
    QVERIFY(form.sWebLabel3->isVisible());
    QTest::mouseClick(form.sWebLabel3, Qt::LeftButton);
    // A right click must open nothing, which is why two addresses are expected after three clicks
    // on links.
    QTest::mouseClick(form.sWebLabel3, Qt::RightButton);
    // The handler is removed before the comparisons: a failed QCOMPARE returns at once, and
    // catcher is a local that must not stay registered after it is gone.
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QCOMPARE(catcher.opened.size(), 2);
    QCOMPARE(catcher.opened[0].host(), QStringLiteral("www.velora.com.tr"));
    QCOMPARE(catcher.opened[1].host(), QStringLiteral("www.tuik.gov.tr"));
    QCOMPARE(form.sWebLabel3->cursor().shape(), Qt::PointingHandCursor);
}

// The window has to close straight away, without asking anything, hence the check that no box was
// recorded.
void WindowTest::closeButtonEndsTheProgram()
{
    Fixture f = smallFixture();
    TForm1 form;
    form.show();
    QTest::mouseClick(form.sSpeedButton1, Qt::LeftButton);
    QVERIFY(!form.isVisible());
    QVERIFY(boxes.isEmpty());
}

void WindowTest::accessibleNames()
{
    Fixture f = smallFixture();
    TForm1 form;
    form.show();
    QAccessibleInterface* edit = QAccessible::queryAccessibleInterface(form.Edit1);
    QCOMPARE(edit->text(QAccessible::Name), QStringLiteral("Ara"));
    QCOMPARE(QAccessible::queryAccessibleInterface(form.sSpeedButton1)->text(QAccessible::Name),
             QStringLiteral("Kapat"));
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(form.SrDBGrid2);
    QVERIFY(grid->tableInterface());
    QCOMPARE(grid->tableInterface()->rowCount(), 3);
    QAccessibleInterface* area = QAccessible::queryAccessibleInterface(form.sPanel3);
    QStringList shown;
    for (int i = 0; i < area->childCount(); ++i)
        if (!area->child(i)->state().invisible)
            shown << area->child(i)->text(QAccessible::Name);
    QVERIFY(shown.contains(QStringLiteral("İl Detayları")));
    QVERIFY(!shown.contains(QStringLiteral("İlçe Detayları")));
}

// Supplies main() with a QApplication and runs the test class. The moc output is included after it
// because both Q_OBJECT classes are defined in this source file and must be complete by then.
QTEST_MAIN(WindowTest)
#include "tst_window.moc"
