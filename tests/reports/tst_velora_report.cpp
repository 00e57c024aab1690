// velora-report as a user runs it: its errors, and where the objects of each report land
// in the PDF it writes (read back with pdftotext -bbox).
#include "DataModule.h"
#include "Fixture.h"
#include "PagePainter.h"
#include "ReportSupport.h"
#include "Reports.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

namespace {

// Runs the report program in a process of its own and checks what it leaves behind: exit code,
// messages and the text of its PDF. initTestCase() must come first, as refusals() and positions()
// work in the directory of the fixture it makes; writtenAsLaidOut() makes a larger fixture for
// itself. velora_report() starts the program, words() and pageTexts() turn the PDF back into
// placed words or plain pages, and the tests compare these with figures worked out from the report
// layouts. Layout units are 3.77953 to the millimetre, that is 96 to the inch, and places are
// compared in millimetres.
constexpr double unitsPerMm = 3.77953;
constexpr double ptPerMm = 72 / 25.4;

struct Run {
    int code;
    QString out;
    QString err;
};

Run velora_report(const QString& dir, const QStringList& args)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    // Grouped figures and dates follow the user's locale: pin it.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // LC_ALL outranks LANG and the single LC_ variables, so the figures come out as 4.003.921 with
    // dots, as positions_data() expects, whatever the machine is set to.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("tr_TR.UTF-8"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VELORA_REPORT), args);
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

struct Word {
    int page;
    QRectF mm;
    QString text;
};

// Gives the words in the order pdftotext prints them. Their text is taken as it stands in the
// HTML, so a character that HTML escapes would stay escaped; the words looked up in
// positions_data() have none.
QVector<Word> words(const QString& pdf)
{
    QProcess p;
    p.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")),
            {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    // Page tags and words are matched by one expression so that they come in document order: a
    // page tag raises n, and the words after it belong to that page.
    static const QRegularExpression page(QStringLiteral(
        "<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QVector<Word> out;
    int n = 0;
    for (auto it = page.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++n;
            continue;
        }
        const double x0 = m.captured(1).toDouble() / ptPerMm, y0 = m.captured(2).toDouble() / ptPerMm;
        const double x1 = m.captured(3).toDouble() / ptPerMm, y1 = m.captured(4).toDouble() / ptPerMm;
        out.append({n, QRectF(QPointF(x0, y0), QPointF(x1, y1)), m.captured(5)});
    }
    return out;
}

// The text of each page, as pdftotext reads it.
QStringList pageTexts(const QString& pdf)
{
    QProcess p;
    p.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")), {pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    // pdftotext ends a page with a form feed, so two pages split into three pieces. The empty last
    // piece would otherwise count as a page in writtenAsLaidOut().
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

}   // namespace

class VeloraReportTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void refusals_data();
    void refusals();
    void positions_data();
    void positions();
    void writtenAsLaidOut();

private:
    std::unique_ptr<Fixture> m_fixture;
};

void VeloraReportTest::initTestCase()
{
    // Adana has its figures filled in (2237940 + 1765981 = 4003921), while Ankara and Bursa leave
    // some empty. positions_data() relies on the counts too: three provinces give the 3 in the
    // footer of Rp_il, and Adana's two districts the 2 in Rp_ilce.
    m_fixture = std::make_unique<Fixture>(
        QStringLiteral("plaka,il_adi,bolge,nufus_genel,nufus_merkez,toplam_nufus,rakim,tel_kod\n"
                       "1,Adana,Akdeniz,2237940,1765981,4003921,23,322\n"
                       "6,Ankara,İç Anadolu,5747325,,,938,312\n"
                       "16,Bursa,Marmara,,,,100,224\n"),
        QStringLiteral("plaka,ilce_adi,ile_uzaklik\n1,Ceyhan,43\n1,Kozan,72\n6,Çankaya,0\n"));
}

// The program exits with 2 when the command line itself is wrong and with 1 when the line is sound
// but the data cannot serve it: x1 is no number, while 99 is one that the fixture has no province
// for. Without withData the program runs in an empty directory.
void VeloraReportTest::refusals_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("withData");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("no arguments") << QStringList{} << true << 2 << "usage: velora-report";
    QTest::newRow("bad report") << QStringList{"Rp_yok", "out.pdf"} << true << 2 << "unknown report 'Rp_yok'";
    QTest::newRow("bad plate") << QStringList{"Rp_ilce", "out.pdf", "--plaka", "x1"} << true << 2 << "plate number";
    QTest::newRow("unknown province") << QStringList{"Rp_ilce", "out.pdf", "--plaka", "99"} << true << 1
                                      << "no province with plate number 99";
    QTest::newRow("no data file") << QStringList{"Rp_il", "out.pdf"} << false << 1 << "no data file data.dat";
}

void VeloraReportTest::refusals()
{
    QFETCH(QStringList, args);
    QFETCH(bool, withData);
    QFETCH(int, code);
    QFETCH(QString, message);
    QTemporaryDir empty;
    const Run r = velora_report(withData ? m_fixture->dir() : empty.path(), args);
    QCOMPARE(r.code, code);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    // A refused call must leave no PDF. The fixture's directory is shared by the rows, so an
    // out.pdf left by one would also fail those after it; positions() writes to report.pdf
    // instead.
    QVERIFY(!QFile::exists((withData ? m_fixture->dir() : empty.path()) + QStringLiteral("/out.pdf")));
}

void VeloraReportTest::positions_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("anchor");   // which edge of the word: left, right or centre
    QTest::addColumn<double>("x");         // units from the paper's left edge
    QTest::addColumn<double>("top");       // units from the paper's top edge
    // Expected places are the margin, plus the offsets of the object within the page, plus its
    // inset: 2 units at the sides, 1 at the top. Plaka begins at 25 mm + (3.77953 + 2) / 3.77953 =
    // 26.53 mm. A right-aligned word is measured from left + width - 2, a centred one from half
    // the width without inset.
    const double left = 25 * unitsPerMm, top = 20 * unitsPerMm;
    const double paper = 297 * unitsPerMm;
    const QStringList il{"Rp_il"}, ilIlce{"Rp_il_ilce"}, ilce{"Rp_ilce"};
    // Rp_il: heading, first row, footer after three rows.
    QTest::newRow("Rp_il Memo2") << il << "Plaka"
                                 << "left" << left + 3.77953 + 2 << top + 51.13389 + 1;
    QTest::newRow("Rp_il Memo13") << il << "Rakım"
                                  << "right" << left + 389.29159 + 45.35436 - 2 << top + 51.02362 + 1;
    QTest::newRow("Rp_il Memo8") << il << "1"
                                 << "centre" << left + 60.47248 / 2 << top + 75.5906 + 3.77953 + 1;
    QTest::newRow("Rp_il Memo12") << il << "4.003.921"
                                  << "right" << left + 521.57514 + 75.5906 - 2 << top + 75.5906 + 3.77953 + 1;
    // The footer moves with the number of rows: the heading's 75.5906 units, then three rows of
    // 21.67718, one per province of the fixture.
    QTest::newRow("Rp_il Memo17") << il << "Toplam"
                                  << "left" << left + 491.3389 + 2 << top + 75.5906 + 3 * 21.67718 + 7.55906 + 1;
    QTest::newRow("Rp_il Memo18") << il << "3"
                                  << "left" << left + 578.26809 + 2 << top + 75.5906 + 3 * 21.67718 + 7.55906 + 1;
    // Rp_il_ilce: province line, district heading and line, page footer.
    QTest::newRow("Rp_il_ilce Memo10") << ilIlce << "Adana"
                                       << "left" << left + 56.69295 + 2 << top + 75.5906 + 11.8898 + 1;
    QTest::newRow("Rp_il_ilce Memo21") << ilIlce << "İlçe"
                                       << "left" << left + 226.7718 + 2 << top + 75.5906 + 37.7953 + 2 + 1;
    QTest::newRow("Rp_il_ilce Memo24") << ilIlce << "Nüfus"
                                       << "right" << left + 525.35467 + 75.5906 - 2 << top + 75.5906 + 37.7953 + 2 + 1;
    QTest::newRow("Rp_il_ilce Memo17") << ilIlce << "Ceyhan"
                                       << "left" << left + 226.7718 + 2
                                       << top + 75.5906 + 37.7953 + 22.67718 + 1.77953 + 1;
    QTest::newRow("Rp_il_ilce Memo18") << ilIlce << "KM"
                                       << "right" << left + 370.39394 + 60.47248 - 2
                                       << top + 75.5906 + 37.7953 + 22.67718 + 1.77953 + 1;
    // The page footer is placed from the bottom of the paper: 297 mm less a margin of 20 mm, less
    // the footer's own 41.57483 units, which puts this word about 272.3 mm down.
    QTest::newRow("Rp_il_ilce Memo28") << ilIlce << "Sayfa:"
                                       << "right" << left + 499.3389 + 45.35436 - 2
                                       << paper - top - 41.57483 + 22.67718 + 1;
    // On a one-page report the footer's "1", "/" and "1" read as one word, "1/1"; it begins where
    // the right-aligned page number does, one digit (0.556 em of 8 pt bold) before its box's inset.
    QTest::newRow("Rp_il_ilce Memo25") << ilIlce << "1/1"
                                       << "left" << left + 540.91373 + 26.45671 - 2 - 0.556 * 32 / 3
                                       << paper - top - 41.57483 + 22.67718 + 1;
    // Rp_ilce: the province block, a district, the count.
    QTest::newRow("Rp_ilce Memo1") << ilce << "İl"
                                   << "left" << left + 7.55906 + 2 << top + 41.57483 + 1;
    QTest::newRow("Rp_ilce MAd") << ilce << "Adana"
                                 << "left" << left + 83.14966 + 2 << top + 41.57483 + 1;
    QTest::newRow("Rp_ilce MNufusToplam") << ilce << "4.003.921"
                                          << "left" << left + 370.39394 + 2 << top + 109.60637 + 1;
    QTest::newRow("Rp_ilce MRakim") << ilce << "23"
                                    << "left" << left + 83.14966 + 2 << top + 109.60637 + 1;
    QTest::newRow("Rp_ilce Memo20") << ilce << "Nüfusu"
                                    << "right" << left + 449.76407 + 109.60637 - 2 << top + 196.53556 + 1;
    QTest::newRow("Rp_ilce Memo21") << ilce << "Kozan"
                                    << "left" << left + 49.13389 + 2 << top + 226.7718 + 22.67718 + 3.77953 + 1;
    QTest::newRow("Rp_ilce Memo26") << ilce << "2"
                                    << "left" << left + 113.3859 + 2 << top + 226.7718 + 2 * 22.67718 + 15.11812 + 1;
    QTest::newRow("Rp_ilce --plaka 6") << QStringList{"Rp_ilce", "--plaka", "6"} << "Ankara"
                                       << "left" << left + 83.14966 + 2 << top + 41.57483 + 1;
}

