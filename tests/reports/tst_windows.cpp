// The program's windows with Qt's Turkish translation installed, as the program starts them:
// Qt's standard dialogs speak Turkish, while the program's own boxes and windows keep exactly
// the texts and captions the program gives them, also in their native title bar (where Qt
// would add the application's name). Runs offscreen and, under Xvfb, on X11 (xcb), where
// the native title is read back with xprop.
#include "DataModule.h"
#include "Dialogs.h"
#include "Fixture.h"
#include "MarginsDialog.h"
#include "PageView.h"
#include "PreviewWindow.h"
#include "PrintDialog.h"
#include "ReportUi.h"
#include "Reports.h"
#include "Translations.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

namespace {

// The title the window system shows: under X11 the window's _NET_WM_NAME, elsewhere Qt's own.
QString shownTitle(QWidget* window)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return window->windowTitle();
    QGuiApplication::sync();
    QProcess p;
    // xprop writes the UTF-8 title as it is only in a UTF-8 locale; in "C" (a machine with no
    // locale set) it writes octal escapes.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("xprop"),
            {QStringLiteral("-id"), QString::number(window->winId()), QStringLiteral("_NET_WM_NAME")});
    p.waitForFinished(10000);
    const QString out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    const auto m = QRegularExpression(QStringLiteral("= \"(.*)\"$")).match(out);
    return m.hasMatch() ? m.captured(1) : out;
}

// Opens a window with `open`; once it runs its own loop, describes it (shown title, then
// its message and button texts when it is a message box) and closes it.
QStringList describeWindow(const std::function<void()>& open)
{
    QStringList seen;
    QTimer::singleShot(0, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w) {
            seen << QStringLiteral("no window");
            return;
        }
        seen << shownTitle(w);
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            seen << box->text();
            for (QAbstractButton* b : box->buttons())
                seen << b->text();
            box->buttons().first()->click();
        } else {
            static_cast<QDialog*>(w)->reject();
        }
    });
    open();
    return seen;
}

}   // namespace

class WindowsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void standardDialogsSpeakTurkish();
    void ourWindowsKeepTheirTexts_data();
    void ourWindowsKeepTheirTexts();
    void previewOpensShowingThePageWidth();

private:
    std::unique_ptr<Fixture> m_fixture;
};

void WindowsTest::initTestCase()
{
    // As the program starts.
    installTranslations(*qApp);
    QGuiApplication::setApplicationName(QStringLiteral("Velora"));
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    m_fixture = std::make_unique<Fixture>(QStringLiteral("plaka,il_adi\n1,Adana\n"));
}

void WindowsTest::standardDialogsSpeakTurkish()
{
    QPrinter printer;
    PrintDialog print(&printer, 3);
    auto* buttons = print.findChild<QDialogButtonBox*>();
    QCOMPARE(buttons->button(QDialogButtonBox::Ok)->text(), QStringLiteral("&Yazdır"));
    QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("İptal"));
    QCOMPARE(print.findChild<QRadioButton*>(QStringLiteral("printAll"))->text(), QStringLiteral("Tümünü yazdır"));
    QCOMPARE(print.findChild<QRadioButton*>(QStringLiteral("pagesRadioButton"))->text(), QStringLiteral("Sayfalar"));
    QStringList labels;
    for (QLabel* l : print.findChildren<QLabel*>())
        labels << l->text();
    QVERIFY2(labels.contains(QStringLiteral("Kopyalar:")), qPrintable(labels.join(QLatin1Char('|'))));
    QCOMPARE(QPrintDialog::tr("Invalid Pages Definition"), QStringLiteral("Geçersiz Sayfa Tanımı"));

    QColorDialog colour;
    QCOMPARE(colour.windowTitle(), QStringLiteral("Renk Seç"));
    QStringList colourButtons;
    for (QPushButton* b : colour.findChildren<QPushButton*>())
        colourButtons << b->text();
    QVERIFY2(colourButtons.contains(QStringLiteral("Tamam")) && colourButtons.contains(QStringLiteral("İptal")),
             qPrintable(colourButtons.join(QLatin1Char('|'))));
}

