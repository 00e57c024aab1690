// Printing on a real CUPS queue (cups-pdf) through the program's one print path: Rp_il's
// direct print, the preview's print button, the print dialog worked and accepted as a user
// does, and velora-report --print. What the queue wrote is read back: its page count and
// size (pdfinfo) and which report pages it holds, by comparing page images (pdftoppm) with
// those of the PDF that velora-report writes for the same report.
#include "BoxRecorder.h"
#include "DataModule.h"
#include "Fixture.h"
#include "ImageList.h"
#include "PreviewWindow.h"
#include "PrintDialog.h"
#include "PrintOptionsView.h"
#include "PrintQueue.h"
#include "ReportSupport.h"
#include "ReportUi.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>

using namespace ReportSupport;

namespace {

// What a finished tool left behind; runTool fills all three fields at once, so the -1 shows only
// in a Run that was built by default.
struct Run {
    int code = -1;
    QString out;
    QString err;
};

// Runs a tool to its end in `dir`, waiting at most two minutes. The tool inherits this process's
// environment. Entries of `env` go in after LC_ALL, so a caller can override even the Turkish
// locale set here.
Run runTool(const QString& program, const QStringList& args, const QString& dir, const QMap<QString, QString>& env = {})
{
    QProcess p;
    p.setWorkingDirectory(dir);
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("LC_ALL"), QStringLiteral("tr_TR.UTF-8"));
    for (auto it = env.begin(); it != env.end(); ++it)
        e.insert(it.key(), it.value());
    p.setProcessEnvironment(e);
    p.start(program, args);
    p.waitForFinished(120000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// Page count and "(A4)" from pdfinfo, as "N A4" (or what it printed instead).
QString pagesAndSize(const QString& pdf)
{
    const Run r = runTool(QStringLiteral("pdfinfo"), {pdf}, QDir::tempPath());
    const auto pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(r.out);
    // Without a page count the tool's own output is returned, so the caller's failing QCOMPARE
    // shows what pdfinfo had to say.
    if (!pages.hasMatch())
        return r.out + r.err;
    return pages.captured(1)
           + (r.out.contains(QLatin1String("(A4)")) ? QStringLiteral(" A4") : QStringLiteral(" not A4"));
}

// The pages of a PDF as small grey images.
QVector<QImage> pageImages(const QString& pdf)
{
    // The directory and the PNG files in it vanish on return, so the images have to be loaded into
    // memory before that.
    QTemporaryDir dir;
    runTool(QStringLiteral("pdftoppm"),
            {QStringLiteral("-q"), QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-gray"),
             QStringLiteral("-png"), pdf, dir.filePath(QStringLiteral("p"))},
            dir.path());
    QVector<QImage> out;
    // pdftoppm pads page numbers to equal width (p-01.png to p-12.png), so sorting by name gives
    // page order; callers rely on index 0 being page 1.
    QStringList files = QDir(dir.path()).entryList({QStringLiteral("p-*.png")}, QDir::Files, QDir::Name);
    for (const QString& f : files)
        out << QImage(dir.filePath(f)).convertToFormat(QImage::Format_Grayscale8);
    return out;
}

// Mean difference of two page images, 0 (same) to 1.
double difference(const QImage& a, const QImage& b)
{
    // Pages of different size count as wholly different. This also keeps the loops below from
    // reading past the end of the smaller image.
    if (a.size() != b.size())
        return 1;
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        // Rows are fetched one by one because QImage may pad each scan line, so the pixels of the
        // whole image need not be contiguous.
        const uchar* pa = a.constScanLine(y);
        const uchar* pb = b.constScanLine(y);
        for (int x = 0; x < a.width(); ++x)
            sum += std::abs(int(pa[x]) - int(pb[x]));
    }
    // 255 per pixel is the largest possible sum, which scales the result to 0..1: if every pixel
    // is off by 51, the result is 0.2.
    return sum / (255.0 * a.width() * a.height());
}

// Which report page each printed page shows (0 where none does): the closest page of the
// reference, when it is clearly closer than any other. The queue's PDF went through
// PostScript and Ghostscript, so even the same page differs a little (1 to 2 % here);
// another page differs much more.
QList<int> pagesShown(const QString& printed, const QVector<QImage>& reference)
{
    QList<int> shown;
    for (const QImage& page : pageImages(printed)) {
        QVector<double> d;
        for (const QImage& r : reference)
            d << difference(page, r);
        // The reference must hold at least one page, because d[best] is read below.
        const int best = int(std::min_element(d.begin(), d.end()) - d.begin());
        // Starts at the largest value difference() can return, so a one-page reference passes the
        // "clearly closer" test and is judged by the 0.03 limit alone.
        double next = 1;
        for (int i = 0; i < d.size(); ++i)
            if (i != best)
                next = std::min(next, d[i]);
        // Both tests must hold. With best 0.015 and next 0.05 the page is accepted, as 0.05 >
        // 0.0225; with 0.02 and 0.028 it is not, as 0.028 < 0.03, and 0 is recorded. The index is
        // raised by one so that 0 stays free for "none".
        shown << (d[best] < 0.03 && next > 1.5 * d[best] ? best + 1 : 0);
    }
    return shown;
}

}   // namespace

