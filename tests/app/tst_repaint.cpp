// What repaints when the user moves to another province: every widget the move changes
// paints once, in one round, and nothing that the move leaves as it was paints at all: not
// the window or the content area beneath the views, not the general information hidden
// behind the province view, not the captions beside the values.
#include "DBControls.h"
#include "DataModule.h"
#include "DistrictView.h"
#include "EffectLabel.h"
#include "Fixture.h"
#include "IdlePass.h"
#include "MaintenanceView.h"
#include "ProvinceView.h"
#include "RecordSet.h"
#include "TForm1.h"
#include "TSrDBGrid.h"
#include "TitleBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>

namespace {

// Counts the paint events of every widget, and the repaint rounds of the window that painted
// anything, from its making to its end.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* window) : m_window(window) { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }

    int paints(QWidget* w) const { return m_paints.value(w); }
    int rounds() const { return m_rounds; }
    // Widgets that painted more than once, by name.
    QStringList repeated() const
    {
        QStringList names;
        for (auto it = m_paints.cbegin(); it != m_paints.cend(); ++it)
            if (it.value() > 1)
                names << QStringLiteral("%1 (%2 times)").arg(it.key()->objectName()).arg(it.value());
        return names;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            ++m_paints[static_cast<QWidget*>(watched)];
            if (!m_roundCounted)
                ++m_rounds;
            m_roundCounted = true;
        } else if (event->type() == QEvent::UpdateRequest && watched == m_window) {
            m_roundCounted = false;
        }
        return false;
    }

private:
    QWidget* m_window;
    QHash<QWidget*, int> m_paints;
    int m_rounds = 0;
    bool m_roundCounted = false;
};

// What the event loop does after an input: serve it and what it posts (a repaint posted
// while painting comes one pass later), run the idle pass, serve what that changed.
void settle(TForm1& form)
{
    for (int pass = 0; pass < 3; ++pass)
        QApplication::processEvents();
    form.idlePass()->run();
    for (int pass = 0; pass < 3; ++pass)
        QApplication::processEvents();
}

// Four provinces with 3, 1, 2 and 0 districts; the first district of each with sub-districts.
Fixture fourProvinces()
{
    return Fixture(QStringLiteral("plaka,il_adi,bolge,rakim,tel_kod\n"
                                  "1,Adana,Akdeniz,23,322\n"
                                  "6,Ankara,İç Anadolu,938,312\n"
                                  "16,Bursa,Marmara,100,224\n"
                                  "34,İstanbul,Marmara,40,212\n"),
                   QStringLiteral("sira,plaka,ilce_adi\n"
                                  "1,1,Ceyhan\n2,1,Kozan\n3,1,Feke\n"
                                  "4,6,Çankaya\n"
                                  "5,16,Osmangazi\n6,16,Nilüfer\n"),
                   QStringLiteral("sira,bucak_adi\n1,Yumurtalık\n4,Bucak\n5,Bucak\n5,Ova\n"));
}

void choose(TForm1& form, int skin)
{
    form.cbSkinList->setCurrentIndex(skin);
    emit form.cbSkinList->activated(skin);
}

// Shows the window and chooses `skin` in it; false when the window was never exposed.
bool showIn(TForm1& form, int skin)
{
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return false;
    choose(form, skin);
    return true;
}

// From Ankara on to Bursa by `input`: "step" (the province view's next button), "wheel" (a
// notch on the province list) or "keystroke" (a B typed into the search box). The counter
// starts just before the input that moves.
void moveToBursa(TForm1& form, const QString& input, std::optional<PaintCounter>& counter)
{
    if (input == QLatin1String("step")) {
        // The pressed button's look is its own round; the release moves. The button works
        // while its view is hidden, as the view's bar does for the record set.
        QToolButton* next = form.provinceView()->ToolButton11;
        if (next->isVisible()) {
            QTest::mousePress(next, Qt::LeftButton);
            settle(form);
            counter.emplace(&form);
            QTest::mouseRelease(next, Qt::LeftButton);
        } else {
            counter.emplace(&form);
            next->click();
        }
    } else if (input == QLatin1String("wheel")) {
        counter.emplace(&form);
        QWidget* rows = form.SrDBGrid2->viewport();
        const QPointF at(20, 5);
        QWheelEvent notch(at, rows->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(rows, &notch);
    } else {
        form.Edit1->setFocus();
        settle(form);
        counter.emplace(&form);
        QTest::keyClick(form.Edit1, Qt::Key_B, Qt::ShiftModifier);
    }
    settle(form);
}

}   // namespace

