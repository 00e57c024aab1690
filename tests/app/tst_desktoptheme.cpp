// The desktop's theme changes nothing of the window or of what it stores. Run on X11 under
// GTK's dark Adwaita theme (Qt's gtk3 platform theme); the window's looks are compared with
// copies of this program started under the light Adwaita theme and under no desktop theme.
#include "ControlPalette.h"
#include "DBRichEdit.h"
#include "DescriptionEditor.h"
#include "Dialogs.h"
#include "Fixture.h"
#include "PreviewWindow.h"
#include "PrintOptionsView.h"
#include "ReportUi.h"
#include "RtfCodec.h"
#include "SkinColour.h"
#include "SqliteShell.h"
#include "TForm1.h"
#include "TSrDBGrid.h"
#include "Typing.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHash>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QToolButton>
#include <QToolTip>
#include <QtTest>

namespace {

const char* const skinItems[] = {"Deri Kaplama", "Mavi Plastik", "Ahşap"};

void choose(TForm1& form, int index)
{
    form.cbSkinList->setCurrentIndex(index);
    emit form.cbSkinList->activated(index);
}

// The views as the view buttons show them, each under every skin, grabbed from the window.
QList<QPair<QString, QImage>> grabViews(TForm1& form)
{
    const QList<QPair<QString, QPushButton*>> views = {{QStringLiteral("il"), form.sButton1},
                                                       {QStringLiteral("ilce"), form.sButton2},
                                                       {QStringLiteral("genel"), form.sButton4},
                                                       {QStringLiteral("kayit"), form.sButton3},
                                                       {QStringLiteral("yazdir"), form.BtnYazdir}};
    QList<QPair<QString, QImage>> grabs;
    for (int skin = 0; skin < 3; ++skin) {
        choose(form, skin);
        for (const auto& [name, button] : views) {
            button->click();
            QCoreApplication::processEvents();
            grabs.append({QStringLiteral("%1-%2").arg(skin).arg(name), form.grab().toImage()});
        }
    }
    // The preview window of the first report, as shown.
    ReportUi::setDialogResponder([&grabs](QDialog& d) {
        if (qobject_cast<PreviewWindow*>(&d)) {
            d.show();
            if (QTest::qWaitForWindowExposed(&d)) {
                QCoreApplication::processEvents();
                grabs.append({QStringLiteral("preview"), d.grab().toImage()});
            }
        }
        return int(QDialog::Rejected);
    });
    form.printView()->BtnYazdir1->click();
    ReportUi::setDialogResponder(nullptr);
    return grabs;
}

// A copy of this program started with `--grab-to DIR` writes the grabs there and ends.
int writeGrabs(const QString& dir)
{
    Fixture f = smallFixture();
    TForm1 form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;
    for (const auto& [name, image] : grabViews(form))
        if (!image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png")))
            return 1;
    return 0;
}

// The contrast of text in `image`: its most frequent colour is the background, the colour
// that stands out from it most is the text's.
double measuredContrast(const QImage& image)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y) | 0xFF000000u];
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    double best = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = std::max(best, contrastRatio(QColor(it.key()), QColor(background)));
    return best;
}

bool isDark(const QPalette& p)
{
    return p.color(QPalette::Window).lightness() < 128;
}

}   // namespace

class DesktopThemeTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void typedDescriptionStoresNoDesktopColour_data();
    void typedDescriptionStoresNoDesktopColour();
    void textReadsUnderTheDarkTheme_data();
    void textReadsUnderTheDarkTheme();
    void everyWindowTakesTheControlPalette();
    void lightDarkAndNoThemeLookTheSame();
};

void DesktopThemeTest::initTestCase()
{
    // The desktop's palette really is the dark one here (Qt's styles start from it): else
    // this test would show nothing.
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY2(isDark(QStyleFactory::create(QStringLiteral("Fusion"))->standardPalette()),
             "Qt's gtk3 platform theme with GTK_THEME=Adwaita:dark is not in force");
}

void DesktopThemeTest::typedDescriptionStoresNoDesktopColour_data()
{
    QTest::addColumn<bool>("colourFirstWord");
    QTest::newRow("nothing coloured") << false;
    QTest::newRow("first word made black") << true;   // chosen black is a colour of its own
}

