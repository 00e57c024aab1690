// The three reports over real record sets: what each prints, in which order and on which
// page, and where the record sets stand afterwards.
#include "BoxRecorder.h"
#include "DataModule.h"
#include "DataSource.h"
#include "Field.h"
#include "Fixture.h"
#include "PagePainter.h"
#include "RecordSet.h"
#include "ReportSupport.h"
#include "Reports.h"

#include <QDate>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QtTest>

using namespace ReportSupport;

namespace {

// What the province objects of Rp_ilce show until copyProvinceValues() has filled them.
const QString dots = QStringLiteral("..........");

// The texts of the named objects in the order they were laid out, on one page or over all.
QStringList sequence(const PreparedPage& page, const QStringList& names)
{
    // Each entry carries its object's name, as in "Memo10=Adana", so a right text in the wrong
    // object still fails a comparison.
    QStringList out;
    for (const DrawnItem& d : page.items)
        if (names.contains(d.objectName))
            out << d.objectName + QLatin1Char('=') + d.text;
    return out;
}

QStringList sequence(const PreparedPages& pages, const QStringList& names)
{
    // Pages are joined without a mark between them, so a comparison over all pages checks the
    // order but not where a page ends.
    QStringList out;
    for (const PreparedPage& p : pages)
        out << sequence(p, names);
    return out;
}

// Skips lines and shapes, and gives null when the page has no text. The pointer leads into
// page.items, so it is valid only as long as that page is.
const DrawnItem* firstText(const PreparedPage& page)
{
    for (const DrawnItem& d : page.items)
        if (d.kind == ReportObject::Kind::Text)
            return &d;
    return nullptr;
}

// The members are built in the order they are declared, and each needs the one before: the fixture
// supplies the tables, the data module opens them, and the reports hold a pointer to the data
// module. Destruction runs the other way, so reordering these lines would break both ends.
struct Setup {
    explicit Setup(const QString& il, const QString& ilce = QString()) : fixture(il, ilce) { data.open(); }
    Fixture fixture;
    DataModule data;
    Reports reports{&data};
};

}   // namespace

class ReportTemplatesTest : public QObject {
    Q_OBJECT
private slots:
    void init();

    void provincesListEveryRowWithCount();
    void provincesWithoutRows();
    void provincesOverSeveralPages();
    void longRegionIsCutAtItsBox_data();
    void longRegionIsCutAtItsBox();

    void districtsLeaveOutProvincesWithout();
    void districtsWithNoDistrictAtAll();
    void runTellsTheControlsOnce();
    void districtsCrossingAPageBreak();
    void districtsPageFooterCountsAllPages();
    void districtsLeaveRecordSetsOnLastRows();
    void twoRunsGiveOneReportEach();

    void selectedProvinceBeforeFirstRun();
    void selectedProvinceValuesAndDistricts();
    void selectedProvinceWithoutDistricts();
    void selectedProvinceWithNoProvinces();
    void selectedProvinceOverTwoPages();
};

void ReportTemplatesTest::init()
{
    // Sets the number and date format the expected texts rely on, such as "1.765.981" and the
    // short date in Memo16.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    // No test here expects a message box, so each one that appears counts as a failure. The return
    // inside QFAIL leaves only the lambda; the test itself goes on.
    watchBoxes([](const Dialogs::Box& b) { QFAIL(qPrintable(QStringLiteral("unexpected box: ") + b.text)); });
}