class RepaintTest : public QObject {
    Q_OBJECT
private slots:
    void aMovePaintsOnlyWhatItChanges_data();
    void aMovePaintsOnlyWhatItChanges();
    void theDistrictViewPaintsAMoveInOneRound_data() { aMovePaintsOnlyWhatItChanges_data(); }
    void theDistrictViewPaintsAMoveInOneRound();
    void aHiddenGridShowsWhereItsRecordSetStands();
    void aListsScrollBarPaintsOnlyWhenItsSliderChanges_data();
    void aListsScrollBarPaintsOnlyWhenItsSliderChanges();
    void theWindowShowsAfterMovesWhatItDrawsWhole_data() { aListsScrollBarPaintsOnlyWhenItsSliderChanges_data(); }
    void theWindowShowsAfterMovesWhatItDrawsWhole();
};

void RepaintTest::aMovePaintsOnlyWhatItChanges_data()
{
    QTest::addColumn<int>("skin");
    QTest::addColumn<QString>("input");
    for (int skin : {0, 1, 2})
        for (const char* input : {"step", "wheel", "keystroke"})
            QTest::addRow("%s, skin %d", input, skin) << skin << QString::fromLatin1(input);
}

void RepaintTest::aMovePaintsOnlyWhatItChanges()
{
    QFETCH(int, skin);
    QFETCH(QString, input);
    Fixture f = fourProvinces();
    TForm1 form;
    QVERIFY(showIn(form, skin));
    ProvinceView* v = form.provinceView();
    // From Ankara, where every navigation button is enabled (the move changes none of them).
    form.data()->Q_il->next();
    settle(form);
    QCOMPARE(v->DBEdit1->text(), QStringLiteral("Ankara"));
    QCOMPARE(v->Label_ilce->text(), QStringLiteral("1"));

    std::optional<PaintCounter> counter;
    moveToBursa(form, input, counter);

    // The move happened, and its new values and count show.
    QCOMPARE(v->DBEdit1->text(), QStringLiteral("Bursa"));
    QCOMPARE(v->Label_ilce->text(), QStringLiteral("2"));
    QCOMPARE(form.SrDBGrid1->model()->rowCount(), 2);

    // One round, each changed widget painted once in it.
    QVERIFY2(counter->repeated().isEmpty(), qPrintable(counter->repeated().join(QStringLiteral(", "))));
    QCOMPARE(counter->rounds(), 1);
    QCOMPARE(counter->paints(form.SrDBGrid2->viewport()), 1);
    QCOMPARE(counter->paints(form.SrDBGrid1->viewport()), 1);
    QCOMPARE(counter->paints(v->DBEdit1), 1);
    QCOMPARE(counter->paints(v->Label_ilce), 1);
    // Nothing beneath the views, nor what the move leaves as it was.
    for (QWidget* w :
         std::initializer_list<QWidget*>{&form, form.sPanel3, form.Label10, form.sPanel2, form.sPanel1, form.sLabelFX1,
                                         v->sLabelFX2, v->sLabelFX4, v->sLabelFX10, v->ToolButton9, v->ToolButton12})
        QVERIFY2(counter->paints(w) == 0, qPrintable(w->objectName()));
}

