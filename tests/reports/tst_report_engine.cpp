// The report engine on its own: expressions, the data pipes, laying bands onto pages, and
// choosing the pages of a print job.
#include "AppError.h"
#include "BoxRecorder.h"
#include "DataModule.h"
#include "DataPipe.h"
#include "Expression.h"
#include "Field.h"
#include "Fixture.h"
#include "PrintJob.h"
#include "RecordSet.h"
#include "Report.h"
#include "ReportSupport.h"
#include "Reports.h"

#include <QPageRanges>
#include <QPrinter>
#include <QtTest>

using namespace ReportSupport;

namespace {

// A test design over the provinces: a 100-unit title, 100-unit rows whose first and last
// objects both carry the row number, a 50-unit footer and a page footer with page numbers.
std::unique_ptr<ReportTemplate> tallRows(DataPipe* pipe)
{
    // Object rectangles are relative to their band. The row object that starts at 90 and is 10
    // high therefore ends on the band's last unit, so a row cut by a page break would leave its
    // two number texts on different pages.
    auto t = std::make_unique<ReportTemplate>(QStringLiteral("Tall"));
    // The design keeps this bare pointer, here and in the master band, so the pipe must outlive
    // the Report that takes the design. Declaring the pipe before the report in a test gives that
    // order.
    t->pipes = {pipe};
    const FontSpec font;
    t->reportTitle = std::make_unique<Band>(Band::Kind::ReportTitle, QStringLiteral("Title"), 100);
    t->reportTitle->add(ReportObject::text(QStringLiteral("TitleText"), {0, 0, 200, 20}, QStringLiteral("Başlık"), font));
    auto master = std::make_unique<Band>(Band::Kind::MasterData, QStringLiteral("Rows"), 100);
    master->pipe = pipe;
    master->add(ReportObject::text(QStringLiteral("RowTop"), {0, 0, 100, 10}, QStringLiteral("[Line#]"), font))
        .add(ReportObject::text(QStringLiteral("RowBottom"), {0, 90, 100, 10}, QStringLiteral("[Line#]"), font))
        .add(ReportObject::text(QStringLiteral("RowName"), {100, 0, 200, 20},
                                QStringLiteral("[%1.\"il_adi\"]").arg(pipe->name()), font));
    master->footer = std::make_unique<Band>(Band::Kind::Footer, QStringLiteral("End"), 50);
    // In the footer [Line#] still holds the number of the last row, so it prints the row count:
    // "Toplam: 20" after 20 rows.
    master->footer->add(
        ReportObject::text(QStringLiteral("Count"), {0, 0, 100, 20}, QStringLiteral("Toplam: [Line#]"), font));
    t->dataBands.push_back(std::move(master));
    t->pageFooter = std::make_unique<Band>(Band::Kind::PageFooter, QStringLiteral("Foot"), 40);
    // These two tokens stay in the text while pages are laid, because the total is known only at
    // the end. On page 2 of 3 the finished text is "2 / 3".
    t->pageFooter->add(
        ReportObject::text(QStringLiteral("PageNo"), {0, 10, 200, 20}, QStringLiteral("[Page] / [TotalPages#]"), font));
    return t;
}

// Turns a table cell such as "8,9,3" into {8, 9, 3}. Empty parts are skipped, so an empty string
// gives an empty vector, and a part that isn't a number would become 0.
QVector<int> numbers(const QString& list)
{
    QVector<int> out;
    for (const QString& s : list.split(QLatin1Char(','), Qt::SkipEmptyParts))
        out << s.toInt();
    return out;
}

}   // namespace

// Qt Test finds the private slots by name: a slot ending in _data fills the table for the slot
// without that ending, which then runs once per row. init() isn't a test itself; it runs before
// each test and each table row.
class ReportEngineTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void expressions_data();
    void expressions();
    void provincePipeWithholdsNufusGenel();
    void districtPipeOffersEveryField();
    void pagination_data();
    void pagination();
    void emptyTableStillGivesTitleAndPageFooter();
    void failureKeepsPagesLaidSoFar();
    void findObjectIgnoresCase();
    void printJobPages_data();
    void printJobPages();
};