// The queue, the fixture and the reference images are made once and shared by all tests; the data
// module, the view and the dialog hooks are made anew for each data row. Tests run in one process
// against one queue, so a test that changes the queue's state must put it back.
class PrintQueueTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void rpIlPrintsAtOnce_data();
    void rpIlPrintsAtOnce();
    void printDialogChoices_data();
    void printDialogChoices();
    void refusedPageTexts_data();
    void refusedPageTexts();
    void refusingQueueShowsItsText();
    void veloraReportPrints_data();
    void veloraReportPrints();
    void veloraReportFailures_data();
    void veloraReportFailures();

private:
    // Works the real print dialog as `work` says, then presses its print button.
    void answerPrintDialog(const std::function<void(QPrintDialog&)>& work);
    // Counts finished jobs as well as waiting ones, so comparing the count before and after an
    // action tells whether a job was sent.
    int jobCount() const;

    std::unique_ptr<PrintQueue> m_queue;
    std::unique_ptr<Fixture> m_fixture;
    std::unique_ptr<DataModule> m_data;
    std::unique_ptr<ImageList> m_images;
    std::unique_ptr<QFrame> m_panel;
    // Made in init() on m_panel and not deleted here; it must not be used once cleanup() has reset
    // the panel.
    PrintOptionsView* m_view = nullptr;
    QMap<QString, QVector<QImage>> m_reference;   // report name -> velora-report's pages
    // Message boxes seen during the current data row, each as "caption|text".
    QStringList m_boxes;
    // How the current test answers a dialog. While it is empty, dialogs are rejected.
    std::function<int(QDialog&)> m_answer;
};

void PrintQueueTest::initTestCase()
{
    m_queue = std::make_unique<PrintQueue>();
    // A skip in initTestCase skips every test of the class, so a machine without a usable queue
    // reports a skip and not failures.
    if (!m_queue->ready())
        QSKIP(qPrintable(QStringLiteral("no print queue: ") + m_queue->whyNot()));
    // Sets the language conventions of this process only; the tools run as children get theirs
    // through LC_ALL in runTool.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    // Both are filled by makeCsv and then handed to the fixture. The lambda gives 8 to 12 in turn:
    // 7 gives 8 + 2 = 10, and 10 gives 8 again.
    QString il, ilce;
    // Every page its own districts, so pages can be told apart by their looks.
    makeCsv(
        30, [](int p) { return 8 + p % 5; }, &il, &ilce);
    m_fixture = std::make_unique<Fixture>(il, ilce);
    // The reference pages come from the same fixture data as the printed ones, so a printed page
    // can be matched to them by its looks. A report that fails here stops the whole run, with the
    // tool's own error text.
    for (const QString& report : {QStringLiteral("Rp_il"), QStringLiteral("Rp_il_ilce")}) {
        const QString pdf = m_fixture->dir() + QLatin1Char('/') + report + QStringLiteral(".pdf");
        const Run r = runTool(QStringLiteral(VELORA_REPORT), {report, pdf}, m_fixture->dir());
        QVERIFY2(r.code == 0, qPrintable(r.err));
        m_reference[report] = pageImages(pdf);
    }
    // The data rows ask for pages up to 7 ("1,3,5-7", "--pages 7"), so a shorter report would make
    // them fail for the wrong reason.
    QVERIFY(m_reference[QStringLiteral("Rp_il_ilce")].size() >= 7);
}

