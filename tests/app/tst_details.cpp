// The province and district views, the record actions and the idle pass.
#include "BoxRecorder.h"
#include "DBControls.h"
#include "DataModule.h"
#include "Dialogs.h"
#include "DistrictView.h"
#include "EffectLabel.h"
#include "Field.h"
#include "Fixture.h"
#include "IdlePass.h"
#include "ProvinceView.h"
#include "RecordActions.h"
#include "RecordSet.h"
#include "TForm1.h"
#include "TSrDBGrid.h"

#include <QAccessible>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

namespace {

// Counts the events that a needless write would cause.
class EventSpy : public QObject {
public:
    // A scroll area paints on its viewport, and those paint events never reach the area itself, so
    // a list is watched at both places. The spy must outlive none of its widgets in particular: Qt
    // drops the filter when either side is destroyed.
    explicit EventSpy(const QList<QWidget*>& widgets)
    {
        for (QWidget* w : widgets) {
            w->installEventFilter(this);
            if (auto* view = qobject_cast<QAbstractScrollArea*>(w))
                view->viewport()->installEventFilter(this);
        }
    }
    int count = 0;

protected:
    // Returning false passes each event on, so the spy only counts and the widgets behave as they
    // do without it.
    bool eventFilter(QObject*, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::Paint:
        case QEvent::UpdateRequest:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::EnabledChange:
        case QEvent::Resize:
        case QEvent::LayoutRequest:
        case QEvent::ActionChanged: ++count; break;
        default: break;
        }
        return false;
    }
};

// Paints the lists, as the window's repaint would; their draw events renew the counts.
void paintLists(TForm1& form)
{
    // grab() renders the list at once into a pixmap that is thrown away. The counts are therefore
    // renewed when the function returns, with no turn of the event loop.
    form.SrDBGrid2->grab();
    form.SrDBGrid1->grab();
}

}   // namespace

class DetailsTest : public QObject, protected BoxRecorder {
    Q_OBJECT
private slots:
    void init()
    {
        // The Turkish locale groups thousands with dots, which the expected texts rely on: 1768000
        // has to show as "1.768.000". It is set before the test makes its form.
        QLocale::setDefault(QLocale(QStringLiteral("tr_TR")));
        // From here the tests read what a message box said from `boxes` and choose its reply
        // through `answer`, an index into its buttons.
        recordBoxes();
    }
    void cleanup() { stopRecordingBoxes(); }

    void provinceValues();
    void districtValues();
    void counts();
    void subDistrictListHidesForNone();
    void navigationBar();
    void actionStatesOnEmptyData();
    void hiddenButtonsKeepTheirState();
    void deletingSubDistricts();
    void idlePassWritesNothingTwice();
    void accessibleNames();
};

void DetailsTest::provinceValues()
{
    // The first row leaves toplam_nufus empty, and the second fills only plaka, il_adi and rakim,
    // so both a filled and an empty value are seen in the same boxes.
    Fixture f(QStringLiteral("plaka,il_adi,bolge,nufus_genel,nufus_merkez,toplam_nufus,rakim,tel_kod\n"
                             "1,Adana,Akdeniz,2274106,1768000,,23,322\n"
                             "2,Adıyaman,,,,,-5,\n"));
    TForm1 form;
    form.show();
    ProvinceView* v = form.provinceView();
    struct Box {
        DBEdit* box;
        QString text;
        bool right;
        bool bold;
    };
    // The second column is right alignment, the third bold. The plain codes 1 and 322 show as
    // stored, rakim 23 gains its unit as "23 M", the populations are grouped, and the empty
    // toplam_nufus gives an empty box.
    const QList<Box> first = {{v->DBEdit3, "1", true, true},          {v->DBEdit10, "322", true, true},
                              {v->DBEdit1, "Adana", false, true},     {v->DBEdit2, "Akdeniz", false, false},
                              {v->DBEdit4, "23 M", true, false},      {v->DBEdit5, "1.768.000", true, false},
                              {v->DBEdit6, "2.274.106", true, false}, {v->DBEdit7, "", true, false}};
    for (const Box& b : first) {
        QCOMPARE(b.box->text(), b.text);
        // The mask yields a flags value, so it is turned into a bool before it is compared with
        // the expected one.
        QCOMPARE(bool(b.box->alignment() & Qt::AlignRight), b.right);
        QCOMPARE(b.box->font().bold(), b.bold);
        QVERIFY(!b.box->isEnabled());
        QCOMPARE(b.box->height(), 21);
    }
    QCOMPARE(v->DBEdit1->maxLength(), 15);
    QCOMPARE(v->DBEdit2->maxLength(), 30);
    QCOMPARE(v->sLabelFX8->text(), QStringLiteral("İl Genel Nüfusu :"));
    QCOMPARE(v->sLabelFX16->text(), QStringLiteral("Posta Kodu :"));
    QCOMPARE(v->sLabelFX3->geometry(), QRect(78, 160, 41, 21));
    QCOMPARE(v->DBEdit10->geometry(), QRect(248, 112, 57, 21));
    QCOMPARE(v->Label_ilce->geometry(), QRect(120, 182, 21, 24));
    QCOMPARE(v->ToolBar3->geometry(), QRect(121, 73, 120, 25));
    QCOMPARE(v->sPanel9->geometry(), QRect(335, 1, 339, 382));
    // Every move shows the new row; null values show empty boxes.
    QTest::mouseClick(v->ToolButton11, Qt::LeftButton);
    QCOMPARE(v->DBEdit1->text(), QStringLiteral("Adıyaman"));
    // A negative number keeps its sign and its unit.
    QCOMPARE(v->DBEdit4->text(), QStringLiteral("-5 M"));
    QCOMPARE(v->DBEdit2->text(), QString());
    QCOMPARE(v->DBEdit6->text(), QString());
    // The boxes take no typing.
    QTest::keyClicks(v->DBEdit1, QStringLiteral("x"));
    // The state is checked rather than the text: a key that got through to the field would put the
    // province's record set into edit state.
    QCOMPARE(form.data()->Q_il->state(), RecordSet::State::Browse);
}

