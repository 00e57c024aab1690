// The print options view as the user works it: the buttons, the preview check box, the
// preview window, the print dialog and the boxes, each answered through the responders.
#include "BoxRecorder.h"
#include "DataModule.h"
#include "Field.h"
#include "Fixture.h"
#include "ImageList.h"
#include "MarginsDialog.h"
#include "PageView.h"
#include "PreviewWindow.h"
#include "PrintJob.h"
#include "PrintOptionsView.h"
#include "RecordSet.h"
#include "ReportSupport.h"
#include "ReportUi.h"
#include "Typing.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QToolBar>
#include <QtTest>

using namespace ReportSupport;

namespace {

// Stands in for the printers: records each job instead of drawing it.
struct FakePrinter : PrintTarget {
    // Answer of hasPrinter(). noPrinterInstalled() clears it, and init() sets it again because one
    // FakePrinter object serves the whole test class.
    bool installed = true;
    // Points at the test's m_events. print() writes through it, so init() sets it before this
    // object is installed as the print target.
    QStringList* events = nullptr;
    bool hasPrinter() const override { return installed; }
    // Adds one line with the report's name, the page numbers of the job, the number of prepared
    // pages and the full page flag as 1 or 0. A job for pages 1, 3 and 4 out of 20 would read
    // "print Rp_il_ilce 1,3,4/20 fullPage=1".
    void print(QPrinter& printer, const PreparedPages& pages, const PrintJob& job) override
    {
        QStringList numbers;
        for (int p : job.pages)
            numbers << QString::number(p);
        *events << QStringLiteral("print %1 %2/%3 fullPage=%4")
                       .arg(job.reportName, numbers.join(QLatin1Char(',')))
                       .arg(pages.size())
                       .arg(printer.fullPage());
    }
};

// Empty when page `index` stands whole and centred in the preview, with no scroll range
// across; otherwise what is seen.
QString wholeAndCentred(PreviewWindow* p, int index)
{
    QCoreApplication::processEvents();   // the scroll bars come and go in a queued call
    const QRect viewport = p->Scroll->viewport()->rect();
    // pageRect() counts from the corner of Pages, which moves as the view scrolls. Adding the
    // position of Pages makes the rectangle comparable with the viewport's.
    const QRect page = p->Pages->pageRect(index).translated(p->Pages->pos());
    const QPoint off = page.center() - viewport.center();
    const int across = p->Scroll->horizontalScrollBar()->maximum();
    // Centres may differ by one pixel because QRect::center() rounds. A page 641 high in a
    // viewport 700 high stands at y 29 or 30, which puts its centre at 349 or 350 against the
    // viewport's 349.
    if (viewport.contains(page) && qAbs(off.x()) <= 1 && qAbs(off.y()) <= 1 && across == 0 && p->currentPage() == index)
        return {};
    // The text ends up in a QCOMPARE against an empty string, so a failing test prints these
    // figures. Pages are shown counting from 1, while index and currentPage() count from 0.
    return QStringLiteral("page %1 at %2,%3 %4x%5 in %6x%7, range across %8, current page %9")
        .arg(index + 1)
        .arg(page.x())
        .arg(page.y())
        .arg(page.width())
        .arg(page.height())
        .arg(viewport.width())
        .arg(viewport.height())
        .arg(across)
        .arg(p->currentPage() + 1);
}

// Seven texts of one province, in the order in which sevenValuesCopiedOnEachClick() finds them in
// the report: MAd, MPlaka, MTel, MRakim, MNufusMerkez, MNufusGenel, MNufusToplam. The last is the
// sum of the two before it: 1.765.981 + 2.237.940 = 4.003.921.
QStringList threeProvinceTexts()
{
    return {"Adana", "1", "322", "23 M", "1.765.981", "2.237.940", "4.003.921"};
}

}   // namespace

// Drives a PrintOptionsView over a small database made afresh for each test function and each data
// row. A test sets m_answer, clicks a button of the view, and the windows that open are handed to
// m_answer instead of waiting for a user. Windows, message boxes and print jobs leave a line in
// m_events, so comparing that list checks both what happened and in which order. Values seen
// inside a window are copied to locals of the test and compared after the click returns.
class PrintOptionsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void viewAsBuilt();
    void previewOrPrint_data();
    void previewOrPrint();
    void cancellingThePrintDialogPrintsNothing_data();
    void cancellingThePrintDialogPrintsNothing();
    void previewPrintButtonFollowsTheReport_data();
    void previewPrintButtonFollowsTheReport();
    void previewToolBar();
    void previewFindHighlightsEachMatch();
    void previewReachesFindsAndPrintsEveryPage();
    void previewEnterInFindBoxFindsNext_data();
    void previewEnterInFindBoxFindsNext();
    void previewFindMatchesTurkishLetters_data();
    void previewFindMatchesTurkishLetters();
    void previewMarginsRelayTheReport();
    void previewZoomAndDragTools();
    void previewWholePage_data();
    void previewWholePage();
    void failedRunShowsHataBox_data();
    void failedRunShowsHataBox();
    void noPrinterInstalled();
    void sevenValuesCopiedOnEachClick();
    void recordSetsStandOnLastRows();
    void printToFileThroughTheDialog();

private:
    void build(const QString& il, const QString& ilce);

    std::unique_ptr<Fixture> m_fixture;
    std::unique_ptr<DataModule> m_data;
    // The view receives this pointer, so build() replaces the list after the old panel and its
    // view are gone.
    std::unique_ptr<ImageList> m_images;
    std::unique_ptr<QFrame> m_panel;
    // Owned by m_panel through the QObject parent link. Resetting m_panel deletes the view, and
    // build() then stores the new one here.
    PrintOptionsView* m_view = nullptr;
    FakePrinter m_printer;
    // One line per event in order of occurrence, beginning with "preview", "print dialog",
    // "margins dialog", "box" or "print". init() empties it; build() does not.
    QStringList m_events;
    // Read by the callback that build() gives to the view, so a test can change the province texts
    // between two clicks.
    QStringList m_provinceTexts;
    // What the test does with a window before answering it; Accepted when empty.
    std::function<int(QDialog&)> m_answer;
    PreviewWindow* m_preview = nullptr;
};