void PrintQueueTest::cleanupTestCase()
{
    // cleanup() has normally emptied the panel and the data module already; resetting them again
    // does no harm. The queue goes last, after everything that may have used it.
    m_panel.reset();
    m_data.reset();
    m_fixture.reset();
    m_queue.reset();   // the queue goes, and the scheduler it started
}

// Qt Test calls this before every data row, not just once for each test function, so boxes and
// answers never carry over from one row to the next.
void PrintQueueTest::init()
{
    m_boxes.clear();
    m_answer = nullptr;
    watchBoxes([this](const Dialogs::Box& b) { m_boxes << b.caption + QLatin1Char('|') + b.text; });
    // m_answer is looked up when a dialog appears, not now, so a test may set or replace it any
    // time before its click.
    ReportUi::setDialogResponder([this](QDialog& d) { return m_answer ? m_answer(d) : int(QDialog::Rejected); });
    m_data = std::make_unique<DataModule>();
    m_data->open();
    m_images = std::make_unique<ImageList>();
    m_panel = std::make_unique<QFrame>();
    m_view = new PrintOptionsView(m_panel.get(), m_data.get(), m_images.get(), [] { return QStringList(7); });
}

void PrintQueueTest::cleanup()
{
    // The view holds a plain pointer to the data module, so the panel with the view goes first.
    m_panel.reset();
    m_data.reset();
    // Both hooks capture `this`, and refusedPageTexts installs a recorder that refers to its own
    // local variables, which are gone by now. They are removed so that nothing can call them
    // between tests.
    watchBoxes(nullptr);
    ReportUi::setDialogResponder(nullptr);
}

int PrintQueueTest::jobCount() const
{
    QString out;
    // lpstat prints one line per job. "-W all" includes completed jobs; without it a job that had
    // already been printed would be missed.
    m_queue->run(QStringLiteral("lpstat"),
                 {QStringLiteral("-W"), QStringLiteral("all"), QStringLiteral("-o"), m_queue->name()}, &out);
    return int(out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size());
}

// Only stores the answer, so it has to be called before the click that opens the dialog. `work` is
// captured by value because the parameter no longer exists when the dialog appears. A dialog that
// is not a print dialog is rejected.
void PrintQueueTest::answerPrintDialog(const std::function<void(QPrintDialog&)>& work)
{
    m_answer = [work](QDialog& d) {
        auto* pd = qobject_cast<QPrintDialog*>(&d);
        if (!pd)
            return int(QDialog::Rejected);
        pd->show();   // as exec() does: the dialog takes the printer's state and the page count
        work(*pd);
        // The button is clicked rather than accept() called, so that the dialog's own checks run.
        // If they refuse the input, the dialog stays open and result() is still Rejected, which
        // refusedPageTexts depends on.
        pd->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        return pd->result();
    };
}

void PrintQueueTest::rpIlPrintsAtOnce_data()
{
    QTest::addColumn<bool>("fromPreview");
    QTest::newRow("print options view") << false;
    QTest::newRow("preview's print button") << true;
}