void DetailsTest::districtValues()
{
    // Only Adana has a district, so the step down to Bursa later in the test meets an empty
    // district set.
    Fixture f(QStringLiteral("plaka,il_adi\n1,Adana\n16,Bursa\n"),
              QStringLiteral("sira,plaka,ilce_adi,ile_uzaklik,ilce_nufus_merkez,ilce_nufus_genel\n"
                             "1,1,Ceyhan,43,115000,160000\n"));
    TForm1 form;
    form.show();
    QTest::mouseClick(form.sButton2, Qt::LeftButton);
    DistrictView* v = form.districtView();
    QCOMPARE(v->DBText1->text(), QStringLiteral("Adana"));
    QCOMPARE(v->DBText1->font().pixelSize(), 16);
    QCOMPARE(v->DBEdit8->text(), QStringLiteral("Ceyhan"));
    QCOMPARE(v->DBEdit9->text(), QStringLiteral("43 KM"));
    QCOMPARE(v->DBEdit11->text(), QStringLiteral("115.000"));
    QCOMPARE(v->DBEdit12->text(), QStringLiteral("160.000"));
    QVERIFY(v->DBEdit9->alignment() & Qt::AlignRight);
    QVERIFY(v->DBEdit8->alignment() & Qt::AlignLeft);
    QCOMPARE(v->sLabelFX5->text(), QStringLiteral("İlÇE Adı :"));
    QCOMPARE(v->sLabelFX15->text(), QStringLiteral("İlçe Merkezine Bağlı Bucak Sayısı : "));
    QCOMPARE(v->SrDBGrid8->columns()[1].title, QStringLiteral(" İlçeye Uzaklık "));
    QCOMPARE(v->SrDBGrid8->colorSelectText(), QColor(Qt::yellow));
    QCOMPARE(v->sPanel5->geometry(), QRect(8, 264, 321, 113));
    QCOMPARE(v->SrDBGrid8->geometry(), QRect(5, 26, 311, 82));
    // The heading follows the province; a province without districts leaves the boxes empty.
    form.SrDBGrid2->setFocus();
    QTest::keyClick(form.SrDBGrid2, Qt::Key_Down);
    // Having no districts does not close the district view; it stays open with the new heading and
    // empty boxes.
    QVERIFY(form.Panel_ilce->isVisible());
    QCOMPARE(v->DBText1->text(), QStringLiteral("Bursa"));
    QCOMPARE(v->DBEdit8->text(), QString());
    // The unit belongs to a value: with no district the box is empty and does not show a bare
    // "KM".
    QCOMPARE(v->DBEdit9->text(), QString());
}

void DetailsTest::counts()
{
    Fixture f = smallFixture();
    TForm1 form;
    // Before anything is drawn the labels hold their placeholders, three dots for districts and
    // two for sub-districts. Opening the data does not fill them; the first draw does.
    QCOMPARE(form.provinceView()->Label_ilce->text(), QStringLiteral("..."));
    QCOMPARE(form.districtView()->Label_bucak->text(), QStringLiteral(".."));
    form.show();
    paintLists(form);
    QCOMPARE(form.provinceView()->Label_ilce->text(), QStringLiteral("2"));
    QCOMPARE(form.districtView()->Label_bucak->text(), QStringLiteral("2"));
    form.data()->Q_il->last();   // Bursa: no districts, so the district list draws one empty row
    paintLists(form);
    // The empty row that is drawn is not counted as a record, and without a district there is no
    // sub-district either, so both labels read 0.
    QCOMPARE(form.provinceView()->Label_ilce->text(), QStringLiteral("0"));
    QCOMPARE(form.districtView()->Label_bucak->text(), QStringLiteral("0"));
}