void ReportTemplatesTest::provincesListEveryRowWithCount()
{
    // The gaps in the Ankara and Bursa rows are there to show that a missing population prints as
    // empty text and not as 0. Only Bursa, the last province, has districts, which makes the
    // position of Q_ilce after the run easy to tell.
    Setup s(QStringLiteral("plaka,il_adi,bolge,nufus_merkez,toplam_nufus,rakim,tel_kod\n"
                           "1,Adana,Akdeniz,1765981,2237940,23,322\n"
                           "6,Ankara,İç Anadolu,,5747325,938,312\n"
                           "16,Bursa,Marmara,,,100,224\n"),
            QStringLiteral("plaka,ilce_adi\n16,Osmangazi\n16,Nilüfer\n"));
    QVERIFY(s.reports.Rp_il.prepareReport());
    const PreparedPages& pages = s.reports.Rp_il.pages();
    QCOMPARE(int(pages.size()), 1);
    QCOMPARE(texts(pages, "Memo16"), QStringList(QLocale().toString(QDate::currentDate(), QLocale::ShortFormat)));
    QCOMPARE(texts(pages, "Memo15"), QStringList("T Ü M   İ L L E R"));
    QCOMPARE(texts(pages, "Memo8"), (QStringList{"1", "6", "16"}));
    QCOMPARE(texts(pages, "Memo7"), (QStringList{"Adana", "Ankara", "Bursa"}));
    QCOMPARE(texts(pages, "Memo9"), (QStringList{"322", "312", "224"}));
    QCOMPARE(texts(pages, "Memo10"), (QStringList{"Akdeniz", "İç Anadolu", "Marmara"}));
    // Formatted exactly as the province view shows them.
    QCOMPARE(texts(pages, "Memo14"), (QStringList{"23 M", "938 M", "100 M"}));
    QCOMPARE(texts(pages, "Memo11"), (QStringList{"1.765.981", "", ""}));
    QCOMPARE(texts(pages, "Memo12"), (QStringList{"2.237.940", "5.747.325", ""}));
    QCOMPARE(texts(pages, "Memo17"), QStringList("Toplam İl Sayısı:"));
    QCOMPARE(texts(pages, "Memo18"), QStringList("3"));
    // The footer follows the last row.
    QVERIFY(pages[0].find("Line1")->rect.top() > pages[0].items.back().rect.top() - 20);
    // Q_il stands on the last province, and its districts follow it.
    QCOMPARE(s.data.Q_il->recNo(), 3);
    QCOMPARE(s.data.Q_ilil_adi->displayText(), QStringLiteral("Bursa"));
    QCOMPARE(s.data.Q_ilce->recordCount(), 2);
}

void ReportTemplatesTest::provincesWithoutRows()
{
    // Braces are needed: with round brackets this line would declare a function named s instead of
    // a variable.
    Setup s{QString()};
    QVERIFY(s.reports.Rp_il.prepareReport());
    const PreparedPages& pages = s.reports.Rp_il.pages();
    QCOMPARE(int(pages.size()), 1);
    // The title and the column headings don't depend on rows, so each of these objects is printed
    // once.
    for (const char* name :
         {"Memo16", "Memo15", "Shape1", "Memo2", "Memo1", "Memo3", "Memo4", "Memo13", "Memo5", "Memo6"})
        QVERIFY2(pages[0].count(QString::fromLatin1(name)) == 1, name);
    // Objects of the row and of the footer with the count; both are left out when there is no row.
    for (const char* name : {"Memo8", "Memo7", "Line1", "Memo17", "Memo18"})
        QVERIFY2(pages[0].count(QString::fromLatin1(name)) == 0, name);
}

void ReportTemplatesTest::provincesOverSeveralPages()
{
    QString il, ilce;
    makeCsv(
        120, [](int) { return 0; }, &il, &ilce);
    Setup s(il);
    QVERIFY(s.reports.Rp_il.prepareReport());
    const PreparedPages& pages = s.reports.Rp_il.pages();
    // Three pages or more give at least one page that is neither first nor last.
    QVERIFY(pages.size() >= 3);
    QCOMPARE(pages[0].count("Memo15"), 1);
    QCOMPARE(pages[0].count("Memo2"), 1);
    int rows = 0;
    for (size_t p = 0; p < pages.size(); ++p) {
        if (p > 0) {
            QCOMPARE(pages[p].count("Memo15"), 0);
            QCOMPARE(pages[p].count("Memo16"), 0);
            QCOMPARE(pages[p].count("Memo2"), 0);
            // A continuing page starts with a row at the top margin.
            QCOMPARE(pages[p].find("Memo8")->rect.top(), ReportUnits::fromMm(20) + 3.77953);
        }
        for (const DrawnItem& d : pages[p].items) {
            // "Sayfa" is the label in the page footer of Rp_il_ilce. This report has no page
            // footer, so its rows may run down to the bottom margin, which the next check uses as
            // the limit.
            QVERIFY(!d.text.contains(QLatin1String("Sayfa")));
            QVERIFY(d.rect.bottom() <= pages[p].size.height() - ReportUnits::fromMm(20) + 1e-6);
        }
        rows += pages[p].count("Memo8");
    }
    // A row dropped or printed twice at a page break would change this sum.
    QCOMPARE(rows, 120);
    QCOMPARE(pages.back().count("Memo18"), 1);
    QCOMPARE(texts(pages, "Memo18"), QStringList("120"));
}