// Qt Test calls this before each test function and each data row. The recorders are installed
// before build(), so a box shown while the data is opened would be recorded too.
void PrintOptionsTest::init()
{
    // A QLocale made without arguments takes the default, so this keeps the results independent of
    // the language of the machine running the test.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    m_events.clear();
    m_answer = nullptr;
    m_provinceTexts = threeProvinceTexts();
    m_printer.installed = true;
    m_printer.events = &m_events;
    ReportUi::setPrintTarget(&m_printer);
    // Caption and text go into a single arg() call, so a "%1" inside an error text would not be
    // taken for a place marker.
    watchBoxes([this](const Dialogs::Box& b) { m_events << QStringLiteral("box %1|%2").arg(b.caption, b.text); });
    // Records the window by its type, then lets m_answer work it; the returned number is the
    // answer to the window. Calls can nest: a print or margins dialog opened from the preview
    // arrives while m_answer is still busy with the preview. A lambda that triggers such a dialog
    // therefore has to check which type it was given.
    ReportUi::setDialogResponder([this](QDialog& d) {
        if (auto* p = qobject_cast<PreviewWindow*>(&d)) {
            m_events << QStringLiteral("preview %1").arg(p->report()->name());
            m_preview = p;
        } else if (auto* pd = qobject_cast<QPrintDialog*>(&d)) {
            m_events << QStringLiteral("print dialog pages=%1-%2").arg(pd->minPage()).arg(pd->maxPage());
        } else if (qobject_cast<MarginsDialog*>(&d)) {
            m_events << QStringLiteral("margins dialog");
        }
        const int result = m_answer ? m_answer(d) : int(QDialog::Accepted);
        m_preview = nullptr;
        return result;
    });
    // The rows differ on purpose for the tests below: Adana has two districts, Ankara one and
    // Bursa none, and Bursa's nufus_genel is empty. Bursa is also the last province, which
    // recordSetsStandOnLastRows() relies on.
    build(QStringLiteral("plaka,il_adi,bolge,nufus_genel,rakim,tel_kod\n"
                         "1,Adana,Akdeniz,2237940,23,322\n"
                         "6,Ankara,İç Anadolu,5747325,938,312\n"
                         "16,Bursa,Marmara,,100,224\n"),
          QStringLiteral("plaka,ilce_adi,ile_uzaklik\n1,Ceyhan,43\n1,Kozan,72\n6,Çankaya,0\n"));
}

// Takes things down in reverse order of use: the panel with its view, then the data the view was
// given, then the fixture under the data. The recorders go last, and must go, because they point
// at this object and its m_printer.
void PrintOptionsTest::cleanup()
{
    m_panel.reset();
    m_data.reset();
    m_fixture.reset();
    ReportUi::setPrintTarget(nullptr);
    watchBoxes(nullptr);
    ReportUi::setDialogResponder(nullptr);
}

// Replaces the database and everything standing on it. init() calls it with three provinces, and
// tests that need other rows call it again, after which earlier pointers into m_view or m_data are
// no longer valid.
void PrintOptionsTest::build(const QString& il, const QString& ilce)
{
    m_panel.reset();
    m_data.reset();
    m_fixture.reset();   // its working directory is given back before the next one is made
    m_fixture = std::make_unique<Fixture>(il, ilce);
    // open() takes no path, so the fixture with its working directory has to be in place before
    // this.
    m_data = std::make_unique<DataModule>();
    m_data->open();
    m_images = std::make_unique<ImageList>();
    m_panel = std::make_unique<QFrame>();
    m_panel->setObjectName(QStringLiteral("Panel_yazdir"));
    m_panel->resize(675, 384);
    // The callback reads m_provinceTexts at the time it is called, not the list as it stands now.
    m_view = new PrintOptionsView(m_panel.get(), m_data.get(), m_images.get(), [this] { return m_provinceTexts; });
}

// Pins down the captions, positions, icons and focus order of the view, and that its public
// members are the widgets found under the panel by object name.
void PrintOptionsTest::viewAsBuilt()
{
    QCOMPARE(m_view->parent(), m_panel.get());
    QCOMPARE(m_panel->findChild<QLabel*>("sLabelFX18"), m_view->sLabelFX18);
    QCOMPARE(m_view->sLabelFX18->text(), QStringLiteral("Yazdırma Seçenekleri"));
    QCOMPARE(m_view->sLabelFX18->geometry(), QRect(240, 32, 183, 28));
    QCOMPARE(m_view->sLabelFX18->font().pixelSize(), 16);
    QVERIFY(m_view->sLabelFX18->font().bold());
    QCOMPARE(m_view->ChkYazdir->text(), QStringLiteral("Önizleme Penceresi Görünsün"));
    QCOMPARE(m_view->ChkYazdir->geometry(), QRect(246, 80, 167, 19));
    QVERIFY(m_view->ChkYazdir->isChecked());
    const QStringList captions{"İl Detaylarını Yazdır", "İl - İlçe Detaylarını Yazdır",
                               "Seçili İl - İlçe Detaylarını Yazdır"};
    const QList<QPushButton*> buttons{m_view->BtnYazdir1, m_view->BtnYazdir2, m_view->BtnYazdir3};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(buttons[i]->objectName(), QStringLiteral("BtnYazdir%1").arg(i + 1));
        QCOMPARE(buttons[i]->text(), captions[i]);
        // The buttons are 25 high and 32 apart, which leaves a gap of 7 between them: their tops
        // are at 112, 144 and 176.
        QCOMPARE(buttons[i]->geometry(), QRect(219, 112 + 32 * i, 225, 25));
        // QPixmap has no comparison by content, so both sides are turned into images. The three
        // buttons share image 11.
        QCOMPARE(buttons[i]->icon().pixmap(16).toImage(), m_images->pixmap(11).toImage());
    }
    // Tab order: the three buttons, then the check box.
    QCOMPARE(m_view->BtnYazdir1->nextInFocusChain(), m_view->BtnYazdir2);
    QCOMPARE(m_view->BtnYazdir2->nextInFocusChain(), m_view->BtnYazdir3);
    QCOMPARE(m_view->BtnYazdir3->nextInFocusChain(), m_view->ChkYazdir);
}