void VeloraReportTest::positions()
{
    QFETCH(QStringList, args);
    QFETCH(QString, word);
    QFETCH(QString, anchor);
    QFETCH(double, x);
    QFETCH(double, top);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    const QString pdf = m_fixture->dir() + QStringLiteral("/report.pdf");
    QStringList call = args;
    call.insert(1, pdf);
    const Run r = velora_report(m_fixture->dir(), call);
    QVERIFY2(r.code == 0, qPrintable(r.err));

    const QPointF expected(x / unitsPerMm, top / unitsPerMm);
    // A word can stand on the page more than once, so the nearest one counts. If it is not on page
    // 1 at all, best keeps this value and the check fails with (0.00, 0.00) as the place found.
    double best = 1e9;
    QPointF at;
    for (const Word& w : words(pdf)) {
        if (w.text != word || w.page != 1)
            continue;
        const double wx = anchor == QLatin1String("left")    ? w.mm.left()
                          : anchor == QLatin1String("right") ? w.mm.right()
                                                             : w.mm.center().x();
        const QPointF p(wx, w.mm.top());
        const double d = std::max(std::abs(p.x() - expected.x()), std::abs(p.y() - expected.y()));
        if (d < best) {
            best = d;
            at = p;
        }
    }
    QVERIFY2(best <= 0.5, qPrintable(QStringLiteral("'%1' nearest at (%2, %3) mm, expected (%4, %5) mm")
                                         .arg(word)
                                         .arg(at.x(), 0, 'f', 2)
                                         .arg(at.y(), 0, 'f', 2)
                                         .arg(expected.x(), 0, 'f', 2)
                                         .arg(expected.y(), 0, 'f', 2)));
}