void ReportTemplatesTest::longRegionIsCutAtItsBox_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("cellName");
    // The same region text sits in a different object in each report, so the table names the cell.
    QTest::newRow("Rp_il") << "Rp_il"
                           << "Memo10";
    QTest::newRow("Rp_il_ilce") << "Rp_il_ilce"
                                << "Memo13";
}

void ReportTemplatesTest::longRegionIsCutAtItsBox()
{
    QFETCH(QString, report);
    QFETCH(QString, cellName);
    // The district is needed for Rp_il_ilce, which leaves out a province without districts and
    // would then have no cell to look at.
    Setup s(QStringLiteral("plaka,il_adi,bolge\n1,Adana,Çok Uzun Bir Bölge Adı Ki Hücresine Sığmaz Asla\n"),
            QStringLiteral("plaka,ilce_adi\n1,Ceyhan\n"));
    Report* r = s.reports.byName(report);
    QVERIFY(r->prepareReport());
    const PreparedPage& page = r->pages()[0];
    const DrawnItem* cell = page.find(cellName);
    // Layout keeps the whole text; the cutting happens only when the page is painted, which is why
    // the rest of the test looks at pixels.
    QCOMPARE(cell->text, QStringLiteral("Çok Uzun Bir Bölge Adı Ki Hücresine Sığmaz Asla"));
    // Drawn at 4 px per unit: ink inside the box, none in the strip just below it.
    const double scale = 4;
    QImage image((page.size * scale).toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    double lineHeight = 0;
    {
        // The inner block ends the painter before the pixels are read.
        QPainter p(&image);
        // Measured for the unscaled device, so the height is in report units and can be added to
        // the cell's position further down. The scaling that follows affects only the drawing.
        lineHeight = QFontMetricsF(PagePainter::fontFor(cell->font, p), p.device()).height();
        p.scale(scale, scale);
        // A page with this one cell: text or lines of neighbouring objects would otherwise show up
        // as ink in the strips around the box.
        PreparedPage only;
        only.size = page.size;
        only.items.push_back(*cell);
        PagePainter::paint(p, only);
    }
    auto inkIn = [&](const QRectF& units) {
        // Converts units to pixels. toAlignedRect() widens the area to whole pixels, and the
        // intersection keeps the loops inside the image, where pixel() is defined.
        const QRect r = QRectF(units.topLeft() * scale, units.size() * scale).toAlignedRect().intersected(image.rect());
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    return true;
        return false;
    };
    // Without this check a cell that painted nothing would pass the tests for clear strips.
    QVERIFY(inkIn(cell->rect));
    // The gap of 0.5 units is 2 pixels at this scale, more than the widening in inkIn() can take
    // back, so ink on the box's own edge isn't counted as outside.
    QVERIFY(!inkIn(QRectF(cell->rect.left(), cell->rect.bottom() + 0.5, cell->rect.width(), 20)));
    QVERIFY(!inkIn(QRectF(cell->rect.right() + 0.5, cell->rect.top(), 4, cell->rect.height())));
    // One line: nothing under the first line's height, not even the top of a second line.
    QVERIFY(lineHeight > 10 && lineHeight < 16);
    const double secondLine = cell->rect.top() + PagePainter::insetTop + lineHeight;
    QVERIFY(!inkIn(QRectF(cell->rect.left(), secondLine, cell->rect.width(), cell->rect.bottom() - secondLine)));
    // Cut at the right edge of the box inside the cell's inset: the line runs on up to it, not
    // broken before a word, and leaves the inset clear.
    QVERIFY(inkIn(QRectF(cell->rect.right() - PagePainter::insetX - 4, cell->rect.top(), 4, cell->rect.height())));
    // Starts 0.5 units inside the inset and stops 0.5 units before the edge of the box, so that
    // rounding to pixels can't pull in the text on its left.
    QVERIFY(!inkIn(QRectF(cell->rect.right() - PagePainter::insetX + 0.5, cell->rect.top(), PagePainter::insetX - 1,
                          cell->rect.height())));
}

void ReportTemplatesTest::districtsLeaveOutProvincesWithout()
{
    Fixture f = smallFixture();
    DataModule data;
    data.open();
    Reports reports(&data);
    // Rows count from 0 here, so 1 is the second province.
    data.Q_il->moveToRow(1);   // Ankara current before the run: it must not leak into Adana's lines
    QVERIFY(reports.Rp_il_ilce.prepareReport());
    const PreparedPages& pages = reports.Rp_il_ilce.pages();
    QCOMPARE(int(pages.size()), 1);
    // One list over all three objects shows the nesting: a province, its heading, its districts,
    // then the next province. Bursa, the third province in the fixture, has no districts and
    // doesn't appear.
    QCOMPARE(sequence(pages, {"Memo10", "Memo21", "Memo17"}),
             (QStringList{"Memo10=Adana", "Memo21=İlçe Adı", "Memo17=Ceyhan", "Memo17=Kozan", "Memo10=Ankara",
                          "Memo21=İlçe Adı", "Memo17=Çankaya"}));
    // A distance of 0 is a value and prints as "0 KM"; only a missing value prints as empty text.
    QCOMPARE(texts(pages, "Memo18"), (QStringList{"43 KM", "72 KM", "0 KM"}));
    QCOMPARE(texts(pages, "Memo16"), (QStringList{"23 M", "938 M"}));
    // Two of each, one for each province printed, not three for the provinces read.
    QCOMPARE(pages[0].count("Line1"), 2);
    QCOMPARE(pages[0].count("Line2"), 2);
    QCOMPARE(pages[0].count("Shape2"), 2);
}

// A run walks the record sets without telling their controls at every step; at its end they
// are told once, and every record set stands where the walk left it, the sub-districts those
// of the last district.
void ReportTemplatesTest::runTellsTheControlsOnce()
{
    Fixture f = smallFixture();
    DataModule data;
    data.open();
    Reports reports(&data);
    // A QSignalSpy can't be copied, so the list holds shared pointers. Three sources with two
    // signals each make six spies.
    QList<std::shared_ptr<QSignalSpy>> told;
    for (DataSource* ds : {data.DS_il, data.DS_ilce, data.DS_bucak})
        for (auto signal : {&DataSource::currentMoved, &DataSource::rowsReplaced})
            told << std::make_shared<QSignalSpy>(ds, signal);
    int bucakRowsSeen = 0;
    // Reads the row count at the moment the signal arrives, so it records what a control would
    // find if it refreshed itself then.
    connect(data.DS_bucak, &DataSource::rowsReplaced, this, [&] { bucakRowsSeen = data.Q_bucak->recordCount(); });
    QVERIFY(reports.Rp_il_ilce.prepareReport());
    for (const auto& spy : told)
        QVERIFY(spy->count() <= 1);
    // The walk visits Bursa although it prints nothing for it. eof() is true because the last step
    // went past the end, while Bursa stays the current record.
    QCOMPARE(data.Q_ilil_adi->displayText(), QStringLiteral("Bursa"));
    QVERIFY(data.Q_il->eof());
    QCOMPARE(data.Q_ilce->recordCount(), 0);   // Bursa has none
    // With no current district there can be no sub-districts, so nothing from an earlier district
    // may remain here.
    QCOMPARE(data.Q_bucak->recordCount(), 0);
    QCOMPARE(bucakRowsSeen, 0);
    // Rp_ilce walks the districts of the province shown: the last one and its sub-districts.
    data.Q_il->first();
    data.Q_ilce->first();
    // Ceyhan has two sub-districts and Kozan one, so this count tells which of the two Q_bucak is
    // following before and after the run.
    QCOMPARE(data.Q_bucak->recordCount(), 2);
    QVERIFY(reports.Rp_ilce.prepareReport());
    QCOMPARE(data.Q_ilceilce_adi->displayText(), QStringLiteral("Kozan"));
    QCOMPARE(data.Q_bucak->recordCount(), 1);
    QCOMPARE(data.Q_bucakbucak_adi->displayText(), QStringLiteral("Feke"));
}

void ReportTemplatesTest::districtsWithNoDistrictAtAll()
{
    // Both provinces are left out for lack of districts, so what remains is the title, the
    // headings and the page footer.
    Setup s(QStringLiteral("plaka,il_adi\n1,Adana\n2,Adıyaman\n"));
    QVERIFY(s.reports.Rp_il_ilce.prepareReport());
    const PreparedPages& pages = s.reports.Rp_il_ilce.pages();
    QCOMPARE(int(pages.size()), 1);
    QCOMPARE(texts(pages, "Memo8"), QStringList("T Ü M   İ L L E R ve İLÇELER"));
    QCOMPARE(pages[0].count("Memo9"), 1);
    for (const char* name : {"Memo2", "Memo1", "Memo3", "Memo4", "Memo7", "Memo5", "Memo6", "Shape1"})
        QVERIFY2(pages[0].count(QString::fromLatin1(name)) == 1, name);
    QCOMPARE(pages[0].count("Memo10"), 0);
    QCOMPARE(pages[0].count("Memo21"), 0);
    // The order shows how the footer reads, "Sayfa: 1 / 1", with a total of 1 even though no row
    // was printed.
    QCOMPARE(sequence(pages, {"Memo28", "Memo25", "Memo27", "Memo26"}),
             (QStringList{"Memo28=Sayfa:", "Memo25=1", "Memo27=/", "Memo26=1"}));
}

void ReportTemplatesTest::districtsCrossingAPageBreak()
{
    // Page 1 holds the title, province 1, its heading and 42 district lines
    // (1005.36 - 211.66 units of room, 18.68 each).
    QString il, ilce;
    // The function gets the province number, counted from 1, and returns how many districts to
    // write: 60 for the first and 3 for the second.
    makeCsv(
        2, [](int p) { return p == 1 ? 60 : 3; }, &il, &ilce);
    Setup s(il, ilce);
    QVERIFY(s.reports.Rp_il_ilce.prepareReport());
    const PreparedPages& pages = s.reports.Rp_il_ilce.pages();
    QCOMPARE(int(pages.size()), 2);
    // Both figures above are heights from the top of the sheet: the page footer starts at 1122.52
    // - 75.59 - 41.57 = 1005.36, and the first district line at 211.66. The 793.70 between them
    // hold 42 lines of 18.68, with 9.14 left over.
    QCOMPARE(pages[0].count("Memo17"), 42);
    QCOMPARE(pages[0].count("Memo21"), 1);
    // Page 2 goes on with province 1's districts, without the heading...
    const PreparedPage second = pages[1];
    const DrawnItem* first = firstText(second);
    QCOMPARE(first->objectName, QStringLiteral("Memo17"));
    QCOMPARE(first->text, QStringLiteral("D1-43"));
    // 1.77953 is the offset of Memo17 inside its band, so the district line itself begins at the
    // margin.
    QCOMPARE(first->rect.top(), ReportUnits::fromMm(20) + 1.77953);
    // ...and province 2 gets its own line and heading there.
    QCOMPARE(sequence(pages[1], {"Memo10", "Memo21"}), (QStringList{"Memo10=Il2", "Memo21=İlçe Adı"}));
    QCOMPARE(texts(pages, "Memo17").size(), 63);
    // The first 60 texts belong to province 1, so the rest must be province 2's three, numbered
    // from 1 again.
    QCOMPARE(texts(pages, "Memo17").mid(60), (QStringList{"D2-1", "D2-2", "D2-3"}));
}

void ReportTemplatesTest::districtsPageFooterCountsAllPages()
{
    QString il, ilce;
    // Of 40 provinces the 13 divisible by 3 get no districts, and the other 27 get 12 each. Their
    // 324 district lines of 18.68 units come to about 6052 units, well over the five pages asked
    // for below.
    makeCsv(
        40, [](int p) { return p % 3 == 0 ? 0 : 12; }, &il, &ilce);
    Setup s(il, ilce);
    QVERIFY(s.reports.Rp_il_ilce.prepareReport());
    const PreparedPages& pages = s.reports.Rp_il_ilce.pages();
    const int n = int(pages.size());
    QVERIFY(n >= 5);
    // Built from the real page count, so the test doesn't depend on the exact number of pages.
    // Page numbers must rise by one, and every page, the first included, must carry the final
    // total.
    QStringList numbers, totals;
    for (int p = 1; p <= n; ++p) {
        numbers << QString::number(p);
        totals << QString::number(n);
    }
    QCOMPARE(texts(pages, "Memo25"), numbers);
    QCOMPARE(texts(pages, "Memo26"), totals);
    // 41.57483 is the height of the page footer and 22.67718 the offset of Memo28 in it.
    // Everything else on the page has to end above this line.
    const double footerTop = pages[0].size.height() - ReportUnits::fromMm(20) - 41.57483;
    for (const PreparedPage& page : pages) {
        QCOMPARE(page.find("Memo28")->rect.top(), footerTop + 22.67718);
        const QStringList pageFooter{"Memo25", "Memo26", "Memo27", "Memo28"};
        for (const DrawnItem& d : page.items)
            if (!pageFooter.contains(d.objectName))
                QVERIFY2(d.rect.bottom() <= footerTop + 1e-6, qPrintable(d.objectName));
    }
    // Provinces 3, 6, ... have no districts and are missing.
    QCOMPARE(texts(pages, "Memo10").size(), 27);
    QVERIFY(!texts(pages, "Memo10").contains(QStringLiteral("Il3")));
    QCOMPARE(texts(pages, "Memo21").size(), 27);
}

void ReportTemplatesTest::districtsLeaveRecordSetsOnLastRows()
{
    QString il, ilce;
    // Each province gets as many districts as its own number, so a count of 4 in Q_ilce can only
    // mean province 4.
    makeCsv(
        4, [](int p) { return p; }, &il, &ilce);
    Setup s(il, ilce);
    QVERIFY(s.reports.Rp_il_ilce.prepareReport());
    QCOMPARE(s.data.Q_il->recNo(), 4);
    QCOMPARE(s.data.Q_ilce->recordCount(), 4);
    QCOMPARE(s.data.Q_ilce->recNo(), 4);
    QCOMPARE(s.data.Q_ilceilce_adi->displayText(), QStringLiteral("D4-4"));
}

void ReportTemplatesTest::twoRunsGiveOneReportEach()
{
    QString il, ilce;
    makeCsv(
        30, [](int) { return 8; }, &il, &ilce);
    Setup s(il, ilce);
    // The first run leaves the record sets on their last rows, so the second has to go back to the
    // start by itself. Running the reports in turn on the same data also has each start from where
    // the one before stopped.
    for (Report* r : {&s.reports.Rp_il, &s.reports.Rp_il_ilce, &s.reports.Rp_ilce}) {
        QVERIFY(r->prepareReport());
        // The size and the texts are taken as copies before the second run, which replaces the
        // pages. Pages added to the old ones would double the count.
        const size_t once = r->pages().size();
        // One list of names serves all three reports; a name that a report doesn't print adds
        // nothing.
        const QStringList all = sequence(r->pages(), {"Memo7", "Memo10", "Memo17", "Memo21", "Memo25", "Memo26"});
        QVERIFY(r->prepareReport());
        QCOMPARE(r->pages().size(), once);
        QCOMPARE(sequence(r->pages(), {"Memo7", "Memo10", "Memo17", "Memo21", "Memo25", "Memo26"}), all);
    }
}

void ReportTemplatesTest::selectedProvinceBeforeFirstRun()
{
    Setup s{QString()};
    // Nothing has been copied or run yet, so this is the text in the design itself.
    for (const QString& name : Reports::provinceObjects())
        QCOMPARE(s.reports.Rp_ilce.findObject(name)->text(), dots);
}

void ReportTemplatesTest::selectedProvinceValuesAndDistricts()
{
    // The three population figures differ, so a value copied into the wrong object is noticed.
    Fixture f(QStringLiteral("plaka,il_adi,nufus_genel,nufus_merkez,toplam_nufus,rakim,tel_kod\n"
                             "1,Adana,2237940,1765981,4003921,23,322\n"
                             "6,Ankara,5747325,,,938,312\n"),
              QStringLiteral("plaka,ilce_adi,ile_uzaklik,ilce_nufus_merkez,ilce_nufus_genel\n"
                             "1,Ceyhan,43,110000,159000\n1,Kozan,72,,\n6,Çankaya,0,,920890\n"));
    DataModule data;
    data.open();
    Reports reports(&data);
    // Must come before the run: the province's values are fixed texts set in the design, not read
    // through a pipe. That is also how nufus_genel reaches this report, although the province pipe
    // withholds it.
    reports.copyProvinceValues(Reports::provinceTexts(&data));
    QVERIFY(reports.Rp_ilce.prepareReport());
    const PreparedPages& pages = reports.Rp_ilce.pages();
    QCOMPARE(int(pages.size()), 1);
    QCOMPARE(sequence(pages, Reports::provinceObjects()),
             (QStringList{"MAd=Adana", "MPlaka=1", "MNufusMerkez=1.765.981", "MTel=322", "MNufusGenel=2.237.940",
                          "MRakim=23 M", "MNufusToplam=4.003.921"}));
    // Only the districts of the current province are printed; Çankaya belongs to Ankara and is
    // absent.
    QCOMPARE(texts(pages, "Memo21"), (QStringList{"Ceyhan", "Kozan"}));
    QCOMPARE(texts(pages, "Memo22"), (QStringList{"43 KM", "72 KM"}));
    QCOMPARE(texts(pages, "Memo23"), (QStringList{"110.000", ""}));
    QCOMPARE(texts(pages, "Memo24"), (QStringList{"159.000", ""}));
    QCOMPARE(sequence(pages, {"Memo25", "Memo26"}), (QStringList{"Memo25=İlçe Sayısı :", "Memo26=2"}));
    // Q_ilce on its last district; Q_il keeps its province.
    QCOMPARE(data.Q_il->recNo(), 1);
    QCOMPARE(data.Q_ilce->recNo(), 2);

    // Another province, another run: only its values.
    data.Q_il->next();
    // Moving Q_il changes the districts but not the copied texts, so they have to be copied again.
    // Ankara has no nufus_merkez, and its empty value must wipe out Adana's "1.765.981".
    reports.copyProvinceValues(Reports::provinceTexts(&data));
    QVERIFY(reports.Rp_ilce.prepareReport());
    QCOMPARE(sequence(reports.Rp_ilce.pages(), {"MAd", "MPlaka", "MNufusMerkez", "Memo21", "Memo26"}),
             (QStringList{"MAd=Ankara", "MPlaka=6", "MNufusMerkez=", "Memo21=Çankaya", "Memo26=1"}));
}

void ReportTemplatesTest::selectedProvinceWithoutDistricts()
{
    Setup s(QStringLiteral("plaka,il_adi\n16,Bursa\n"));
    s.reports.copyProvinceValues(Reports::provinceTexts(&s.data));
    QVERIFY(s.reports.Rp_ilce.prepareReport());
    const PreparedPages& pages = s.reports.Rp_ilce.pages();
    QCOMPARE(int(pages.size()), 1);
    QCOMPARE(texts(pages, "MAd"), QStringList("Bursa"));
    // Unlike Rp_il_ilce, this report still prints a province without districts, together with the
    // district headings.
    for (const char* name : {"Memo15", "Memo16", "Memo17", "Memo18", "Memo19", "Memo20", "Line3"})
        QVERIFY2(pages[0].count(QString::fromLatin1(name)) == 1, name);
    // With no district there is neither a line nor the footer with the count.
    for (const char* name : {"Memo21", "Line4", "Memo25", "Memo26"})
        QVERIFY2(pages[0].count(QString::fromLatin1(name)) == 0, name);
}

void ReportTemplatesTest::selectedProvinceWithNoProvinces()
{
    Setup s{QString()};
    const QStringList values = Reports::provinceTexts(&s.data);
    // Always one entry for each of the seven province objects, even with no current province, so
    // the list still matches them one to one.
    QCOMPARE(values, QStringList(7, QString()));
    s.reports.copyProvinceValues(values);
    QVERIFY(s.reports.Rp_ilce.prepareReport());
    QCOMPARE(int(s.reports.Rp_ilce.pages().size()), 1);
    // The object is still drawn, with an empty text in place of the dots from the design.
    QCOMPARE(texts(s.reports.Rp_ilce.pages(), "MAd"), QStringList(QString()));
}

void ReportTemplatesTest::selectedProvinceOverTwoPages()
{
    QString il, ilce;
    makeCsv(
        1, [](int) { return 50; }, &il, &ilce);
    Setup s(il, ilce);
    s.reports.copyProvinceValues(Reports::provinceTexts(&s.data));
    QVERIFY(s.reports.Rp_ilce.prepareReport());
    const PreparedPages& pages = s.reports.Rp_ilce.pages();
    QCOMPARE(int(pages.size()), 2);
    for (const char* name : {"MAd", "Memo16", "Memo17"}) {
        // The province's values and the headings are printed once and not repeated on the page
        // that goes on with the districts.
        QVERIFY2(pages[0].count(QString::fromLatin1(name)) == 1, name);
        QVERIFY2(pages[1].count(QString::fromLatin1(name)) == 0, name);
    }
    // The second page opens directly with a district line.
    QCOMPARE(firstText(pages[1])->objectName, QStringLiteral("Memo21"));
    QCOMPARE(texts(pages, "Memo26"), QStringList("50"));
    QCOMPARE(pages[1].count("Memo26"), 1);
}

// Creates the application object that drawing text needs, then runs the slots in the order they
// are declared.
QTEST_MAIN(ReportTemplatesTest)
#include "tst_report_templates.moc"