// Each button is tried with the preview check box on and off. With it off, button 1 prints at
// once, while buttons 2 and 3 ask through the print dialog first. "1/1" means page 1 of one
// prepared page.
void PrintOptionsTest::previewOrPrint_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("preview");
    QTest::addColumn<QStringList>("events");
    QTest::newRow("1 preview") << 1 << true << QStringList{"preview Rp_il"};
    QTest::newRow("1 print at once") << 1 << false << QStringList{"print Rp_il 1/1 fullPage=1"};
    QTest::newRow("2 preview") << 2 << true << QStringList{"preview Rp_il_ilce"};
    QTest::newRow("2 print after dialog")
        << 2 << false << QStringList{"print dialog pages=1-1", "print Rp_il_ilce 1/1 fullPage=1"};
    QTest::newRow("3 preview") << 3 << true << QStringList{"preview Rp_ilce"};
    QTest::newRow("3 print after dialog")
        << 3 << false << QStringList{"print dialog pages=1-1", "print Rp_ilce 1/1 fullPage=1"};
}

void PrintOptionsTest::previewOrPrint()
{
    QFETCH(int, button);
    QFETCH(bool, preview);
    QFETCH(QStringList, events);
    m_view->ChkYazdir->setChecked(preview);
    m_answer = [](QDialog& d) {
        if (auto* p = qobject_cast<PreviewWindow*>(&d)) {
            // Modal, maximised, at 100 %, showing the pages just prepared.
            if (p->windowTitle() != QLatin1String("Önizleme") || !p->isModal()
                || !(p->windowState() & Qt::WindowMaximized) || p->zoom() != 1.0 || p->report()->pages().empty())
                return -1;
        }
        return int(QDialog::Accepted);
    };
    QPushButton* b = m_panel->findChild<QPushButton*>(QStringLiteral("BtnYazdir%1").arg(button));
    // The windows are answered inside this call, so m_events is complete when it returns.
    QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(m_events, events);
    // The check box keeps its value.
    QCOMPARE(m_view->ChkYazdir->isChecked(), preview);
}

// Button 1 is left out because it prints without a dialog, so there is nothing to cancel.
void PrintOptionsTest::cancellingThePrintDialogPrintsNothing_data()
{
    QTest::addColumn<int>("button");
    QTest::newRow("BtnYazdir2") << 2;
    QTest::newRow("BtnYazdir3") << 3;
}

void PrintOptionsTest::cancellingThePrintDialogPrintsNothing()
{
    QFETCH(int, button);
    m_view->ChkYazdir->setChecked(false);
    m_answer = [](QDialog&) { return int(QDialog::Rejected); };
    QTest::mouseClick(m_panel->findChild<QPushButton*>(QStringLiteral("BtnYazdir%1").arg(button)), Qt::LeftButton);
    // The dialog was recorded but no "print" line follows it, and no box is shown for the
    // cancelled job.
    QCOMPARE(m_events, QStringList{"print dialog pages=1-1"});
}

// The preview's print button keeps the habit of the report it shows: Rp_il goes straight to the
// printer, the other two go through the print dialog. The rows match the unpreviewed ones of
// previewOrPrint_data(), with the preview line in front.
void PrintOptionsTest::previewPrintButtonFollowsTheReport_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QStringList>("events");
    QTest::newRow("Rp_il without dialog") << 1 << QStringList{"preview Rp_il", "print Rp_il 1/1 fullPage=1"};
    QTest::newRow("Rp_il_ilce after dialog")
        << 2 << QStringList{"preview Rp_il_ilce", "print dialog pages=1-1", "print Rp_il_ilce 1/1 fullPage=1"};
    QTest::newRow("Rp_ilce after dialog")
        << 3 << QStringList{"preview Rp_ilce", "print dialog pages=1-1", "print Rp_ilce 1/1 fullPage=1"};
}

void PrintOptionsTest::previewPrintButtonFollowsTheReport()
{
    QFETCH(int, button);
    QFETCH(QStringList, events);
    // For Rp_il_ilce and Rp_ilce this runs a second time, inside trigger(), with the print dialog.
    // The cast then gives null and the dialog is accepted as it stands.
    m_answer = [](QDialog& d) {
        if (auto* p = qobject_cast<PreviewWindow*>(&d))
            p->PrintButton->trigger();
        return int(QDialog::Accepted);
    };
    QTest::mouseClick(m_panel->findChild<QPushButton*>(QStringLiteral("BtnYazdir%1").arg(button)), Qt::LeftButton);
    QCOMPARE(m_events, events);
}

