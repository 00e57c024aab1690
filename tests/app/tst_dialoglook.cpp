// The program's message boxes and its preview wear the skin in force, as the window does: the
// colour scheme's ground, the skin's button face, and texts that read on them.
#include "ColourScheme.h"
#include "ControlPalette.h"
#include "DBRichEdit.h"
#include "DescriptionEditor.h"
#include "Fixture.h"
#include "PreviewWindow.h"
#include "SkinColour.h"
#include "SkinManager.h"
#include "TForm1.h"
#include "Typing.h"
#include "WindowInSkin.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <functional>

namespace {

// Runs `look` on the modal window that `open` shows, once it is on the screen, and closes it
// with `close`.
void onModal(const std::function<void()>& open, const std::function<void(QWidget*)>& look,
             const std::function<void(QWidget*)>& close)
{
    bool seen = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || seen)
            return;
        seen = true;
        poll.stop();
        if (QTest::qWaitForWindowExposed(modal)) {
            QTest::qWait(50);
            look(modal);
        }
        close(modal);
    });
    poll.start();
    open();
    QVERIFY(seen);
}

// The colours the skin in force gives the dialogs.
QPalette lookOf(TForm1& form, int skin)
{
    return dialogPalette(form.skinManager()->skin(), *schemeFor(skin));
}

// How far apart two colours are, channel by channel.
int distance(const QColor& a, const QColor& b)
{
    return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue());
}

// The contrast of a control's text: its inkiest pixel against the colour at `ground`.
double textContrast(QWidget* w, const QPoint& ground)
{
    const QImage image = w->grab().toImage();
    const QColor background = image.pixelColor(ground);
    double best = 1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            best = std::max(best, contrastRatio(image.pixelColor(x, y), background));
    return best;
}

struct Measured {
    QColor ground, face;
    QColor faceOfSkin;   // the same button drawn apart with the skin's button colour
    double text = 0, buttonText = 0;
};

// What a dialog's ground, one of its buttons and one of its texts show.
Measured measure(QWidget* window, QPushButton* button, QLabel* text, const QPalette& look)
{
    Measured m;
    m.ground = window->grab().toImage().pixelColor(window->width() - 3, window->height() - 3);
    m.face = button->grab().toImage().pixelColor(4, button->height() / 2);
    QPushButton reference(button->text());
    reference.setPalette(look);
    reference.setDefault(button->isDefault());
    reference.resize(button->size());
    m.faceOfSkin = reference.grab().toImage().pixelColor(4, button->height() / 2);
    m.buttonText = textContrast(button, {4, button->height() / 2});
    m.text = textContrast(text, {1, 1});
    return m;
}

void compareLook(const Measured& m, const QPalette& look, const char* skin)
{
    qInfo("%s: ground %s (scheme %s), button face %s (drawn from the skin's %s: %s), text %.2f:1, button text %.2f:1",
          skin, qPrintable(m.ground.name()), qPrintable(look.color(QPalette::Window).name()), qPrintable(m.face.name()),
          qPrintable(look.color(QPalette::Button).name()), qPrintable(m.faceOfSkin.name()), m.text, m.buttonText);
    QCOMPARE(m.ground, look.color(QPalette::Window));   // the scheme's window colour
    // The style shades and softens the face (and tints a default button): it is compared with
    // a button drawn with the skin's colour.
    QVERIFY2(distance(m.face, m.faceOfSkin) < 10, qPrintable(m.face.name() + QLatin1Char(' ') + m.faceOfSkin.name()));
    QVERIFY(m.text >= 4.5);
    QVERIFY(m.buttonText >= 4.5);
}

}   // namespace

class DialogLookTest : public QObject {
    Q_OBJECT
private slots:
    void boxWearsTheSkin_data();
    void boxWearsTheSkin();
    void previewWearsTheSkin_data() { boxWearsTheSkin_data(); }
    void previewWearsTheSkin();
    void colourDialogWearsTheSkin_data() { boxWearsTheSkin_data(); }
    void colourDialogWearsTheSkin();
};

void DialogLookTest::boxWearsTheSkin_data()
{
    QTest::addColumn<int>("skin");
    QTest::newRow("Deri Kaplama") << 0;
    QTest::newRow("Mavi Plastik") << 1;
    QTest::newRow("Ahşap") << 2;
}