// Each step keeps the order move, paint, idle pass: painting renews the sub-district count, and
// the pass then shows or hides the list by it. A pass before the painting would still go by the
// previous record's count.
void DetailsTest::subDistrictListHidesForNone()
{
    Fixture f = smallFixture();
    TForm1 form;
    form.show();
    QTest::mouseClick(form.sButton2, Qt::LeftButton);
    QWidget* list = form.districtView()->SrDBGrid8;
    form.idlePass()->run();
    QVERIFY(list->isVisible());    // ".." before the first count keeps it
    form.data()->Q_ilce->next();   // Kozan: one sub-district
    paintLists(form);
    form.idlePass()->run();
    QVERIFY(list->isVisible());
    form.data()->Q_il->next();   // Ankara's Çankaya has none
    paintLists(form);
    QCOMPARE(form.districtView()->Label_bucak->text(), QStringLiteral("0"));
    form.idlePass()->run();
    QVERIFY(!list->isVisible());
    form.data()->Q_il->first();
    paintLists(form);
    form.idlePass()->run();
    // The list can come back because the counts are renewed by drawing the province and district
    // lists, which stay drawable while this one is hidden.
    QVERIFY(list->isVisible());
}

void DetailsTest::navigationBar()
{
    Fixture f = smallFixture();
    TForm1 form;
    form.show();
    ProvinceView* v = form.provinceView();
    // The buttons' enabled state is written by the idle pass, so each click in this test is
    // followed by a pass before the buttons are looked at.
    form.idlePass()->run();
    QVERIFY(!v->ToolButton9->isEnabled());
    QVERIFY(!v->ToolButton10->isEnabled());
    QVERIFY(v->ToolButton11->isEnabled());
    QVERIFY(v->ToolButton12->isEnabled());
    QCOMPARE(v->ToolButton11->toolTip(), QStringLiteral("Sonraki"));
    QTest::mouseClick(v->ToolButton11, Qt::LeftButton);
    form.idlePass()->run();
    QCOMPARE(v->DBEdit1->text(), QStringLiteral("Ankara"));
    QCOMPARE(form.SrDBGrid2->currentIndex().row(), 1);
    // The district list follows the province: Ankara has one district where Adana had two.
    QCOMPARE(form.SrDBGrid1->model()->rowCount(), 1);
    // Back onto the first province by one step: first and prior stay enabled ...
    QTest::mouseClick(v->ToolButton10, Qt::LeftButton);
    form.idlePass()->run();
    QCOMPARE(v->DBEdit1->text(), QStringLiteral("Adana"));
    // Reaching the first record by a step does not yet mark the start of the set. Only a step that
    // finds nothing before it does, which is why the next click changes the buttons though the
    // province stays the same.
    QVERIFY(v->ToolButton9->isEnabled());
    QVERIFY(v->ToolButton10->isEnabled());
    // ... one more step disables them, and the province stays.
    QTest::mouseClick(v->ToolButton10, Qt::LeftButton);
    form.idlePass()->run();
    QCOMPARE(v->DBEdit1->text(), QStringLiteral("Adana"));
    QVERIFY(!v->ToolButton9->isEnabled());
    QVERIFY(!v->ToolButton10->isEnabled());
    QTest::mouseClick(v->ToolButton12, Qt::LeftButton);
    form.idlePass()->run();
    QCOMPARE(v->DBEdit1->text(), QStringLiteral("Bursa"));
    // The jump to the last record marks the end at once, so next and last are disabled with no
    // further step.
    QVERIFY(!v->ToolButton11->isEnabled());
    QVERIFY(!v->ToolButton12->isEnabled());
    paintLists(form);
    QCOMPARE(v->Label_ilce->text(), QStringLiteral("0"));
}

void DetailsTest::actionStatesOnEmptyData()
{
    Fixture f;
    TForm1 form;
    form.show();
    form.idlePass()->run();
    ActionList* a = form.ActionList1;
    for (DataSetAction* nav : {a->DataSetFirst1, a->DataSetPrior1, a->DataSetNext1, a->DataSetLast1})
        QVERIFY(!nav->isEnabled());
    // The edit actions are available even without a record, while posting is not, since nothing is
    // being edited.
    QVERIFY(a->DataSetEdit1->computeEnabled());
    QVERIFY(a->DataSetEdit2->computeEnabled());
    QVERIFY(!a->DataSetPost1->computeEnabled());
    // The hints, images and category of the list.
    QCOMPARE(a->actions().size(), 12);
    QCOMPARE(a->DataSetLast2->toolTip(), QStringLiteral("Son Kayıt"));
    QCOMPARE(a->DataSetPost2->imageIndex(), 5);
    QCOMPARE(a->DataSetEdit1->text(), QStringLiteral("DataSetEdit1"));
    for (DataSetAction* action : a->actions())
        QCOMPARE(action->category(), QStringLiteral("Dataset"));
    // The district actions stand on no control.
    QVERIFY(!IdlePass::carriedByVisibleControl(a->DataSetNext2));
    // A disabled action does nothing when executed.
    QVERIFY(!a->DataSetNext1->execute());
}