// velora-report writes each page as soon as it is laid out: the file reads as the prepared
// report drawn whole (what the preview and the printer get), page for page, and every page,
// the first one included, shows its number of the right total.
void VeloraReportTest::writtenAsLaidOut()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    QString il, ilce;
    // Nine provinces with 12 districts times their number, but none for the fourth: 492 districts,
    // enough to fill more than four pages, with a province that has no districts between the
    // others. The ninth has 12 * 9 = 108, hence the D9-108 expected at the end.
    ReportSupport::makeCsv(
        9, [](int p) { return p == 4 ? 0 : 12 * p; }, &il, &ilce);
    Fixture fixture(il, ilce);
    const QString streamed = fixture.dir() + QStringLiteral("/streamed.pdf");
    const Run r = velora_report(fixture.dir(), {QStringLiteral("Rp_il_ilce"), streamed});
    QVERIFY2(r.code == 0, qPrintable(r.err));

    // The LC_ALL set in velora_report() reaches just the child process; the report drawn in this
    // one needs the same locale, or its grouped figures could differ.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    const QString whole = fixture.dir() + QStringLiteral("/whole.pdf");
    {
        DataModule data;
        data.open();
        Reports reports(&data);
        QVERIFY(reports.Rp_il_ilce.prepareReport());
        PagePainter::writePdf(reports.Rp_il_ilce.pages(), whole, QStringLiteral("Rp_il_ilce"));
    }
    const QStringList pages = pageTexts(streamed);
    QVERIFY2(pages.size() > 4, qPrintable(QString::number(pages.size())));
    QVERIFY2(r.out.contains(QStringLiteral(": %1 page(s)").arg(pages.size())), qPrintable(r.out));
    QCOMPARE(pages, pageTexts(whole));
    static const QRegularExpression footer(QStringLiteral("Sayfa:\\s*(\\d+)\\s*/\\s*(\\d+)"));
    for (int i = 0; i < pages.size(); ++i) {
        const auto m = footer.match(pages[i]);
        QVERIFY2(m.hasMatch(), qPrintable(pages[i]));
        QCOMPARE(m.captured(1).toInt(), i + 1);
        QCOMPARE(m.captured(2).toInt(), int(pages.size()));
    }
    QVERIFY(pages.last().contains(QStringLiteral("D9-108")));
}

QTEST_MAIN(VeloraReportTest)
#include "tst_velora_report.moc"