void PrintQueueTest::rpIlPrintsAtOnce()
{
    QFETCH(bool, fromPreview);
    // With the box checked the report goes to the preview, whose print button must then be
    // triggered; unchecked, the same click prints directly.
    m_view->ChkYazdir->setChecked(fromPreview);
    m_answer = [](QDialog& d) {
        if (auto* p = qobject_cast<PreviewWindow*>(&d))
            p->PrintButton->trigger();
        return int(QDialog::Accepted);
    };
    QTest::mouseClick(m_view->BtnYazdir1, Qt::LeftButton);
    QCOMPARE(m_boxes, QStringList());
    const QStringList pdfs = m_queue->takeOutput();
    QVERIFY2(pdfs.size() == 1, qPrintable(m_queue->logs()));
    const QVector<QImage>& reference = m_reference[QStringLiteral("Rp_il")];
    QCOMPARE(pagesAndSize(pdfs[0]), QStringLiteral("%1 A4").arg(reference.size()));
    // The expected list is 1, 2, 3 and so on to the last page, so a missing, repeated or misplaced
    // page fails as well as a wrong one.
    QList<int> all;
    for (int p = 1; p <= reference.size(); ++p)
        all << p;
    QCOMPARE(pagesShown(pdfs[0], reference), all);
}

void PrintQueueTest::printDialogChoices_data()
{
    QTest::addColumn<QString>("pages");   // the "Pages" box; empty: the from-to boxes
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("copies");
    QTest::addColumn<bool>("collate");
    QTest::addColumn<bool>("reverse");
    QTest::addColumn<int>("pageSet");   // our tab: all, odd, even
    QTest::addColumn<QList<int>>("printed");
    QTest::newRow("1,3") << "1,3" << 0 << 0 << 1 << true << false << 0 << QList<int>{1, 3};
    QTest::newRow("1-3") << "1-3" << 0 << 0 << 1 << true << false << 0 << QList<int>{1, 2, 3};
    QTest::newRow("one page") << "4" << 0 << 0 << 1 << true << false << 0 << QList<int>{4};
    QTest::newRow("1,3,5-7") << "1, 3, 5-7" << 0 << 0 << 1 << true << false << 0 << QList<int>{1, 3, 5, 6, 7};
    // This row and the next differ only in collation: collated copies repeat the whole range (2,
    // 3, 2, 3), uncollated ones repeat each page (2, 2, 3, 3).
    QTest::newRow("2 copies collated") << "2-3" << 0 << 0 << 2 << true << false << 0 << QList<int>{2, 3, 2, 3};
    QTest::newRow("2 copies uncollated") << "2-3" << 0 << 0 << 2 << false << false << 0 << QList<int>{2, 2, 3, 3};
    // The range leaves 2, 3, 4 and 5, of which the even set keeps 2 and 4.
    QTest::newRow("from-to, even") << "" << 2 << 5 << 1 << true << false << 2 << QList<int>{2, 4};
    // The odd pages of 1-5 are 1, 3 and 5; reversing turns them into 5, 3, 1.
    QTest::newRow("odd, last first") << "1-5" << 0 << 0 << 1 << true << true << 1 << QList<int>{5, 3, 1};
    QTest::newRow("3 copies of one") << "6" << 0 << 0 << 3 << true << false << 0 << QList<int>{6, 6, 6};
}