void ReportEngineTest::init()
{
    // The expected texts depend on this locale, for example the dots in "2.237.940".
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    // QFAIL inside the lambda marks the test as failed but returns only from the lambda, so the
    // test body runs on. A test that expects a box has to install its own handler after this one.
    watchBoxes([](const Dialogs::Box& b) { QFAIL(qPrintable(QStringLiteral("unexpected box: ") + b.text)); });
}

void ReportEngineTest::expressions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "Toplam İl Sayısı:"
                           << "Toplam İl Sayısı:";
    QTest::newRow("field") << "[frxDBDataset1.\"il_adi\"]"
                           << "Adana";
    QTest::newRow("formatted field") << "[frxDBDataset1.\"rakim\"]"
                                     << "23 M";
    QTest::newRow("grouped field") << "[frxDBDataset1.\"toplam_nufus\"]"
                                   << "2.237.940";
    QTest::newRow("text around") << "<[frxDBDataset1.\"plaka\"]>"
                                 << "<1>";
    QTest::newRow("line") << "[Line#]"
                          << "7";
    // Page tokens must pass through expand() unchanged, since fillPageNumbers() replaces them
    // later.
    QTest::newRow("pages wait") << "[Page]/[TotalPages#]"
                                << "[Page]/[TotalPages#]";
    // Covers both a bracketed name that means nothing and a bracket that is never closed: the text
    // comes back as it was, with no error.
    QTest::newRow("unknown kept") << "[Nothing] [x"
                                  << "[Nothing] [x";
    // A pipe the design doesn't have leaves the text alone. A known pipe with an unknown field is
    // an error instead, as failureKeepsPagesLaidSoFar() shows.
    QTest::newRow("unknown pipe kept") << "[frxDBDataset9.\"il_adi\"]"
                                       << "[frxDBDataset9.\"il_adi\"]";
}

void ReportEngineTest::expressions()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    Fixture f(QStringLiteral("plaka,il_adi,bolge,rakim,toplam_nufus\n1,Adana,Akdeniz,23,2237940\n"));
    DataModule data;
    data.open();
    Reports reports(&data);
    // The date and the row number come from the context, so the results depend neither on today's
    // date nor on the position of a record set.
    ExpressionContext c{&reports.Rp_il.design(), QStringLiteral("01.02.2024"), 7};
    QCOMPARE(Expression::expand(text, c), expected);
    QCOMPARE(Expression::expand(QStringLiteral("[Date]"), c), QStringLiteral("01.02.2024"));
    QCOMPARE(Expression::fillPageNumbers(QStringLiteral("[Page]/[TotalPages#]"), 2, 5), QStringLiteral("2/5"));
}

void ReportEngineTest::provincePipeWithholdsNufusGenel()
{
    Fixture f(QStringLiteral("plaka,il_adi,nufus_genel\n1,Adana,5000\n"));
    DataModule data;
    data.open();
    Reports reports(&data);
    // The pipe lists names such as bolge that the three-column CSV doesn't have, so the list
    // doesn't come from the CSV header.
    QCOMPARE(reports.frxDBDataset1.fieldNames(),
             (QStringList{"plaka", "il_adi", "bolge", "nufus_merkez", "toplam_nufus", "aciklama", "rakim", "tel_kod"}));
    QCOMPARE(reports.frxDBDataset1.displayText(QStringLiteral("il_adi")), QStringLiteral("Adana"));
    // The CSV does give nufus_genel a value, 5000, so the exception comes from the pipe
    // withholding the field and not from absent data.
    QVERIFY_THROWS_EXCEPTION(AppError, reports.frxDBDataset1.displayText(QStringLiteral("nufus_genel")));
}