// The box of a search that finds nothing: typed into the search box.
void DialogLookTest::boxWearsTheSkin()
{
    QFETCH(int, skin);
    Fixture f = smallFixture();
    TForm1 form;
    QVERIFY(showInSkin(form, skin));
    const QPalette look = lookOf(form, skin);
    QCOMPARE(look.color(QPalette::Window), schemeFor(skin)->windowBrush);

    Measured m;
    QString caption, text;
    QStringList buttons;
    onModal([&] { QTest::keyClicks(form.Edit1, QStringLiteral("Q")); },
            [&](QWidget* w) {
                auto* box = qobject_cast<QMessageBox*>(w);
                QVERIFY(box);
                caption = box->windowTitle();
                text = box->text();
                for (QAbstractButton* b : box->buttons())
                    buttons << b->text();
                QLabel* label = nullptr;
                for (QLabel* l : box->findChildren<QLabel*>())
                    if (l->text() == box->text())
                        label = l;
                QVERIFY(label);
                m = measure(box, qobject_cast<QPushButton*>(box->buttons().first()), label, look);
            },
            [](QWidget* w) { QTest::mouseClick(static_cast<QMessageBox*>(w)->buttons().first(), Qt::LeftButton); });
    // The box says what it said before.
    QCOMPARE(caption, QStringLiteral("Information"));
    QCOMPARE(text, QStringLiteral("Kayıt bulunamadı."));
    QCOMPARE(buttons, QStringList{QStringLiteral("OK")});
    compareLook(m, look, QTest::currentDataTag());
}

// The preview of the province report, opened from the print view with the preview ticked.
void DialogLookTest::previewWearsTheSkin()
{
    QFETCH(int, skin);
    Fixture f = smallFixture();
    TForm1 form;
    QVERIFY(showInSkin(form, skin));
    const QPalette look = lookOf(form, skin);
    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("BtnYazdir")), Qt::LeftButton);
    auto* preview = form.findChild<QCheckBox*>(QStringLiteral("ChkYazdir"));
    QVERIFY(preview);
    if (!preview->isChecked())
        QTest::mouseClick(preview, Qt::LeftButton);

    Measured m;
    QColor toolBar;
    onModal([&] { QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("BtnYazdir1")), Qt::LeftButton); },
            [&](QWidget* w) {
                auto* window = qobject_cast<PreviewWindow*>(w);
                QVERIFY(window);
                // The find bar shows its caption and button.
                QTest::mouseClick(window->ToolBar->widgetForAction(window->FindButton), Qt::LeftButton);
                QTRY_VERIFY(window->FindBar->isVisible());
                QLabel* caption = window->FindBar->findChild<QLabel*>();
                QVERIFY(caption);
                m = measure(window->FindBar, window->FindNextButton, caption, look);
                toolBar = window->ToolBar->grab().toImage().pixelColor(window->ToolBar->width() - 3, 3);
            },
            [](QWidget* w) { QTest::mouseClick(static_cast<PreviewWindow*>(w)->CloseButton, Qt::LeftButton); });
    QVERIFY(!QApplication::activeModalWidget());
    compareLook(m, look, QTest::currentDataTag());
    QVERIFY2(distance(toolBar, look.color(QPalette::Window)) < 30, qPrintable(toolBar.name()));
}

// The colour dialog of the province description, opened on a selection while editing.
void DialogLookTest::colourDialogWearsTheSkin()
{
    QFETCH(int, skin);
    Fixture f = smallFixture();
    TForm1 form;
    QVERIFY(showInSkin(form, skin));
    const QPalette look = lookOf(form, skin);
    DescriptionEditor* p = form.provinceDescription();
    QTest::mouseClick(p->editButton, Qt::LeftButton);
    QApplication::processEvents();
    typeText(p->editor, QStringLiteral("Renkli"));
    QTest::keyClick(p->editor, Qt::Key_Home, Qt::ShiftModifier);

    Measured m;
    onModal([&] { QTest::mouseClick(p->colourButton, Qt::LeftButton); },
            [&](QWidget* w) {
                auto* dialog = qobject_cast<QColorDialog*>(w);
                QVERIFY(dialog);
                auto* buttons = dialog->findChild<QDialogButtonBox*>();
                QVERIFY(buttons && !buttons->buttons().isEmpty());
                QLabel* label = nullptr;
                for (QLabel* l : dialog->findChildren<QLabel*>())
                    if (!label && l->isVisible() && !l->text().isEmpty())
                        label = l;
                QVERIFY(label);
                m = measure(dialog, qobject_cast<QPushButton*>(buttons->buttons().first()), label, look);
            },
            [](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    compareLook(m, look, QTest::currentDataTag());
    QTest::mouseClick(p->saveButton, Qt::LeftButton);
}

QTEST_MAIN(DialogLookTest)
#include "tst_dialoglook.moc"