void PrintQueueTest::printDialogChoices()
{
    QFETCH(QString, pages);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, copies);
    QFETCH(bool, collate);
    QFETCH(bool, reverse);
    QFETCH(int, pageSet);
    QFETCH(QList<int>, printed);
    const int pageCount = int(m_reference[QStringLiteral("Rp_il_ilce")].size());
    // Read inside the dialog but compared after the click, because a failing QCOMPARE in the
    // callback would leave only the callback and let the test go on.
    int offered = 0;
    answerPrintDialog([&](QPrintDialog& d) {
        offered = d.findChild<QSpinBox*>(QStringLiteral("to"))->maximum();
        // The radio button decides which of the two inputs the dialog uses, so each branch selects
        // its own before filling in the values.
        if (pages.isEmpty()) {
            d.findChild<QRadioButton*>(QStringLiteral("printRange"))->setChecked(true);
            d.findChild<QSpinBox*>(QStringLiteral("from"))->setValue(from);
            d.findChild<QSpinBox*>(QStringLiteral("to"))->setValue(to);
        } else {
            d.findChild<QRadioButton*>(QStringLiteral("pagesRadioButton"))->setChecked(true);
            QLineEdit* edit = d.findChild<QLineEdit*>(QStringLiteral("pagesLineEdit"));
            edit->clear();
            QTest::keyClicks(edit, pages);
        }
        d.findChild<QSpinBox*>(QStringLiteral("copies"))->setValue(copies);
        d.findChild<QCheckBox*>(QStringLiteral("collate"))->setChecked(collate);
        d.findChild<QCheckBox*>(QStringLiteral("reverse"))->setChecked(reverse);
        d.findChild<QComboBox*>(QStringLiteral("PageSet"))->setCurrentIndex(pageSet);
    });
    m_view->ChkYazdir->setChecked(false);
    QTest::mouseClick(m_view->BtnYazdir2, Qt::LeftButton);
    QCOMPARE(m_boxes, QStringList());
    QCOMPARE(offered, pageCount);
    const QStringList pdfs = m_queue->takeOutput();
    QVERIFY2(pdfs.size() == 1, qPrintable(m_queue->logs()));
    // Copies appear in the output as pages of their own: "2-3" in two copies must give "4 A4".
    QCOMPARE(pagesAndSize(pdfs[0]), QStringLiteral("%1 A4").arg(printed.size()));
    QCOMPARE(pagesShown(pdfs[0], m_reference[QStringLiteral("Rp_il_ilce")]), printed);
}

void PrintQueueTest::refusedPageTexts_data()
{
    QTest::addColumn<QString>("pages");
    QTest::addColumn<QString>("refusal");   // %1: the report's page count, %2: the page after its last
    // Each row fills this %1 at once with the typed text, so those refusals reach the test without
    // a placeholder and skip the page count substitution there.
    const QString syntax = QStringLiteral("%1 does not follow the correct syntax.");
    QTest::newRow("page 0") << "0"
                            << "Sayfa 0 yok: sayfalar 1'den başlar.";
    QTest::newRow("range from 0") << "0-2"
                                  << "Sayfa 0 yok: sayfalar 1'den başlar.";
    QTest::newRow("not a number") << "iki" << syntax.arg("iki");
    QTest::newRow("a letter") << "a" << syntax.arg("a");
    QTest::newRow("backwards") << "5-3" << syntax.arg("5-3");
    QTest::newRow("empty item") << "1,,2" << syntax.arg("1,,2");
    QTest::newRow("open range") << "2-" << syntax.arg("2-");
    QTest::newRow("past the last page") << "2,99"
                                        << "Sayfa 99 yok: rapor %1 sayfa.";
    QTest::newRow("range past the last page") << "99-120"
                                              << "Sayfa 99 yok: rapor %1 sayfa.";
    // A range that begins inside the report is refused at the first page that does not exist: with
    // 7 pages, "1,2-99" names page 8. The row above begins past the end and so names its own first
    // page, 99.
    QTest::newRow("range over the last page") << "1,2-99"
                                              << "Sayfa %2 yok: rapor %1 sayfa.";
    QTest::newRow("empty") << "" << syntax.arg("");
}

