// "Tabloya Aktar…" in the print options view: a click with a file name given in the save
// dialog's place, the file read back by a reader independent of the writers (openpyxl,
// odfpy, Python's csv module).
#include "BoxRecorder.h"
#include "Dialogs.h"
#include "Fixture.h"
#include "PrintOptionsView.h"
#include "SqliteShell.h"
#include "TForm1.h"

#include <QCheckBox>
#include <QFrame>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

namespace {

// Each sheet of the file as lines of cells joined by '|', under "# name"; a number as its
// digits, digits held as text quoted ("'322'"). A CSV holds text only, its digits unquoted.
const char kReader[] = R"(
import sys, csv
path = sys.argv[1]
def show(rows):
    for r in rows:
        print("|".join(cell(v) for v in r))
def cell(v):
    if v is None:
        return ""
    if isinstance(v, (int, float)):
        return str(int(v)) if float(v).is_integer() else repr(v)
    return repr(v) if v.isdigit() else v   # digits held as text show quoted
if path.endswith(".xlsx"):
    import openpyxl
    for ws in openpyxl.load_workbook(path).worksheets:
        print("# " + ws.title); show(ws.iter_rows(values_only=True))
elif path.endswith(".ods"):
    from odf.opendocument import load
    from odf.table import Table, TableRow, TableCell
    from odf.text import P
    for t in load(path).spreadsheet.getElementsByType(Table):
        print("# " + t.getAttribute("name"))
        rows = []
        for tr in t.getElementsByType(TableRow):
            row = []
            for c in tr.getElementsByType(TableCell):
                k = c.getAttribute("valuetype")
                row.append(int(float(c.getAttribute("value"))) if k == "float" else ("\n".join(str(p) for p in c.getElementsByType(P)) if k == "string" else None))
            rows.append(row)
        show(rows)
else:
    with open(path, encoding="utf-8-sig", newline="") as f:
        print("# csv")
        for r in csv.reader(f):
            print("|".join(r))
)";

// Runs the script with "-c", so the path arrives as sys.argv[1] and its ending picks the reader's
// branch. A failure comes back as a one-item list holding Python's error output, so the caller's
// comparison fails and shows the reason.
QStringList readBack(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(kReader), path});
    // False from the wait covers a Python that never started as well as one still running after 30
    // seconds; a missing module or an unreadable file ends in a non-zero exit code.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {QStringLiteral("reader failed: ") + QString::fromUtf8(p.readAllStandardError())};
    // Skipping empty parts drops the piece after the last newline. A row of empty cells still
    // survives, since its '|' separators keep the line from being empty.
    return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

}   // namespace

class ExportButtonTest : public QObject, BoxRecorder {
    Q_OBJECT
private slots:
    // Runs after each test and each data row, failed ones included. The responders are shared
    // state, and some capture a test's locals by reference, so one left set would point at dead
    // variables.
    void cleanup()
    {
        Dialogs::setSaveFileResponder(nullptr);
        Dialogs::setResponder(nullptr);
    }
    void buttonBesideThePrintButtons();
    void exportsTheTables_data();
    void exportsTheTables();
    void cancelWritesNothing();
    void failureInTheErrorBox();
};

void ExportButtonTest::buttonBesideThePrintButtons()
{
    // Declared before the form so that it is destroyed after it: the data outlives the window
    // using it.
    Fixture f = smallFixture();
    TForm1 form;
    PrintOptionsView* v = form.printView();
    QCOMPARE(v->BtnAktar->text(), QStringLiteral("Tabloya Aktar…"));
    // The button covers x 219 to 443 and y 208 to 232, so the panel must be at least 444 wide and
    // 233 high for the containment check below.
    QCOMPARE(v->BtnAktar->geometry(), QRect(219, 208, 225, 25));
    QCOMPARE(v->BtnAktar->size(), v->BtnYazdir3->size());
    QCOMPARE(v->BtnAktar->styleSheet(), v->BtnYazdir3->styleSheet());
    // Tab order is print button, check box, export button. The casts are there because QCOMPARE
    // wants both sides of the same type, and nextInFocusChain() returns a QWidget*.
    QCOMPARE(v->BtnYazdir3->nextInFocusChain(), static_cast<QWidget*>(v->ChkYazdir));
    QCOMPARE(v->ChkYazdir->nextInFocusChain(), static_cast<QWidget*>(v->BtnAktar));
    // Inside the view, clear of the others.
    QVERIFY(v->Panel_yazdir->rect().contains(v->BtnAktar->geometry()));
    QVERIFY(!v->BtnAktar->geometry().intersects(v->BtnYazdir3->geometry()));
}