// Walks the tool bar in order and collects the hint of each tool, so a tool that is added, removed
// or moved changes the list.
void PrintOptionsTest::previewToolBar()
{
    QStringList hints;
    QString close;
    m_answer = [&](QDialog& d) {
        auto* p = qobject_cast<PreviewWindow*>(&d);
        for (QAction* a : p->ToolBar->actions()) {
            if (a->isSeparator())
                continue;
            // Widgets placed in a tool bar have an action of their own without the hint. The cast
            // finds the close button, which gives its caption, and the combo box, which gives its
            // own tool tip; the rest use the tool tip of the action.
            QWidget* w = p->ToolBar->widgetForAction(a);
            if (auto* button = qobject_cast<QPushButton*>(w))
                close = button->text();
            else if (auto* combo = qobject_cast<QComboBox*>(w))
                hints << combo->toolTip();
            else
                hints << a->toolTip();
        }
        // An extra entry makes the comparison of the hints fail and names the cause in its output.
        if (p->ToolBar->toolButtonStyle() != Qt::ToolButtonIconOnly)
            hints << QStringLiteral("not icons only");
        // The answer is what the window itself recorded as its result when the button closed it.
        QTest::mouseClick(p->CloseButton, Qt::LeftButton);
        return p->result();
    };
    QTest::mouseClick(m_view->BtnYazdir2, Qt::LeftButton);
    QCOMPARE(hints, (QStringList{"Yazdır", "Bul", "Tüm Sayfa", "Sayfa Genişliği", "%100", "İki Sayfa", "Yakınlaştır",
                                 "Kenar Boşlukları", "Taşıma Aracı", "Yakınlaştırma Aracı"}));
    QCOMPARE(close, QStringLiteral("Kapat"));
}

// Repeated Return in the find box steps through the matches and starts over after the last one,
// scrolling the match into view.
void PrintOptionsTest::previewFindHighlightsEachMatch()
{
    QString il, ilce;
    // Provinces 1 to 29 get ten districts and province 30 gets two, 292 in total. The text "d30-"
    // then has exactly two matches, D30-1 and D30-2, far from the first page.
    makeCsv(
        30, [](int p) { return p == 30 ? 2 : 10; }, &il, &ilce);
    build(il, ilce);
    QStringList found;
    int verticalBefore = -1, verticalAfter = -1;
    m_answer = [&](QDialog& d) {
        auto* p = qobject_cast<PreviewWindow*>(&d);
        p->resize(1000, 700);
        p->show();
        p->FindButton->trigger();
        if (!p->FindBar->isVisibleTo(p))
            return -1;
        QTest::keyClicks(p->FindEdit, QStringLiteral("d30-"));
        // Read after typing and before the first Return, so the later comparison shows that
        // finding moved the view.
        verticalBefore = p->Scroll->verticalScrollBar()->value();
        // Two matches and three presses: the third press has to come back to "1 / 2".
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(p->FindEdit, Qt::Key_Return);
            const auto& page = p->report()->pages()[size_t(p->Pages->highlightPage())];
            // An entry joins the highlighted text, its page counted from 1, and the status text,
            // such as "D30-2@9 2 / 2" if page 9 is the last.
            found << page.items[size_t(p->Pages->highlightItem())].text + QLatin1Char('@')
                         + QString::number(p->Pages->highlightPage() + 1) + QLatin1Char(' ') + p->FindStatus->text();
        }
        verticalAfter = p->Scroll->verticalScrollBar()->value();
        p->FindEdit->setText(QStringLiteral("yok böyle"));
        if (p->findNext() || p->Pages->highlightItem() != -1)
            return -1;
        return int(QDialog::Accepted);
    };
    QTest::mouseClick(m_view->BtnYazdir2, Qt::LeftButton);
    // The page count depends on the layout, so it is taken from the report, which still holds its
    // pages after the preview is closed.
    const int last = int(m_view->reports().Rp_il_ilce.pages().size());
    QCOMPARE(found, (QStringList{QStringLiteral("D30-1@%1 1 / 2").arg(last), QStringLiteral("D30-2@%1 2 / 2").arg(last),
                                 QStringLiteral("D30-1@%1 1 / 2").arg(last)}));
    QVERIFY(verticalAfter > verticalBefore);
}

// A report of many pages: the last page is there to scroll to, find goes to it from the
// first, and the print button prints every page, each with its own number of the total.
void PrintOptionsTest::previewReachesFindsAndPrintsEveryPage()
{
    QString il, ilce;
    // Every seventh province has no districts. That leaves 52 provinces with 25 each, 1300
    // districts, and puts empty provinces between full ones.
    makeCsv(
        60, [](int p) { return p % 7 == 0 ? 0 : 25; }, &il, &ilce);
    build(il, ilce);
    int pages = 0;
    QString found;
    int foundPage = -1, shownPage = -1, lastShown = -1, firstShown = -1;
    QStringList lastFooter;
    m_answer = [&](QDialog& d) {
        auto* p = qobject_cast<PreviewWindow*>(&d);
        if (!p)
            return int(QDialog::Accepted);   // the print dialog, as it comes
        p->resize(1000, 700);
        p->show();
        pages = int(p->report()->pages().size());
        // End and Home go to the scroll bar itself, which shows that its range reaches from the
        // first page to the last. Home also puts the view back on page 1 before the search begins.
        QTest::keyClick(p->Scroll->verticalScrollBar(), Qt::Key_End);
        lastShown = p->currentPage();
        QTest::keyClick(p->Scroll->verticalScrollBar(), Qt::Key_Home);
        firstShown = p->currentPage();
        p->FindButton->trigger();
        // Numbers stop at 25, so this text has one match. "d59-2" would also fit D59-20 to D59-25
        // and give seven.
        QTest::keyClicks(p->FindEdit, QStringLiteral("d59-25"));
        QTest::keyClick(p->FindEdit, Qt::Key_Return);
        foundPage = p->Pages->highlightPage();
        const PreparedPage page = p->report()->pages()[size_t(foundPage)];
        found = page.items[size_t(p->Pages->highlightItem())].text + QLatin1Char(' ') + p->FindStatus->text();
        shownPage = p->currentPage();
        const PreparedPage last = p->report()->pages()[size_t(pages - 1)];
        // Both fields of the last page should equal the number of pages: one is the page's own
        // number and the other the total. find() is used without a null check, so these object
        // names must exist in the report.
        lastFooter = QStringList{last.find(QStringLiteral("Memo25"))->text, last.find(QStringLiteral("Memo26"))->text};
        // Opens the print dialog, which comes back to this lambda and leaves at the null check
        // above. The print job is recorded before trigger() returns.
        p->PrintButton->trigger();
        return int(QDialog::Accepted);
    };
    QTest::mouseClick(m_view->BtnYazdir2, Qt::LeftButton);
    // Makes sure the report is long enough for the checks that follow to mean something.
    QVERIFY2(pages > 20, qPrintable(QString::number(pages)));
    QCOMPARE(found, QStringLiteral("D59-25 1 / 1"));
    QCOMPARE(foundPage, pages - 1);
    QCOMPARE(shownPage, pages - 1);
    QCOMPARE(lastShown, pages - 1);
    QCOMPARE(firstShown, 0);
    QCOMPARE(lastFooter, (QStringList{QString::number(pages), QString::number(pages)}));
    QStringList all;
    for (int n = 1; n <= pages; ++n)
        all << QString::number(n);
    // The preview and the print dialog are recorded first, so the job is the last event. Its list
    // must hold every page number from 1 to the total, not just the page in view.
    QCOMPARE(m_events.last(),
             QStringLiteral("print Rp_il_ilce %1/%2 fullPage=1").arg(all.join(QLatin1Char(',')), QString::number(pages)));
}