// Text the user did not colour is stored without a colour: read back under any theme, it
// takes the reader's text colour. A colour the user chose, black too, is stored as chosen.
void DesktopThemeTest::typedDescriptionStoresNoDesktopColour()
{
    QFETCH(bool, colourFirstWord);
    Fixture f = smallFixture();
    Dialogs::setColourResponder([](const QColor&) -> std::optional<QColor> { return QColor(Qt::black); });
    {
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        DescriptionEditor* p = form.provinceDescription();
        QTest::mouseClick(p->editButton, Qt::LeftButton);
        QApplication::processEvents();
        typeText(p->editor, QStringLiteral("Koyu temada yazılan metin"));
        if (colourFirstWord) {
            QTextCursor c = p->editor->textCursor();
            c.setPosition(0);
            c.setPosition(4, QTextCursor::KeepAnchor);
            p->editor->setTextCursor(c);
            QTest::mouseClick(p->colourButton, Qt::LeftButton);
        }
        // The uncoloured words are shown in the editor's own text colour, which reads on the
        // editor's box (grabbed without the caret and the selection).
        p->editor->moveCursor(QTextCursor::End);
        p->editor->clearFocus();
        QTextCursor at(p->editor->document());
        at.setPosition(5);
        const QRect from = p->editor->cursorRect(at);
        at.movePosition(QTextCursor::End);
        const QRect words(from.left() + 1, from.top(), p->editor->cursorRect(at).left() - from.left() - 1, from.height());
        const double shown = measuredContrast(p->editor->viewport()->grab(words).toImage());
        qInfo("typed text on the editor: %.2f:1", shown);
        QVERIFY(shown >= 4.5);
        QTest::mouseClick(p->saveButton, Qt::LeftButton);
    }
    Dialogs::setColourResponder(nullptr);

    const QString rtf = SqliteShell::run(f.path(), QStringLiteral("SELECT aciklama FROM il WHERE plaka = 1"));
    QVERIFY2(Rtf::looksLikeRtf(rtf), qPrintable(rtf));
    QTextDocument read;
    QVERIFY(Rtf::read(rtf, &read, QFont()));
    QCOMPARE(read.toPlainText(), QStringLiteral("Koyu temada yazılan metin"));
    for (QTextBlock b = read.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment piece = it.fragment();
            const bool coloured = colourFirstWord && piece.position() < 4;
            QVERIFY2(piece.charFormat().hasProperty(QTextFormat::ForegroundBrush) == coloured,
                     qPrintable(piece.text() + QStringLiteral(" in ") + rtf));
            if (coloured)
                QCOMPARE(piece.charFormat().foreground().color(), QColor(Qt::black));
        }
    if (colourFirstWord)
        QVERIFY2(rtf.contains(QStringLiteral("{\\colortbl ;\\red0\\green0\\blue0;}")), qPrintable(rtf));
    else
        QVERIFY2(!rtf.contains(QStringLiteral("\\red")) && !rtf.contains(QStringLiteral("\\cf1")), qPrintable(rtf));
}

void DesktopThemeTest::textReadsUnderTheDarkTheme_data()
{
    QTest::addColumn<int>("skin");
    for (int skin = 0; skin < 3; ++skin)
        QTest::newRow(skinItems[skin]) << skin;
}

// The search text on the search box and the district list's title on its title row, as
// drawn: at least 4.5:1.
void DesktopThemeTest::textReadsUnderTheDarkTheme()
{
    QFETCH(int, skin);
    Fixture f = smallFixture();
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    choose(form, skin);
    form.Edit1->setFocus();
    typeText(form.Edit1, QStringLiteral("Ada"));
    QCOMPARE(form.Edit1->text(), QStringLiteral("Ada"));
    // The box's inside, without its frame.
    const QImage search = form.Edit1->grab(form.Edit1->rect().adjusted(3, 3, -3, -3)).toImage();
    QHeaderView* titles = form.SrDBGrid1->horizontalHeader();
    const QImage title = titles->viewport()->grab(QRect(0, 0, titles->sectionSize(0) - 1, titles->height() - 1)).toImage();
    const double searchContrast = measuredContrast(search), titleContrast = measuredContrast(title);
    qInfo("%s: search text %.2f:1, district list title %.2f:1", skinItems[skin], searchContrast, titleContrast);
    QVERIFY(searchContrast >= 4.5);
    QVERIFY(titleContrast >= 4.5);
}