void ExportButtonTest::exportsTheTables_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("expected");
    // Shared by all three formats. An empty field between bars is a cell without a value. The bare
    // 322 shows that a workbook holds a number there; as text the reader would print '322'.
    const QStringList provinces{
        QStringLiteral("Plaka|İl Adı|Tel. Kodu|Bulunduğu Bölge|Rakım|Merkez Nüfusu|Genel Nüfus|Toplam Nüfus|Açıklama"),
        QStringLiteral("1|Adana|322|Akdeniz|23||2237940||Çukurova, \"ova\""),
        QStringLiteral("6|Ankara|312|İç Anadolu|938||5747325||"), QStringLiteral("16|Bursa|224|Marmara|100||||")};
    // Only the workbook formats carry these further sheets. Çankaya's distance of 0 must come back
    // as 0, distinct from the empty cells after it.
    const QStringList rest{QStringLiteral("# İlçeler"),
                           QStringLiteral("Plaka|İl Adı|İlçe Adı|İle Uzaklığı|Merkez Nüfusu|Genel Nüfusu|Açıklama"),
                           QStringLiteral("1|Adana|Ceyhan|43|||"),
                           QStringLiteral("1|Adana|Kozan|72|||"),
                           QStringLiteral("6|Ankara|Çankaya|0|||"),
                           QStringLiteral("# Bucaklar"),
                           QStringLiteral("Plaka|İl Adı|İlçe Adı|Bucak Adı|İlçeye Uzaklığı|İle Uzaklığı"),
                           QStringLiteral("1|Adana|Ceyhan|Sarımazı|15|"),
                           QStringLiteral("1|Adana|Ceyhan|Yumurtalık|20|"),
                           QStringLiteral("1|Adana|Kozan|Feke|30|")};
    QTest::newRow("xlsx") << QStringLiteral("tablolar.xlsx")
                          << (QStringList{QStringLiteral("# İller")} + provinces + rest);
    QTest::newRow("ods") << QStringLiteral("tablolar.ods") << (QStringList{QStringLiteral("# İller")} + provinces + rest);
    // One table only, under the "# csv" heading that the reader prints itself.
    QTest::newRow("csv: the provinces") << QStringLiteral("iller.csv")
                                        << (QStringList{QStringLiteral("# csv")} + provinces);
}

void ExportButtonTest::exportsTheTables()
{
    QFETCH(QString, name);
    QFETCH(QStringList, expected);
    Fixture f = smallFixture();
    SqliteShell::run(f.path(),
                     QStringLiteral("UPDATE il SET aciklama = '{\\rtf1\\ansi\\ansicpg1254{\\fonttbl{\\f0 Arial;}}"
                                    "\\f0 \\u199?ukurova, \\b \"ova\"\\b0\\par}' WHERE plaka = 1"));
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTest::mouseClick(form.BtnYazdir, Qt::LeftButton);
    PrintOptionsView* v = form.printView();
    QVERIFY(v->BtnAktar->isVisible());
    const QString path = f.dir() + QLatin1Char('/') + name;
    QString offered;
    // Returns only a path, no chosen filter; the filters offered are kept for the check after the
    // click.
    Dialogs::setSaveFileResponder([&](const QString&, const QString& filters) {
        offered = filters;
        return std::optional<QString>(path);
    });
    recordBoxes();
    QTest::mouseClick(v->BtnAktar, Qt::LeftButton);
    // value(0) gives an empty record when no box was shown, where boxes[0] would index past the
    // end if the message is built on success too.
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.value(0).text));
    QVERIFY(offered.contains(QLatin1String("*.xlsx")) && offered.contains(QLatin1String("*.ods"))
            && offered.contains(QLatin1String("*.csv")));
    // Read straight after the click, so the export has to be finished by the time the click
    // handler returns.
    const QStringList got = readBack(path);
    QCOMPARE(got, expected);
}

void ExportButtonTest::cancelWritesNothing()
{
    Fixture f = smallFixture();
    TForm1 form;
    // An empty optional stands for a cancelled dialog.
    Dialogs::setSaveFileResponder([](const QString&, const QString&) { return std::optional<QString>(); });
    recordBoxes();
    QTest::mouseClick(form.printView()->BtnAktar, Qt::LeftButton);
    QVERIFY(boxes.isEmpty());
    // Only the three export extensions are listed, so other files in the folder do not count.
    QCOMPARE(QDir(f.dir()).entryList({QStringLiteral("*.xlsx"), QStringLiteral("*.ods"), QStringLiteral("*.csv")},
                                     QDir::Files),
             QStringList());
}

void ExportButtonTest::failureInTheErrorBox()
{
    Fixture f = smallFixture();
    TForm1 form;
    // Nothing here creates the "yok" folder, so the file cannot be opened for writing.
    const QString path = f.dir() + QStringLiteral("/yok/tablolar.ods");
    Dialogs::setSaveFileResponder([&](const QString&, const QString&) { return std::optional<QString>(path); });
    recordBoxes();
    QTest::mouseClick(form.printView()->BtnAktar, Qt::LeftButton);
    // A failed QCOMPARE leaves the function, so boxes[0] below is read only when exactly one box
    // was recorded.
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].icon, QMessageBox::Critical);
    QVERIFY2(boxes[0].text.contains(path), qPrintable(boxes[0].text));
}

QTEST_MAIN(ExportButtonTest)
#include "tst_export_button.moc"