// Three ways to ask for the next match, which must give the same result. The two keys differ in
// Qt: Key_Return is the main key, Key_Enter the one on the keypad.
void PrintOptionsTest::previewEnterInFindBoxFindsNext_data()
{
    QTest::addColumn<int>("key");   // 0: the "Sonrakini Bul" button
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    QTest::newRow("Sonrakini Bul") << 0;
}

// In a QDialog, Enter normally presses the default button, which could close the preview or start
// something else. The test checks that Enter in the find box moves to the next match and leaves
// the window open.
void PrintOptionsTest::previewEnterInFindBoxFindsNext()
{
    QFETCH(int, key);
    QString il, ilce;
    makeCsv(
        30, [](int p) { return p == 30 ? 2 : 10; }, &il, &ilce);
    build(il, ilce);
    QStringList seen;
    m_answer = [&](QDialog& d) {
        auto* p = qobject_cast<PreviewWindow*>(&d);
        p->resize(1000, 700);
        p->show();   // as exec() does: the dialog picks its default button here
        p->FindButton->trigger();
        QTest::keyClicks(p->FindEdit, QStringLiteral("d30-"));
        for (int i = 0; i < 3; ++i) {
            // The keypad key is sent with KeypadModifier, as a real keyboard sends it.
            if (key)
                QTest::keyClick(p->FindEdit, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
            else
                QTest::mouseClick(p->FindNextButton, Qt::LeftButton);
            const auto& page = p->report()->pages()[size_t(p->Pages->highlightPage())];
            // " open" or " closed" is added per press, so a window closed by the first Enter shows
            // up in the first entry.
            seen << page.items[size_t(p->Pages->highlightItem())].text + QLatin1Char(' ') + p->FindStatus->text()
                        + (p->isVisible() ? QStringLiteral(" open") : QStringLiteral(" closed"));
        }
        QTest::mouseClick(p->CloseButton, Qt::LeftButton);
        return p->result();
    };
    QTest::mouseClick(m_view->BtnYazdir2, Qt::LeftButton);
    QCOMPARE(seen, (QStringList{"D30-1 1 / 2 open", "D30-2 2 / 2 open", "D30-1 1 / 2 open"}));
}

// The first three rows pair letters across case, the last two use letters that look alike but are
// not a pair. Without a match nothing is highlighted, so the expected text is the status alone.
void PrintOptionsTest::previewFindMatchesTurkishLetters_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("found");   // each match's text, then the find bar's count
    QTest::newRow("i finds İ") << QStringLiteral("izmir") << QStringLiteral("İzmir 1 / 1");
    QTest::newRow("ı finds I") << QStringLiteral("ısparta") << QStringLiteral("Isparta 1 / 1");
    QTest::newRow("capitals find small letters") << QStringLiteral("IĞDIR") << QStringLiteral("Iğdır 1 / 1");
    QTest::newRow("i is not I") << QStringLiteral("isparta") << QStringLiteral("Bulunamadı");
    QTest::newRow("I is not İ") << QStringLiteral("Izmir") << QStringLiteral("Bulunamadı");
}

// Find in the preview matches letters as the search box does: İ/i and I/ı are case pairs.
void PrintOptionsTest::previewFindMatchesTurkishLetters()
{
    QFETCH(QString, typed);
    QFETCH(QString, found);
    build(QStringLiteral("plaka,il_adi,bolge\n32,Isparta,Akdeniz\n35,İzmir,Ege\n76,Iğdır,Doğu Anadolu\n"),
          QStringLiteral("plaka,ilce_adi\n"));
    QString seen;
    m_answer = [&](QDialog& d) {
        auto* p = qobject_cast<PreviewWindow*>(&d);
        p->FindButton->trigger();
        // QTest::keyClicks() passes characters through Latin-1, which has no ı, İ or Ğ, so the
        // text is entered with typeText().
        typeText(p->FindEdit, typed);
        QTest::keyClick(p->FindEdit, Qt::Key_Return);
        // highlightItem() is negative when nothing was found, and must not be used as an index
        // then.
        if (p->Pages->highlightItem() >= 0) {
            const PreparedPage page = p->report()->pages()[size_t(p->Pages->highlightPage())];
            seen = page.items[size_t(p->Pages->highlightItem())].text + QLatin1Char(' ');
        }
        seen += p->FindStatus->text();
        QTest::mouseClick(p->CloseButton, Qt::LeftButton);
        return p->result();
    };
    QTest::mouseClick(m_view->BtnYazdir1, Qt::LeftButton);
    QCOMPARE(seen, found);
}