// The window's controls, the program's message boxes, the chooser's pop-up and the tooltips
// all have the control palette, not the desktop's.
void DesktopThemeTest::everyWindowTakesTheControlPalette()
{
    Fixture f = smallFixture();
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QPalette expected = controlPalette();
    const QList<QPalette::ColorRole> roles = {QPalette::WindowText,      QPalette::Text,           QPalette::ButtonText,
                                              QPalette::Window,          QPalette::Button,         QPalette::Highlight,
                                              QPalette::HighlightedText, QPalette::PlaceholderText};
    const auto check = [&](QWidget* w, const QPalette& p) {
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Disabled})
            for (QPalette::ColorRole role : roles)
                if (p.color(group, role) != expected.color(group, role))
                    return QStringLiteral("%1: group %2 role %3 is %4")
                        .arg(w ? w->metaObject()->className() : "tooltip")
                        .arg(group)
                        .arg(role)
                        .arg(p.color(group, role).name());
        return QString();
    };
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Velora"), QStringLiteral("x"), QMessageBox::Ok, &form);
    form.cbSkinList->showPopup();
    QWidget* popup = form.cbSkinList->view()->window();
    QVERIFY(popup->isVisible());
    const QList<QWidget*> windows = {&form, form.Edit1, form.SrDBGrid1->horizontalHeader(),
                                     &box,  popup,      form.cbSkinList->view()};
    for (QWidget* w : windows) {
        const QString wrong = check(w, w->palette());
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }
    form.cbSkinList->hidePopup();
    QCOMPARE(check(nullptr, QToolTip::palette()), QString());
    // No control of the window has a colour of the desktop's (where the control palette's
    // differs), in any role.
    const QPalette desktop = QStyleFactory::create(QStringLiteral("Fusion"))->standardPalette();
    for (QWidget* w : form.findChildren<QWidget*>())
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            for (int role = 0; role < QPalette::NColorRoles; ++role) {
                const auto r = QPalette::ColorRole(role);
                const QColor c = w->palette().color(group, r);
                QVERIFY2(c != desktop.color(group, r) || c == expected.color(group, r),
                         qPrintable(QStringLiteral("%1 group %2 role %3").arg(w->objectName()).arg(group).arg(role)));
            }
}

// Where the skin paints, the window is the same under the light and the dark desktop theme,
// and as without any.
void DesktopThemeTest::lightDarkAndNoThemeLookTheSame()
{
    Fixture f = smallFixture();
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QList<QPair<QString, QImage>> dark = grabViews(form);
    QCOMPARE(dark.last().first, QStringLiteral("preview"));
    for (const char* theme : {"Adwaita", "none"}) {
        QTemporaryDir dir;
        QProcess copy;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const bool noTheme = qstrcmp(theme, "none") == 0;
        if (noTheme) {   // Qt's own palette and fonts
            env.remove(QStringLiteral("QT_QPA_PLATFORMTHEME"));
            env.remove(QStringLiteral("GTK_THEME"));
        } else {
            env.insert(QStringLiteral("GTK_THEME"), QString::fromLatin1(theme));
        }
        copy.setProcessEnvironment(env);
        copy.setProcessChannelMode(QProcess::ForwardedChannels);
        copy.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--grab-to"), dir.path()});
        QVERIFY(copy.waitForFinished(120000));
        QCOMPARE(copy.exitCode(), 0);
        for (const auto& [name, image] : dark) {
            // The preview writes in the desktop's font, which only the gtk3 theme gives: its
            // colours are compared between the light and the dark theme.
            if (noTheme && name == QLatin1String("preview"))
                continue;
            const QImage other(dir.filePath(name + QStringLiteral(".png")));
            QCOMPARE(other.size(), image.size());
            int differing = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    differing += (image.pixel(x, y) | 0xFF000000u) != (other.pixel(x, y) | 0xFF000000u);
            QVERIFY2(differing == 0, qPrintable(QStringLiteral("%1 under %2: %3 pixels differ from the dark theme's")
                                                    .arg(name, QString::fromLatin1(theme))
                                                    .arg(differing)));
        }
    }
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int grabTo = args.indexOf(QStringLiteral("--grab-to"));
    if (grabTo > 0 && grabTo + 1 < args.size())
        return writeGrabs(args.at(grabTo + 1));
    DesktopThemeTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_desktoptheme.moc"