void ReportEngineTest::districtPipeOffersEveryField()
{
    Fixture f(QStringLiteral("plaka,il_adi\n1,Adana\n"), QStringLiteral("plaka,ilce_adi,ile_uzaklik\n1,Ceyhan,43\n"));
    DataModule data;
    data.open();
    Reports reports(&data);
    QStringList names;
    for (const Field* field : data.Q_ilce->fields())
        names << field->fieldName();
    // The expected names are read from the record set itself, so a field added there must appear
    // in the pipe too, and in the same order.
    QCOMPARE(reports.frxDBDataset2.fieldNames(), names);
    QCOMPARE(reports.frxDBDataset2.displayText(QStringLiteral("ile_uzaklik")), QStringLiteral("43 KM"));
}

void ReportEngineTest::pagination_data()
{
    // Space for bands: 1122.52 - 2 x 75.59 margins - 40 page footer = 931.34 units;
    // page 1 loses 100 to the title: 8 rows there, 9 on each later page.
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("rowsPerPage");
    // Counted from 1. It can be one more than the number of entries in rowsPerPage, when the
    // footer gets a page without rows.
    QTest::addColumn<int>("footerPage");
    QTest::newRow("one") << 1 << "1" << 1;
    // Seven rows leave 931.34 - 100 - 700 = 131.34 units, enough for the 50-unit footer.
    QTest::newRow("footer just fits") << 7 << "7" << 1;
    // Eight rows leave 31.34 units, too few for the footer, which moves to page 2 alone.
    QTest::newRow("footer alone on page 2") << 8 << "8" << 2;
    QTest::newRow("row moves on") << 9 << "8,1" << 2;
    QTest::newRow("three pages") << 20 << "8,9,3" << 3;
    // Nine rows on page 2 use 900 of 931.34 units; the 31.34 left can't take the footer, so a
    // third page holds it.
    QTest::newRow("rows exactly fill page 2") << 17 << "8,9" << 3;
}

void ReportEngineTest::pagination()
{
    QFETCH(int, rows);
    QFETCH(QString, rowsPerPage);
    QFETCH(int, footerPage);
    QString il, ilce;
    makeCsv(
        rows, [](int) { return 0; }, &il, &ilce);
    Fixture f(il);
    DataModule data;
    data.open();
    // Must be declared before the report, whose design points to it: locals are destroyed in
    // reverse order.
    DataPipe pipe(QStringLiteral("P"), data.Q_il);
    Report report(tallRows(&pipe));
    QVERIFY(report.prepareReport());
    const PreparedPages& pages = report.pages();

    const QVector<int> expected = numbers(rowsPerPage);
    // With 8 rows the list has one entry but the footer is on page 2, so the larger number, 2, is
    // the page count.
    const int pageCount = std::max(int(expected.size()), footerPage);
    // QCOMPARE leaves the test on a mismatch, so the indexing below never goes past the last page.
    QCOMPARE(int(pages.size()), pageCount);
    const double top = ReportUnits::fromMm(20);
    // Measured from the top of the sheet: 1122.52 - 75.59 - 40 = 1006.93. PageNo sits 10 units
    // lower, at its own offset in the band.
    const double footerTop = pages[0].size.height() - top - 40;
    for (int p = 0; p < pageCount; ++p) {
        const PreparedPage& page = pages[size_t(p)];
        QCOMPARE(page.count(QStringLiteral("TitleText")), p == 0 ? 1 : 0);
        // A page past the end of the list holds only the footer, so no rows are expected there.
        QCOMPARE(page.count(QStringLiteral("RowTop")), p < expected.size() ? expected[p] : 0);
        // Page footer on every page, at its foot, with the true page count from page 1 on.
        QCOMPARE(texts(page, QStringLiteral("PageNo")), QStringList(QStringLiteral("%1 / %2").arg(p + 1).arg(pageCount)));
        QCOMPARE(page.find(QStringLiteral("PageNo"))->rect.top(), footerTop + 10);
        for (const DrawnItem& d : page.items)
            if (d.objectName != QLatin1String("PageNo"))
                QVERIFY2(d.rect.bottom() <= footerTop + 1e-6, qPrintable(d.objectName));
        // Each row's first and last objects are on the same page: a band never splits.
        QCOMPARE(texts(page, QStringLiteral("RowTop")), texts(page, QStringLiteral("RowBottom")));
    }
    // A row that did not fit starts the next page at the top margin.
    if (expected.size() > 1)
        QCOMPARE(pages[1].find(QStringLiteral("RowTop"))->rect.top(), top);
    QCOMPARE(texts(pages[size_t(footerPage - 1)], QStringLiteral("Count")),
             QStringList(QStringLiteral("Toplam: %1").arg(rows)));
    QCOMPARE(texts(pages, QStringLiteral("RowName")).size(), rows);
    // makeCsv() numbers the provinces from 1, so with 20 rows the last name is "Il20".
    QCOMPARE(texts(pages, QStringLiteral("RowName")).last(), QStringLiteral("Il%1").arg(rows));
}