// New margins set from the preview must move the fields on the pages already shown and stay with
// the report after the preview closes.
void PrintOptionsTest::previewMarginsRelayTheReport()
{
    double before = 0, after = 0;
    m_answer = [&](QDialog& d) {
        if (auto* m = qobject_cast<MarginsDialog*>(&d)) {
            // The order is left, top, right, bottom, in millimetres. With other starting values
            // the dialog is rejected, the page stays as it was, and the comparison with 40 mm
            // below fails.
            if (m->margins() != QMarginsF(25, 20, 25, 20))
                return int(QDialog::Rejected);
            m->Left->setValue(40);
            m->Top->setValue(30);
            return int(QDialog::Accepted);
        }
        auto* p = qobject_cast<PreviewWindow*>(&d);
        before = p->report()->pages()[0].find("Memo8")->rect.left();
        p->MarginsButton->trigger();
        // The page is fetched again because the margins change what is prepared; a pointer kept
        // from before the dialog could be stale.
        after = p->report()->pages()[0].find("Memo8")->rect.left();
        return int(QDialog::Accepted);
    };
    QTest::mouseClick(m_view->BtnYazdir1, Qt::LeftButton);
    QCOMPARE(m_events, (QStringList{"preview Rp_il", "margins dialog"}));
    QCOMPARE(before, ReportUnits::fromMm(25));
    QCOMPARE(after, ReportUnits::fromMm(40));
    // Looked up through the view after the preview has closed. The left margin was checked on
    // Memo8, the top one on Memo16.
    QCOMPARE(m_view->reports().Rp_il.pages()[0].find("Memo16")->rect.top(), ReportUnits::fromMm(30));
}

// Goes through the zoom buttons, the zoom list, the zoom tool and the hand tool in one preview,
// noting the zoom after each step.
void PrintOptionsTest::previewZoomAndDragTools()
{
    double zoomed = 0, back = 0;
    int scrolledBy = 0;
    double wholePage = 0, pageWidth = 0, hundred = 0, combo = 0;
    m_answer = [&](QDialog& d) {
        auto* p = qobject_cast<PreviewWindow*>(&d);
        // A fixed size smaller than a page at 100 % in height, so that the whole page needs a zoom
        // below 1.
        p->resize(900, 700);
        p->show();
        p->WholePageButton->trigger();
        wholePage = p->zoom();
        p->PageWidthButton->trigger();
        pageWidth = p->zoom();
        p->Zoom100Button->trigger();
        hundred = p->zoom();
        p->ZoomCombo->setCurrentIndex(p->ZoomCombo->findText(QStringLiteral("%200")));
        // Setting the index from code does not send textActivated, which QComboBox keeps for
        // choices made by the user, so the signal is sent here by hand.
        emit p->ZoomCombo->textActivated(QStringLiteral("%200"));
        combo = p->zoom();
        // Back to 100 % from 200 %, so that the zoom tool starts from 1.0: a left click takes it
        // to 1.5 and a right click back to 1.0.
        p->Zoom100Button->trigger();

        p->ZoomToolButton->trigger();
        const QPoint at = p->Pages->pageRect(0).center();
        QTest::mouseClick(p->Pages, Qt::LeftButton, {}, at);
        zoomed = p->zoom();
        // The page's centre is asked for again, since the page has grown after the first click.
        QTest::mouseClick(p->Pages, Qt::RightButton, {}, p->Pages->pageRect(0).center());
        back = p->zoom();

        p->HandToolButton->trigger();
        const int v = p->Scroll->verticalScrollBar()->value();
        const QPoint from = p->Pages->pageRect(0).center();
        QTest::mousePress(p->Pages, Qt::LeftButton, {}, from);
        // The hand drags the paper: moving the mouse up by 120 pixels must raise the scroll value
        // by the same 120.
        QTest::mouseMove(p->Pages, from - QPoint(0, 120));
        QTest::mouseRelease(p->Pages, Qt::LeftButton, {}, from - QPoint(0, 120));
        scrolledBy = p->Scroll->verticalScrollBar()->value() - v;
        return int(QDialog::Accepted);
    };
    QTest::mouseClick(m_view->BtnYazdir1, Qt::LeftButton);
    QVERIFY(wholePage > 0.1 && wholePage < 1.0);
    QVERIFY(pageWidth > wholePage);
    QCOMPARE(hundred, 1.0);
    QCOMPARE(combo, 2.0);
    QCOMPARE(zoomed, 1.5);
    QCOMPARE(back, 1.0);
    QCOMPARE(scrolledBy, 120);
}

// Five ways a user can move on from page 1 when a whole page fills the window. All must end on
// page 2, as the test compares them with the same result.
void PrintOptionsTest::previewWholePage_data()
{
    QTest::addColumn<QString>("turn");   // how the user goes on to page 2
    QTest::newRow("Page Down") << "Page Down";
    QTest::newRow("arrow down") << "arrow down";
    QTest::newRow("wheel notch") << "wheel notch";
    QTest::newRow("scroll bar groove") << "scroll bar groove";
    QTest::newRow("hand tool") << "hand tool";
}