void RepaintTest::theDistrictViewPaintsAMoveInOneRound()
{
    QFETCH(int, skin);
    QFETCH(QString, input);
    Fixture f = fourProvinces();
    TForm1 form;
    QVERIFY(showIn(form, skin));
    QTest::mouseClick(form.sButton2, Qt::LeftButton);
    DistrictView* d = form.districtView();
    form.data()->Q_il->next();
    settle(form);
    QCOMPARE(d->DBEdit8->text(), QStringLiteral("Çankaya"));
    QCOMPARE(d->Label_bucak->text(), QStringLiteral("1"));

    std::optional<PaintCounter> counter;
    moveToBursa(form, input, counter);

    QCOMPARE(d->DBEdit8->text(), QStringLiteral("Osmangazi"));
    QCOMPARE(d->Label_bucak->text(), QStringLiteral("2"));
    QCOMPARE(d->SrDBGrid8->model()->rowCount(), 2);
    QVERIFY2(counter->repeated().isEmpty(), qPrintable(counter->repeated().join(QStringLiteral(", "))));
    QCOMPARE(counter->rounds(), 1);
    for (QWidget* w : std::initializer_list<QWidget*>{d->DBText1, d->DBEdit8, d->Label_bucak, d->SrDBGrid8->viewport(),
                                                      form.SrDBGrid1->viewport()})
        QVERIFY2(counter->paints(w) == 1, qPrintable(w->objectName()));
    for (QWidget* w : std::initializer_list<QWidget*>{&form, form.sPanel3, form.Label10, d->sLabelFX15})
        QVERIFY2(counter->paints(w) == 0, qPrintable(w->objectName()));
}

// Moves made while the maintenance view is hidden: once it is shown, each of its grids shows
// its record set's rows with the current row selected, scrolled as in a window that showed
// the view all along.
void RepaintTest::aHiddenGridShowsWhereItsRecordSetStands()
{
    QString provinces = QStringLiteral("plaka,il_adi\n");
    QString districts = QStringLiteral("sira,plaka,ilce_adi\n");
    for (int plate = 1; plate <= 40; ++plate) {
        provinces += QStringLiteral("%1,İl %1\n").arg(plate);
        for (int i = 0; i < plate % 12; ++i)
            districts += QStringLiteral("%1,%2,İlçe %2-%3\n").arg(plate * 100 + i).arg(plate).arg(i);
    }
    Fixture f(provinces, districts);
    TForm1 shown;
    TForm1 hidden;
    for (TForm1* form : {&shown, &hidden}) {
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QTest::mouseClick(form->sButton3, Qt::LeftButton);
        QTest::mouseClick(form->maintenanceView()->CB2, Qt::LeftButton);
        settle(*form);
    }
    QTest::mouseClick(hidden.sButton1, Qt::LeftButton);
    settle(hidden);
    // Down past the bottom of the province grid, back up a few, on to the last district.
    auto moves = [](TForm1& form) {
        for (int i = 0; i < 30; ++i) {
            form.data()->Q_il->next();
            settle(form);
        }
        for (int i = 0; i < 4; ++i) {
            form.data()->Q_il->prior();
            settle(form);
        }
        form.data()->Q_ilce->moveBy(5);
        settle(form);
    };
    moves(shown);
    moves(hidden);
    QTest::mouseClick(hidden.sButton3, Qt::LeftButton);
    settle(hidden);
    const MaintenanceView* a = shown.maintenanceView();
    const MaintenanceView* b = hidden.maintenanceView();
    for (auto [left, right] : {std::pair{a->SrDBGrid3, b->SrDBGrid3}, {a->SrDBGrid4, b->SrDBGrid4}}) {
        QCOMPARE(right->model()->rowCount(), right->recordSet()->rowCount());
        QCOMPARE(right->currentIndex().row(), right->recordSet()->currentIndex());
        QVERIFY(right->selectionModel()->isSelected(right->currentIndex()));
        QCOMPARE(right->currentIndex(), right->model()->index(left->currentIndex().row(), left->currentIndex().column()));
        QCOMPARE(right->rowAt(0), left->rowAt(0));
        QCOMPARE(right->grab().toImage(), left->grab().toImage());
    }
    QCOMPARE(b->SrDBGrid3->currentIndex().row(), 26);
    QCOMPARE(b->SrDBGrid4->currentIndex().row(), 2);   // the last of its three
}

void RepaintTest::aListsScrollBarPaintsOnlyWhenItsSliderChanges_data()
{
    QTest::addColumn<int>("skin");
    for (int skin : {0, 1, 2})
        QTest::addRow("skin %d", skin) << skin;
}