void PrintQueueTest::refusedPageTexts()
{
    QFETCH(QString, pages);
    QFETCH(QString, refusal);
    const int jobsBefore = jobCount();
    bool stayedOpen = false;
    QStringList buttons;
    // Takes the place of the recorder set in init(), in order to note the buttons too.
    watchBoxes([&](const Dialogs::Box& b) {
        m_boxes << b.caption + QLatin1Char('|') + b.text;
        buttons << b.buttons;
    });
    answerPrintDialog([&](QPrintDialog& d) {
        QTest::mouseClick(d.findChild<QRadioButton*>(QStringLiteral("pagesRadioButton")), Qt::LeftButton);
        QLineEdit* edit = d.findChild<QLineEdit*>(QStringLiteral("pagesLineEdit"));
        edit->clear();
        QTest::keyClicks(edit, pages);
    });
    // The answer is copied out before m_answer is replaced; a wrapper that called m_answer itself
    // would recurse without end.
    auto work = m_answer;
    m_answer = [&](QDialog& d) {
        const int result = work(d);
        // Starts out false and is set only when a dialog is answered, so the check below also
        // fails if no dialog appeared at all.
        stayedOpen = result != QDialog::Accepted;
        return result;
    };
    m_view->ChkYazdir->setChecked(false);
    QTest::mouseClick(m_view->BtnYazdir2, Qt::LeftButton);
    QVERIFY(stayedOpen);
    QCOMPARE(m_boxes.size(), 1);
    const int pageCount = int(m_reference[QStringLiteral("Rp_il_ilce")].size());
    QString expected = QStringLiteral("Invalid Pages Definition|") + refusal;
    // Each arg() call fills the lowest placeholder left: with 7 pages, first %1 becomes 7, then %2
    // becomes 8. Where there is no %2 the second call leaves the text as it is.
    if (refusal.contains(QLatin1String("%1")))
        expected = expected.arg(pageCount).arg(pageCount + 1);
    QVERIFY2(m_boxes[0].startsWith(expected), qPrintable(m_boxes[0]));
    // The box belongs to Qt's print dialog, which speaks Turkish.
    QCOMPARE(buttons, QStringList{QStringLiteral("Tamam")});
    // Sending a job is part of the print call: none was sent.
    QCOMPARE(jobCount(), jobsBefore);
}

void PrintQueueTest::refusingQueueShowsItsText()
{
    QVERIFY(m_queue->run(QStringLiteral("cupsreject"), {m_queue->name()}));
    m_view->ChkYazdir->setChecked(false);
    QTest::mouseClick(m_view->BtnYazdir1, Qt::LeftButton);
    // The queue accepts jobs again before the result is compared; a failed comparison returns at
    // once and would otherwise leave the queue refusing for later tests.
    QVERIFY(m_queue->run(QStringLiteral("cupsaccept"), {m_queue->name()}));
    // A single arg() fills both places of %1 with the queue's name.
    QCOMPARE(m_boxes,
             QStringList{QStringLiteral("Hata|%1: Destination \"%1\" is not accepting jobs.").arg(m_queue->name())});
}

void PrintQueueTest::veloraReportPrints_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QList<int>>("printed");
    // An empty list stands for every page of the report; the test fills it in from the reference.
    QTest::newRow("default printer, all pages") << QStringList{"Rp_il_ilce", "--print"} << QList<int>{};
    // QUEUE is replaced by the real queue name in the test. Copies are expected collated: 2, 4, 5
    // and then 2, 4, 5 again.
    QTest::newRow("named printer, pages, copies")
        << QStringList{"Rp_il_ilce", "--print", "--printer", "QUEUE", "--pages", "2,4-5", "--copies", "2"}
        << QList<int>{2, 4, 5, 2, 4, 5};
    QTest::newRow("one page") << QStringList{"Rp_il_ilce", "--pages", "7", "--print"} << QList<int>{7};
}

void PrintQueueTest::veloraReportPrints()
{
    QFETCH(QStringList, args);
    QFETCH(QList<int>, printed);
    args.replaceInStrings(QStringLiteral("QUEUE"), m_queue->name());
    const Run r = runTool(QStringLiteral(VELORA_REPORT), args, m_fixture->dir());
    QVERIFY2(r.code == 0, qPrintable(r.err));
    // The whole output is compared, so the row without --printer also proves that the default
    // printer is this test's queue.
    QCOMPARE(r.out, QStringLiteral("%1: sent to %2\n").arg(args[0], m_queue->name()));
    const QVector<QImage>& reference = m_reference[args[0]];
    if (printed.isEmpty())
        for (int p = 1; p <= reference.size(); ++p)
            printed << p;
    const QStringList pdfs = m_queue->takeOutput();
    QVERIFY2(pdfs.size() == 1, qPrintable(m_queue->logs()));
    QCOMPARE(pagesAndSize(pdfs[0]), QStringLiteral("%1 A4").arg(printed.size()));
    QCOMPARE(pagesShown(pdfs[0], reference), printed);
}