// With the whole page shown, scrolling goes page by page: after one step the next page has to
// stand whole and centred, not half of each. The same must hold after the window is made smaller,
// and 100 % must then keep the page.
void PrintOptionsTest::previewWholePage()
{
    QFETCH(QString, turn);
    QString il, ilce;
    makeCsv(
        30, [](int) { return 10; }, &il, &ilce);
    build(il, ilce);
    QStringList seen;
    double hundred = 0;
    int pageAtHundred = 0;
    int acrossAtHundred = -1;
    m_answer = [&](QDialog& d) {
        auto* p = qobject_cast<PreviewWindow*>(&d);
        p->show();
        // Leaving here keeps the list of results empty, so the comparison with three empty strings
        // fails.
        if (!QTest::qWaitForWindowExposed(p))
            return -1;
        QCoreApplication::processEvents();
        // Clicks the real tool button instead of triggering the action, which also leaves the
        // focus as a user's click would.
        QTest::mouseClick(p->ToolBar->widgetForAction(p->WholePageButton), Qt::LeftButton);
        seen << wholeAndCentred(p, 0);

        QScrollBar* vertical = p->Scroll->verticalScrollBar();
        QWidget* viewport = p->Scroll->viewport();
        // Keys go where the preview's focus is, as the user's do.
        if (turn == QLatin1String("Page Down")) {
            QTest::keyClick(p->focusWidget(), Qt::Key_PageDown);
        } else if (turn == QLatin1String("arrow down")) {
            QTest::keyClick(p->focusWidget(), Qt::Key_Down);
        } else if (turn == QLatin1String("wheel notch")) {
            const QPointF at = viewport->rect().center();
            // Qt counts the wheel in eighths of a degree, so 120 is one usual notch of 15 degrees.
            // The minus sign turns it towards the user, which scrolls down.
            QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &wheel);
        } else if (turn == QLatin1String("scroll bar groove")) {
            // On page 1 of several the slider stands near the top, so a point three quarters of
            // the way down falls on the groove below it.
            QTest::mouseClick(vertical, Qt::LeftButton, {}, QPoint(vertical->width() / 2, vertical->height() * 3 / 4));
        } else {
            // Dragged up by more than half a page: it settles on the next page.
            const QPoint from(p->Pages->width() / 2, viewport->height() - 5);
            // Two thirds of the viewport is past the halfway point: in a viewport 900 high the
            // drag goes from y 895 to y 295.
            const QPoint to = from - QPoint(0, viewport->height() * 2 / 3);
            QTest::mousePress(p->Pages, Qt::LeftButton, {}, from);
            QTest::mouseMove(p->Pages, to);
            // Pages has moved with the drag, so the same local point would now be another place on
            // the screen. The end point is therefore taken as a viewport position and mapped back
            // to Pages.
            QTest::mouseRelease(p->Pages, Qt::LeftButton, {}, p->Pages->mapFromGlobal(viewport->mapToGlobal(to)));
        }
        seen << wholeAndCentred(p, 1);

        // A smaller window keeps the page whole.
        p->resize(600, 450);
        QCoreApplication::processEvents();
        seen << wholeAndCentred(p, 1);

        QTest::mouseClick(p->ToolBar->widgetForAction(p->Zoom100Button), Qt::LeftButton);
        QCoreApplication::processEvents();
        hundred = p->zoom();
        pageAtHundred = p->currentPage() + 1;
        // Zero when the scroll range is just what does not fit. Contents 820 wide in a viewport
        // 580 wide need a range of 240, and 240 - (820 - 580) is 0.
        acrossAtHundred = p->Scroll->horizontalScrollBar()->maximum()
                          - (p->Pages->sizeHint().width() - p->Scroll->viewport()->width());
        return int(QDialog::Accepted);
    };
    QTest::mouseClick(m_view->BtnYazdir2, Qt::LeftButton);
    // Page 2 needs pages after it, otherwise the end of the scroll range could place it by chance.
    QVERIFY(m_view->reports().Rp_il_ilce.pages().size() > 3);
    // wholeAndCentred() gives an empty text for success: on page 1, on page 2 after the turn, and
    // on page 2 in the smaller window.
    QCOMPARE(seen, (QStringList{QString(), QString(), QString()}));
    // 100 % as before: the page's width at 100 %, scrolled across as far as it reaches.
    QCOMPARE(hundred, 1.0);
    QCOMPARE(acrossAtHundred, 0);
    QCOMPARE(pageAtHundred, 2);
}

// The column "after" holds what follows the error box. A printed report still goes on to its
// dialog and job, while a preview is not opened.
void PrintOptionsTest::failedRunShowsHataBox_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("preview");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("Rp_il printed") << 1 << false << QStringList{"print Rp_il 1/1 fullPage=1"};
    QTest::newRow("Rp_il_ilce printed") << 2 << false
                                        << QStringList{"print dialog pages=1-1", "print Rp_il_ilce 1/1 fullPage=1"};
    QTest::newRow("Rp_il previewed") << 1 << true << QStringList{};
}