// 1000 provinces, the first four with 10, 10, 14 and 10 districts, more than the district list
// shows. Stepping between equal counts leaves the district list's slider as it was and its bar
// unpainted, a new count paints it once; far down the province list each step scrolls it by
// a row, which moves its slider by less than a pixel on some steps, and those leave the bar
// unpainted. Every look a bar shows is the one a window opened on that province shows.
void RepaintTest::aListsScrollBarPaintsOnlyWhenItsSliderChanges()
{
    QFETCH(int, skin);
    QString provinces = QStringLiteral("plaka,il_adi\n");
    QString districts = QStringLiteral("sira,plaka,ilce_adi\n");
    const int counts[] = {10, 10, 14, 10};
    for (int plate = 1; plate <= 1000; ++plate) {
        provinces += QStringLiteral("%1,İl %1\n").arg(plate);
        for (int i = 0; i < (plate <= 4 ? counts[plate - 1] : 0); ++i)
            districts += QStringLiteral("%1,%2,İlçe %3\n").arg(plate * 100 + i).arg(plate).arg(i);
    }
    Fixture f(provinces, districts);
    TForm1 form;
    QVERIFY(showIn(form, skin));
    settle(form);
    QScrollBar* districtBar = form.SrDBGrid1->verticalScrollBar();
    QScrollBar* provinceBar = form.SrDBGrid2->verticalScrollBar();
    QVERIFY(districtBar->maximum() > 0);
    QToolButton* next = form.provinceView()->ToolButton11;
    auto lookAsInAFreshWindow = [&] {
        TForm1 fresh;
        fresh.data()->Q_il->moveBy(form.data()->Q_il->recNo() - 1);
        QVERIFY(showIn(fresh, skin));
        settle(fresh);
        for (auto [mine, theirs] : {std::pair{districtBar, fresh.SrDBGrid1->verticalScrollBar()},
                                    {provinceBar, fresh.SrDBGrid2->verticalScrollBar()}}) {
            QCOMPARE(theirs->maximum(), mine->maximum());
            QCOMPARE(theirs->value(), mine->value());
            QCOMPARE(mine->grab().toImage(), theirs->grab().toImage());
        }
    };
    for (bool changes : {false, true, true}) {
        PaintCounter counter(&form);
        next->click();
        settle(form);
        QCOMPARE(counter.paints(districtBar), changes ? 1 : 0);
        QCOMPARE(counter.paints(form.SrDBGrid1->viewport()), 1);
        lookAsInAFreshWindow();
    }

    form.data()->Q_il->moveBy(600);
    settle(form);
    int unpainted = 0;
    for (int step = 0; step < 6; ++step) {
        const int before = provinceBar->value();
        PaintCounter counter(&form);
        next->click();
        settle(form);
        QCOMPARE(provinceBar->value(), before + 1);
        QVERIFY(counter.paints(provinceBar) <= 1);
        unpainted += counter.paints(provinceBar) == 0;
        lookAsInAFreshWindow();
    }
    QVERIFY(unpainted > 0);
}

// After steps, notches and a search that repaint only what changed, the window's picture is
// the one it draws when drawn whole into an image of its own.
void RepaintTest::theWindowShowsAfterMovesWhatItDrawsWhole()
{
    QFETCH(int, skin);
    Fixture f = fourProvinces();
    TForm1 form;
    QVERIFY(showIn(form, skin));
    settle(form);
    auto shownIsWhole = [&form] {
        const QImage shown = form.screen()->grabWindow(form.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage whole = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.size(), whole.size());
        QVERIFY(shown == whole);
    };
    for (const char* input : {"step", "wheel", "keystroke"}) {
        form.data()->Q_il->first();
        settle(form);
        std::optional<PaintCounter> counter;
        moveToBursa(form, QString::fromLatin1(input), counter);
        shownIsWhole();
    }
    QTest::mouseClick(form.sButton2, Qt::LeftButton);
    settle(form);
    form.provinceView()->ToolButton11->click();
    settle(form);
    shownIsWhole();
}

QTEST_MAIN(RepaintTest)
#include "tst_repaint.moc"