// The rows expect exit code 2 for a command line that is refused and 1 when the printer or the
// print system is at fault. `message` needs to be only a part of the error output.
void PrintQueueTest::veloraReportFailures_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("cupsServer");   // empty: this test's
    QTest::addColumn<bool>("refusing");        // the queue refuses jobs
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("print options without --print")
        << QStringList{"Rp_il", "out.pdf", "--pages", "1"} << "" << false << 2 << "usage:";
    QTest::newRow("--print with a file") << QStringList{"Rp_il", "out.pdf", "--print"} << "" << false << 2 << "usage:";
    QTest::newRow("--pages without a list") << QStringList{"Rp_il", "--print", "--pages"} << "" << false << 2 << "usage:";
    QTest::newRow("bad page list") << QStringList{"Rp_il", "--print", "--pages", "1-x"} << "" << false << 2
                                   << "--pages takes";
    // Rp_il has a single page with this data, hence "from 1 to 1". Page 1 in the list is fine, so
    // the message names 99.
    QTest::newRow("page past the last")
        << QStringList{"Rp_il", "--print", "--pages", "1,99"} << "" << false << 2
        << "--pages takes page numbers and ranges from 1 to 1 such as 1,3,5-12, not '1,99': "
           "there is no page 99\n";
    QTest::newRow("page 0") << QStringList{"Rp_il", "--print", "--pages", "0-1"} << "" << false << 2
                            << "--pages takes page numbers and ranges from 1 to 1 such as 1,3,5-12, not '0-1': "
                               "there is no page 0\n";
    QTest::newRow("no copies") << QStringList{"Rp_il", "--print", "--copies", "0"} << "" << false << 2
                               << "--copies takes";
    QTest::newRow("unknown printer") << QStringList{"Rp_il", "--print", "--printer", "yok"} << "" << false << 1
                                     << "no printer named 'yok'";
    QTest::newRow("queue refuses") << QStringList{"Rp_il", "--print"} << "" << true << 1 << "is not accepting jobs.";
    QTest::newRow("no printer at all") << QStringList{"Rp_il", "--print"} << "/nonexistent/cups.sock" << false << 1
                                       << "velora-report: Sistemde yüklü yazıcı yok";
}

void PrintQueueTest::veloraReportFailures()
{
    QFETCH(QStringList, args);
    QFETCH(QString, cupsServer);
    QFETCH(bool, refusing);
    QFETCH(int, code);
    QFETCH(QString, message);
    const int jobsBefore = jobCount();
    if (refusing)
        QVERIFY(m_queue->run(QStringLiteral("cupsreject"), {m_queue->name()}));
    // Left empty unless the row names a server, so the tool otherwise inherits the print settings
    // of this process.
    QMap<QString, QString> env;
    if (!cupsServer.isEmpty())
        env[QStringLiteral("CUPS_SERVER")] = cupsServer;
    const Run r = runTool(QStringLiteral(VELORA_REPORT), args, m_fixture->dir(), env);
    // Undone before any check of the tool's result, since a failing check returns from the test.
    if (refusing)
        QVERIFY(m_queue->run(QStringLiteral("cupsaccept"), {m_queue->name()}));
    QCOMPARE(r.code, code);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    // A failed run must leave standard output empty, so no "sent to" line may appear, and the job
    // count below must not have moved.
    QCOMPARE(r.out, QString());
    QCOMPARE(jobCount(), jobsBefore);
}

// Supplies main() with the application object that the widgets need. The test class is declared in
// this .cpp, so moc's output is included after it.
QTEST_MAIN(PrintQueueTest)
#include "tst_print_queue.moc"