// The idle pass renews an action only while a visible control carries it. The record set moves to
// its end while the province view is hidden, so the action's state lags behind until the view is
// back and another pass has run.
void DetailsTest::hiddenButtonsKeepTheirState()
{
    Fixture f = smallFixture();
    TForm1 form;
    form.show();
    ProvinceView* v = form.provinceView();
    form.idlePass()->run();
    QVERIFY(v->ToolButton12->isEnabled());
    QTest::mouseClick(form.sButton2, Qt::LeftButton);   // the province view hides
    form.data()->Q_il->last();
    form.idlePass()->run();
    QVERIFY(form.ActionList1->DataSetLast1->isEnabled());   // kept while its button is hidden
    QTest::mouseClick(form.sButton1, Qt::LeftButton);
    form.idlePass()->run();
    QVERIFY(!form.ActionList1->DataSetLast1->isEnabled());
    QVERIFY(!v->ToolButton12->isEnabled());
}

void DetailsTest::deletingSubDistricts()
{
    Fixture f = smallFixture();
    TForm1 form;
    form.show();
    QTest::mouseClick(form.sButton2, Qt::LeftButton);
    TSrDBGrid* list = form.districtView()->SrDBGrid8;
    list->setFocus();
    // The reply is set before the key, because the box is answered while keyClick() is still
    // running.
    answer = 1;   // Cancel
    QTest::keyClick(list, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].caption, QStringLiteral("Confirm"));
    QCOMPARE(boxes[0].text, QStringLiteral("Delete record?"));
    QCOMPARE(form.data()->Q_bucak->recordCount(), 2);
    answer = 0;   // OK
    QTest::keyClick(list, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(form.data()->Q_bucak->recordCount(), 1);
    // The first sub-district was the current one; after its deletion the remaining one takes its
    // place.
    QCOMPARE(form.data()->Q_bucakbucak_adi->displayText(), QStringLiteral("Sarımazı"));
}

// The form is first brought to rest, with the list hidden and the buttons set. Passes over
// unchanged data must then cause no event at all, since a needless write in a pass that runs at
// every idle moment would cost repaints each time.
void DetailsTest::idlePassWritesNothingTwice()
{
    Fixture f = smallFixture();
    TForm1 form;
    form.show();
    QTest::mouseClick(form.sButton2, Qt::LeftButton);
    form.data()->Q_il->next();   // Ankara: no sub-districts, the list hides
    paintLists(form);
    form.idlePass()->run();
    // Events still queued from hiding the list are delivered before the spy exists; otherwise they
    // would be counted as the work of the later passes.
    QApplication::processEvents();
    ProvinceView* p = form.provinceView();
    EventSpy spy({form.districtView()->SrDBGrid8, p->ToolButton9, p->ToolButton10, p->ToolButton11, p->ToolButton12});
    form.idlePass()->run();
    form.idlePass()->run();
    // Updates and layout requests are posted, not sent, so they have to be delivered before the
    // count is read.
    QApplication::processEvents();
    QCOMPARE(spy.count, 0);
    // The idle pass also runs by itself whenever the event loop waits.
    const int before = form.idlePass()->passes();
    // Nothing calls run() here: the loop waits some 30 ms with no work of its own, and the counter
    // has to grow in that time.
    QEventLoop loop;
    QTimer::singleShot(30, &loop, &QEventLoop::quit);
    loop.exec();
    QVERIFY(form.idlePass()->passes() > before);
}

void DetailsTest::accessibleNames()
{
    Fixture f = smallFixture();
    TForm1 form;
    form.show();
    auto name = [](QWidget* w) { return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name); };
    QCOMPARE(name(form.provinceView()->DBEdit3), QStringLiteral("PlakaNo"));
    // A box is named after its caption without the colon: the label reads "İl Genel Nüfusu :" and
    // the name "İl Genel Nüfusu".
    QCOMPARE(name(form.provinceView()->DBEdit6), QStringLiteral("İl Genel Nüfusu"));
    QCOMPARE(name(form.provinceView()->ToolButton9), QStringLiteral("İlk Kayıt"));
    QCOMPARE(name(form.districtView()->DBEdit9), QStringLiteral("İle Uzaklığı"));
}

QTEST_MAIN(DetailsTest)
#include "tst_details.moc"