void ReportEngineTest::emptyTableStillGivesTitleAndPageFooter()
{
    Fixture f;
    DataModule data;
    data.open();
    DataPipe pipe(QStringLiteral("P"), data.Q_il);
    Report report(tallRows(&pipe));
    QVERIFY(report.prepareReport());
    QCOMPARE(int(report.pages().size()), 1);
    const PreparedPage& page = report.pages()[0];
    QCOMPARE(page.count(QStringLiteral("TitleText")), 1);
    QCOMPARE(page.count(QStringLiteral("RowTop")), 0);
    // The master band's footer belongs to its rows: with no rows there is no "Toplam: 0" either.
    QCOMPARE(page.count(QStringLiteral("Count")), 0);
    QCOMPARE(texts(page, QStringLiteral("PageNo")), QStringList(QStringLiteral("1 / 1")));
}

void ReportEngineTest::failureKeepsPagesLaidSoFar()
{
    Fixture f(QStringLiteral("plaka,il_adi\n1,Adana\n"));
    DataModule data;
    data.open();
    DataPipe pipe(QStringLiteral("P"), data.Q_il);
    auto design = tallRows(&pipe);
    // The bad object has to be added before the design is moved into the report. It names a known
    // pipe, P, but a field that P doesn't have.
    design->dataBands.front()->add(
        ReportObject::text(QStringLiteral("Bad"), {0, 0, 10, 10}, QStringLiteral("[P.\"yok\"]"), {}));
    Report report(std::move(design));
    QStringList shown;
    // Takes the place of the handler from init(), which would fail the test at the first box.
    watchBoxes([&](const Dialogs::Box& b) { shown << b.caption + QLatin1Char('|') + b.text; });
    QVERIFY(!report.prepareReport());
    // Comparing the whole list also proves that exactly one box was shown.
    QCOMPARE(shown, QStringList(QStringLiteral("Hata|Aşağıdaki hata(lar) oluştu:\nP: 'yok' alanı bulunamadı")));
    QCOMPARE(int(report.pages().size()), 1);
    QCOMPARE(report.pages()[0].count(QStringLiteral("TitleText")), 1);
    // The page footer is still laid and its numbers filled in after the failure, so the partial
    // page is complete.
    QCOMPARE(texts(report.pages()[0], QStringLiteral("PageNo")), QStringList(QStringLiteral("1 / 1")));
}

void ReportEngineTest::findObjectIgnoresCase()
{
    Fixture f;
    DataModule data;
    // The data module is never opened here: the report designs exist without any data.
    Reports reports(&data);
    for (const char* name : {"mad", "MAD", "MNufusToplam", "mnufustoplam", "Memo26"})
        QVERIFY2(reports.Rp_ilce.findObject(QString::fromLatin1(name)), name);
    QVERIFY(!reports.Rp_ilce.findObject(QStringLiteral("Memo99")));
    ReportObject* o = reports.Rp_ilce.findObject(QStringLiteral("mad"));
    QCOMPARE(o->name(), QStringLiteral("MAd"));
    // findObject() gives the object inside the design, not a copy, so a text set through one
    // lookup is seen by the next, whatever case the name is written in.
    o->setText(QStringLiteral("Bursa"));
    QCOMPARE(reports.Rp_ilce.findObject(QStringLiteral("MAd"))->text(), QStringLiteral("Bursa"));
}