void WindowsTest::ourWindowsKeepTheirTexts_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<QStringList>("seen");
    QTest::newRow("delete question") << 0 << QStringList{"Confirm", "Delete record?", "OK", "Cancel"};
    QTest::newRow("error box") << 1 << QStringList{"Velora", "Kayıt kilitli.", "OK"};
    QTest::newRow("information box") << 2 << QStringList{"Information", "Kayıt bulunamadı.", "OK"};
    QTest::newRow("report's Hata box") << 3 << QStringList{"Hata", "Sistemde yüklü yazıcı yok.", "OK"};
    QTest::newRow("preview") << 4 << QStringList{"Önizleme"};
    QTest::newRow("print dialog") << 5 << QStringList{"Yazdır"};
    QTest::newRow("margins") << 6 << QStringList{"Kenar Boşlukları"};
    QTest::newRow("colour dialog") << 7 << QStringList{"Renk Seç"};
    // The print dialog's own box speaks its Turkish, its button too.
    QTest::newRow("page past the end") << 8
                                       << QStringList{"Geçersiz Sayfa Tanımı", "Sayfa 5 yok: rapor 2 sayfa.", "Tamam"};
}

void WindowsTest::ourWindowsKeepTheirTexts()
{
    QFETCH(int, window);
    QFETCH(QStringList, seen);
    DataModule data;
    data.open();
    Reports reports(&data);
    QPrinter printer;
    const std::function<void()> open[] = {
        [] { Dialogs::confirmDelete(); },
        [] { Dialogs::showError(QStringLiteral("Kayıt kilitli")); },
        [] {
            Dialogs::show({QMessageBox::Information,
                           QStringLiteral("Information"),
                           QStringLiteral("Kayıt bulunamadı."),
                           {QStringLiteral("OK")}});
        },
        [] {
            Dialogs::show({QMessageBox::Critical, QStringLiteral("Hata"), QStringLiteral("Sistemde yüklü yazıcı yok.")});
        },
        [&] { reports.Rp_il.showReport(); },
        [&] {
            PrintDialog dialog(&printer, 1);
            ReportUi::exec(dialog);
        },
        [] {
            MarginsDialog dialog(QMarginsF(25, 20, 25, 20));
            ReportUi::exec(dialog);
        },
        [] { Dialogs::chooseColour(Qt::black); },
        [&] {
            PrintDialog dialog(&printer, 2);
            dialog.findChild<QRadioButton*>(QStringLiteral("pagesRadioButton"))->setChecked(true);
            dialog.findChild<QLineEdit*>(QStringLiteral("pagesLineEdit"))->setText(QStringLiteral("5"));
            dialog.accept();
        },
    };
    QCOMPARE(describeWindow(open[window]), seen);
}

// Where the window manager leaves the preview its own size (none under Xvfb), that size shows
// the page's width at 100 % if the screen has room, else as much as the screen allows.
void WindowsTest::previewOpensShowingThePageWidth()
{
    DataModule data;
    data.open();
    Reports reports(&data);
    QRect available, frame, page, viewport;
    int across = -1;
    double zoom = 0;
    QTimer::singleShot(0, [&] {
        auto* p = qobject_cast<PreviewWindow*>(QApplication::activeModalWidget());
        if (!p)
            return;
        if (QTest::qWaitForWindowExposed(p)) {
            QCoreApplication::processEvents();
            available = p->screen()->availableGeometry();
            frame = p->frameGeometry();
            page = p->Pages->pageRect(0).translated(p->Pages->pos());
            viewport = p->Scroll->viewport()->rect();
            across = p->Scroll->horizontalScrollBar()->maximum();
            zoom = p->zoom();
        }
        p->reject();
    });
    reports.Rp_il_ilce.showReport();
    const QString seen = QStringLiteral("window %1,%2 %3x%4 on %5x%6, page %7..%8 in %9 wide, range across %10")
                             .arg(frame.x())
                             .arg(frame.y())
                             .arg(frame.width())
                             .arg(frame.height())
                             .arg(available.width())
                             .arg(available.height())
                             .arg(page.left())
                             .arg(page.right())
                             .arg(viewport.width())
                             .arg(across);
    QCOMPARE(zoom, 1.0);
    QVERIFY2(available.contains(frame), qPrintable(seen));
    if (available.width() >= 900) {
        QVERIFY2(across == 0 && page.left() >= 0 && page.right() < viewport.width(), qPrintable(seen));
        QVERIFY2(qAbs(frame.center().x() - available.center().x()) <= 1, qPrintable(seen));
    } else {
        QVERIFY2(frame.width() == available.width(), qPrintable(seen));
    }
}

QTEST_MAIN(WindowsTest)
#include "tst_windows.moc"