// A run that meets a database error shows it in the box titled "Hata" and leaves the user's
// unsaved edit alone.
void PrintOptionsTest::failedRunShowsHataBox()
{
    QFETCH(int, button);
    QFETCH(bool, preview);
    QFETCH(QStringList, after);
    // The trigger is stored in the database file, so it also stops updates from the connection of
    // m_data. RAISE(ABORT) undoes the update and passes its message on as the error text.
    execute(
        m_fixture->path(),
        QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON il BEGIN SELECT RAISE(ABORT, 'kayıt kilitli'); END"));
    // A pending change of the province that the run's first move tries to post.
    m_data->Q_il->edit();
    m_data->Q_ilil_adi->setText(QStringLiteral("Adana Yeni"));
    m_view->ChkYazdir->setChecked(preview);
    QTest::mouseClick(m_panel->findChild<QPushButton*>(QStringLiteral("BtnYazdir%1").arg(button)), Qt::LeftButton);
    // Compared first, so that reading m_events[0] below cannot run past an empty list.
    QCOMPARE(m_events.size(), 1 + after.size());
    QVERIFY2(m_events[0].startsWith(QStringLiteral("box Hata|Aşağıdaki hata(lar) oluştu:\n")), qPrintable(m_events[0]));
    QVERIFY2(m_events[0].contains(QStringLiteral("kayıt kilitli")), qPrintable(m_events[0]));
    QCOMPARE(m_events.mid(1), after);
    // The edit is kept as it was.
    QVERIFY(m_data->Q_il->isEditing());
    QCOMPARE(m_data->Q_ilil_adi->displayText(), QStringLiteral("Adana Yeni"));
}

// Rp_il finds out at once that there is no printer. Rp_il_ilce shows its dialog first, which is
// accepted here, and the box comes after it. In neither case is a job recorded.
void PrintOptionsTest::noPrinterInstalled()
{
    m_printer.installed = false;
    m_view->ChkYazdir->setChecked(false);
    QTest::mouseClick(m_view->BtnYazdir1, Qt::LeftButton);
    QTest::mouseClick(m_view->BtnYazdir2, Qt::LeftButton);
    QCOMPARE(m_events, (QStringList{"box Hata|Sistemde yüklü yazıcı yok.", "print dialog pages=1-1",
                                    "box Hata|Sistemde yüklü yazıcı yok."}));
}

// The texts of the chosen province are written into the Rp_ilce report at each click, so a second
// click must show the new province and nothing of the first.
void PrintOptionsTest::sevenValuesCopiedOnEachClick()
{
    QStringList shown;
    m_answer = [&](QDialog& d) {
        auto* p = qobject_cast<PreviewWindow*>(&d);
        shown.clear();
        // The names come from Reports::provinceObjects(), so a change in its order shows as a
        // difference in the list.
        for (const QString& name : Reports::provinceObjects())
            shown << name + QLatin1Char('=') + p->report()->pages()[0].find(name)->text;
        return int(QDialog::Accepted);
    };
    QTest::mouseClick(m_view->BtnYazdir3, Qt::LeftButton);
    QCOMPARE(shown, (QStringList{"MAd=Adana", "MPlaka=1", "MTel=322", "MRakim=23 M", "MNufusMerkez=1.765.981",
                                 "MNufusGenel=2.237.940", "MNufusToplam=4.003.921"}));
    // Two texts are empty, and must clear the values of Adana: "MNufusMerkez=" and not the earlier
    // 1.765.981.
    m_provinceTexts = {"Ankara", "6", "312", "938 M", "", "5.747.325", ""};
    QTest::mouseClick(m_view->BtnYazdir3, Qt::LeftButton);
    QCOMPARE(shown, (QStringList{"MAd=Ankara", "MPlaka=6", "MTel=312", "MRakim=938 M",
                                 "MNufusMerkez=", "MNufusGenel=5.747.325", "MNufusToplam="}));
    // The texts stay in the template until the next click.
    QCOMPARE(m_view->reports().Rp_ilce.findObject("MAd")->text(), QStringLiteral("Ankara"));
}

// A run walks through the record sets and leaves them where it stopped; they are not put back to
// the row the user was on.
void PrintOptionsTest::recordSetsStandOnLastRows()
{
    m_view->ChkYazdir->setChecked(false);
    QTest::mouseClick(m_view->BtnYazdir1, Qt::LeftButton);
    QCOMPARE(m_data->Q_ilil_adi->displayText(), QStringLiteral("Bursa"));
    m_data->Q_il->first();
    QTest::mouseClick(m_view->BtnYazdir3, Qt::LeftButton);
    // Rp_ilce covers the current province alone, so Q_il stays on Adana while Q_ilce ends on
    // Kozan, the second of its two districts.
    QCOMPARE(m_data->Q_ilil_adi->displayText(), QStringLiteral("Adana"));
    QCOMPARE(m_data->Q_ilceilce_adi->displayText(), QStringLiteral("Kozan"));
    QTest::mouseClick(m_view->BtnYazdir2, Qt::LeftButton);
    QCOMPARE(m_data->Q_ilil_adi->displayText(), QStringLiteral("Bursa"));
    // Q_ilce follows the province. The run ended on Bursa, which has no districts in the data from
    // init(), so it is empty.
    QCOMPARE(m_data->Q_ilce->recordCount(), 0);
}

void PrintOptionsTest::printToFileThroughTheDialog()
{
    // The real print path: a QPrinter writing to the file the user chose in the dialog.
    ReportUi::setPrintTarget(nullptr);
    QString il, ilce;
    makeCsv(
        20, [](int) { return 10; }, &il, &ilce);
    build(il, ilce);
    const QString file = m_fixture->dir() + QStringLiteral("/out.pdf");
    bool fullPage = false;
    m_answer = [&](QDialog& d) {
        auto* pd = qobject_cast<QPrintDialog*>(&d);
        // Read while the dialog is open, which shows that full page mode was set before the user
        // sees the dialog.
        fullPage = pd->printer()->fullPage();
        pd->printer()->setOutputFileName(file);
        pd->printer()->setPrintRange(QPrinter::PageRange);
        // A range with a gap: page 1 and pages 3 to 4, three pages in total, so both the first
        // page and the end of the range are tested.
        pd->printer()->setPageRanges(QPageRanges::fromString(QStringLiteral("1,3-4")));
        pd->findChild<QComboBox*>(QStringLiteral("PageSet"))->setCurrentIndex(0);
        return int(QDialog::Accepted);
    };
    m_view->ChkYazdir->setChecked(false);
    QTest::mouseClick(m_view->BtnYazdir2, Qt::LeftButton);
    // One event means no error box was shown. The fake printer is out of use here, so the job
    // itself leaves no line.
    QVERIFY(m_events.size() == 1 && m_events[0].startsWith(QLatin1String("print dialog")));
    QVERIFY(fullPage);
    QVERIFY(QFileInfo(file).size() > 0);
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    // pdfinfo is an outside tool. Without it the number and size of the pages stay unchecked, but
    // the checks above have already run.
    if (pdfinfo.isEmpty())
        QSKIP("pdfinfo is not installed");
    QProcess p;
    p.start(pdfinfo, {file});
    QVERIFY(p.waitForFinished(20000));
    const QString info = QString::fromUtf8(p.readAllStandardOutput());
    // The newline after the 3 keeps a count such as 30 from matching.
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n"))), qPrintable(info));
    QVERIFY2(info.contains(QStringLiteral("(A4)")), qPrintable(info));
}

QTEST_MAIN(PrintOptionsTest)
#include "tst_print_options.moc"