void ReportEngineTest::printJobPages_data()
{
    QTest::addColumn<int>("pageCount");
    QTest::addColumn<QString>("ranges");   // empty: all pages; "current": the current page (2)
    QTest::addColumn<int>("set");
    QTest::addColumn<bool>("reverse");
    QTest::addColumn<int>("copies");
    QTest::addColumn<bool>("collate");
    QTest::addColumn<QString>("expected");
    // The table column is an int, so the enum values are converted here and converted back in
    // printJobPages().
    const int all = int(PrintJob::PageSet::All), odd = int(PrintJob::PageSet::Odd), even = int(PrintJob::PageSet::Even);
    QTest::newRow("all") << 5 << "" << all << false << 1 << true << "1,2,3,4,5";
    QTest::newRow("ranges") << 12 << "1,3,5-7" << all << false << 1 << true << "1,3,5,6,7";
    // A range is clipped to the pages that exist: 2-9 of 3 pages gives 2 and 3.
    QTest::newRow("range past the end") << 3 << "2-9" << all << false << 1 << true << "2,3";
    QTest::newRow("current page") << 5 << "current" << all << false << 1 << true << "2";
    QTest::newRow("odd") << 5 << "" << odd << false << 1 << true << "1,3,5";
    QTest::newRow("even") << 5 << "" << even << false << 1 << true << "2,4";
    QTest::newRow("reverse") << 4 << "" << all << true << 1 << true << "4,3,2,1";
    // The set is applied to the pages of the range and the order turned afterwards: 1-6 leaves 2,
    // 4, 6, printed as 6, 4, 2.
    QTest::newRow("even of range, reversed") << 9 << "1-6" << even << true << 1 << true << "6,4,2";
    // Collated copies repeat the whole sequence; without collating, as in the next row, each page
    // is repeated in place.
    QTest::newRow("copies collated") << 3 << "" << all << false << 2 << true << "1,2,3,1,2,3";
    QTest::newRow("copies not collated") << 3 << "" << all << false << 2 << false << "1,1,2,2,3,3";
}

void ReportEngineTest::printJobPages()
{
    QFETCH(int, pageCount);
    QFETCH(QString, ranges);
    QFETCH(int, set);
    QFETCH(bool, reverse);
    QFETCH(int, copies);
    QFETCH(bool, collate);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFileName(dir.filePath(QStringLiteral("out.pdf")));   // a file makes no copies itself
    // "current" is a word of this table and not a page range, so it has to be caught before
    // fromString(). An empty cell sets nothing and leaves the printer's default, all pages.
    if (ranges == QLatin1String("current")) {
        printer.setPrintRange(QPrinter::CurrentPage);
    } else if (!ranges.isEmpty()) {
        printer.setPrintRange(QPrinter::PageRange);
        printer.setPageRanges(QPageRanges::fromString(ranges));
    }
    printer.setPageOrder(reverse ? QPrinter::LastPageFirst : QPrinter::FirstPageFirst);
    printer.setCopyCount(copies);
    printer.setCollateCopies(collate);
    // The job is worked out from the printer's settings alone; nothing is printed. The 2 is the
    // current page, which only the "current" row makes use of.
    const PrintJob job = PrintJob::fromPrinter(printer, pageCount, 2, PrintJob::PageSet(set), QStringLiteral("Rp"));
    QCOMPARE(job.pages, numbers(expected));
    QCOMPARE(job.outputFile, dir.filePath(QStringLiteral("out.pdf")));
}

// QTEST_MAIN creates the application object that QPrinter needs before any slot runs. The moc file
// is included below it because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(ReportEngineTest)
#include "tst_report_engine.moc"
