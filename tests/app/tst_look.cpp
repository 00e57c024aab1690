// What the window looks like to a reader: texts shown whole, captions against their boxes,
// the skin's colours on every effect label, keys and focus signs.
#include "DBRichEdit.h"
#include "DistrictView.h"
#include "EffectLabel.h"
#include "Fixture.h"
#include "PrintOptionsView.h"
#include "ProvinceView.h"
#include "TColor.h"
#include "TForm1.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QGraphicsEffect>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QtTest>

namespace {

void choose(TForm1& form, int index)
{
    form.cbSkinList->setCurrentIndex(index);
    emit form.cbSkinList->activated(index);
}

// The columns where the label's own text (not its shadow) has ink: the pixels nearest its
// text colour, on a grab without the effect.
QPair<int, int> inkColumns(QLabel* label, const QColor& text)
{
    QGraphicsEffect* effect = label->graphicsEffect();
    if (effect)
        effect->setEnabled(false);
    const QImage image = label->grab().toImage();
    if (effect)
        effect->setEnabled(true);
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - text.red()) + qAbs(c.green() - text.green()) + qAbs(c.blue() - text.blue()) < 60) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    return {first, last};
}

}   // namespace

class LookTest : public QObject {
    Q_OBJECT
private slots:
    void shadowFollowsTheText();
    void generalInformationShowsWhole();
    void captionsEndAtTheirBoxes_data();
    void captionsEndAtTheirBoxes();
    void printCaptionTakesTheSkinsColour_data();
    void printCaptionTakesTheSkinsColour();
    void chooserShowsItsSchemeFlat_data();
    void chooserShowsItsSchemeFlat();
    void chooserShowsItsFocus();
    void returnPressesAViewButton_data();
    void returnPressesAViewButton();
    void tabReachesTheProvinceDescription();
    void browsedDescriptionShowsCaretAndFocus();
};

void LookTest::generalInformationShowsWhole()
{
    Fixture f = smallFixture();
    TForm1 form;
    form.show();
    form.sButton4->click();
    QLabel* label = form.Label10;
    QVERIFY(label->isVisible());
    const QFontMetrics fm(label->font());
    const QStringList lines = label->text().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 7);
    for (QString line : lines) {
        line.remove(QRegularExpression(QStringLiteral("\\s+$")));   // what shows of it
        QVERIFY2(fm.horizontalAdvance(line) <= label->contentsRect().width(), qPrintable(line));
    }
    QVERIFY(fm.lineSpacing() * 7 <= label->contentsRect().height() + fm.leading());
    // ... and within the area it lies on.
    QVERIFY(label->parentWidget()->rect().contains(label->geometry()));
}

void LookTest::captionsEndAtTheirBoxes_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("rightEdge");   // the last column the text may cover, +1
    for (const char* name :
         {"sLabelFX4", "sLabelFX2", "sLabelFX3", "sLabelFX10", "sLabelFX6", "sLabelFX7", "sLabelFX8", "sLabelFX9"})
        QTest::newRow(name) << name << 119;
    QTest::newRow("sLabelFX16") << "sLabelFX16" << 245;
    for (const char* name : {"sLabelFX5", "sLabelFX11", "sLabelFX13", "sLabelFX14"})
        QTest::newRow(name) << name << 109;
}

void LookTest::captionsEndAtTheirBoxes()
{
    QFETCH(QString, caption);
    QFETCH(int, rightEdge);
    Fixture f = smallFixture();
    TForm1 form;
    form.show();
    form.districtView();   // the district view's captions are among those checked
    auto* label = form.findChild<EffectLabel*>(caption);
    QVERIFY(label);
    QCOMPARE(label->geometry().right() + 1, rightEdge);
    const auto [first, last] = inkColumns(label, label->textColor());
    QVERIFY(first >= 0);
    // The text's last ink lies at most 2 px (the glyph's own bearing) before the edge.
    QVERIFY2(label->x() + last >= rightEdge - 3 && label->x() + last < rightEdge,
             qPrintable(QString::number(label->x() + last)));
    if (caption == QLatin1String("sLabelFX10")) {
        // The count after it keeps its place and does not touch the caption.
        QCOMPARE(form.provinceView()->Label_ilce->x(), 120);
    }
}

void LookTest::printCaptionTakesTheSkinsColour_data()
{
    QTest::addColumn<int>("skin");
    QTest::addColumn<QColor>("text");
    QTest::newRow("Deri Kaplama") << 0 << QColor(Qt::white);
    QTest::newRow("Mavi Plastik") << 1 << tcolor(16768169);
    QTest::newRow("Ahşap") << 2 << tcolor(12249087);
}

void LookTest::printCaptionTakesTheSkinsColour()
{
    QFETCH(int, skin);
    QFETCH(QColor, text);
    Fixture f = smallFixture();
    TForm1 form;
    form.show();
    choose(form, skin);
    form.BtnYazdir->click();
    auto* label = qobject_cast<EffectLabel*>(form.findChild<QLabel*>(QStringLiteral("sLabelFX18")));
    QVERIFY(label);
    QVERIFY(label->isVisible());
    QCOMPARE(label->textColor(), text);
    // Drawn in that colour over the same shadow as the window's other captions.
    QVERIFY(inkColumns(label, text).first >= 0);
    auto* caption = form.provinceView()->sLabelFX2;
    QCOMPARE(label->graphicsEffect()->metaObject(), caption->graphicsEffect()->metaObject());
}

void LookTest::chooserShowsItsSchemeFlat_data()
{
    QTest::addColumn<int>("skin");
    QTest::addColumn<QColor>("box");
    QTest::newRow("Deri Kaplama") << 0 << tcolor(15592943);
    QTest::newRow("Mavi Plastik") << 1 << tcolor(15722459);
    QTest::newRow("Ahşap") << 2 << tcolor(13426410);
}

void LookTest::chooserShowsItsSchemeFlat()
{
    QFETCH(int, skin);
    QFETCH(QColor, box);
    Fixture f = smallFixture();
    TForm1 form;
    form.show();
    choose(form, skin);
    QComboBox* chooser = form.cbSkinList;
    // The whole field left of the drop-down button, top to bottom inside the frame, is the
    // scheme's colour wherever no text is drawn.
    const QImage image = chooser->grab().toImage();
    for (int y = 2; y < image.height() - 2; ++y) {
        QCOMPARE(image.pixelColor(2, y), box);
        QCOMPARE(image.pixelColor(image.width() - 20, y), box);
    }
    chooser->showPopup();
    QAbstractItemView* view = chooser->view();
    QTRY_VERIFY(view->isVisible());
    for (int i = 0; i < chooser->count(); ++i)
        QCOMPARE(view->visualRect(chooser->model()->index(i, 0)).height(), 13);
    chooser->hidePopup();
}

void LookTest::chooserShowsItsFocus()
{
    Fixture f = smallFixture();
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QComboBox* chooser = form.cbSkinList;
    const QImage before = chooser->grab().toImage();
    chooser->setFocus(Qt::MouseFocusReason);   // as a click gives it
    QTRY_VERIFY(chooser->hasFocus());
    const QImage focused = chooser->grab().toImage();
    QVERIFY(focused != before);
    // The frame changes, the field does not.
    QVERIFY(focused.pixelColor(0, chooser->height() / 2) != before.pixelColor(0, chooser->height() / 2));
    QCOMPARE(focused.pixelColor(3, 3), before.pixelColor(3, 3));
    // The arrow keys switch skins from there.
    QTest::keyClick(chooser, Qt::Key_Up);
    QCOMPARE(form.cbSkinList->currentText(), QStringLiteral("Deri Kaplama"));
}

void LookTest::returnPressesAViewButton_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("panel");   // the view it shows
    QTest::newRow("sButton2 Return") << "sButton2" << int(Qt::Key_Return) << "Panel_ilce";
    QTest::newRow("sButton3 Enter") << "sButton3" << int(Qt::Key_Enter) << "Panel_kayit";
    QTest::newRow("BtnYazdir Return") << "BtnYazdir" << int(Qt::Key_Return) << "Panel_yazdir";
    QTest::newRow("sButton4 Enter") << "sButton4" << int(Qt::Key_Enter) << "";
    QTest::newRow("sButton1 Space") << "sButton1" << int(Qt::Key_Space) << "Panel_il";
}

void LookTest::returnPressesAViewButton()
{
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(QString, panel);
    Fixture f = smallFixture();
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    if (panel == QLatin1String("Panel_il"))
        form.sButton2->click();   // so that pressing it shows a change
    else
        form.sButton1->click();
    auto* b = form.findChild<QPushButton*>(button);
    b->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(b->hasFocus());
    const Qt::KeyboardModifiers mods = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    QTest::keyClick(b, Qt::Key(key), mods);
    const QStringList panels{"Panel_il", "Panel_ilce", "Panel_kayit", "Panel_yazdir"};
    for (const QString& name : panels)
        QCOMPARE(form.findChild<QWidget*>(name)->isVisible(), name == panel);
    if (panel.isEmpty())
        QVERIFY(form.Label10->isVisible());   // "Genel Bilgiler"
}

void LookTest::tabReachesTheProvinceDescription()
{
    Fixture f = smallFixture();
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QApplication::setActiveWindow(&form);
    form.sButton1->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(form.sButton1->hasFocus());
    // From the tool bar, Tab goes through the visible controls that take the focus; on the
    // way to the description it stops on nothing the user cannot see or use.
    QWidget* reached = nullptr;
    for (int i = 0; i < 30 && !reached; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* w = QApplication::focusWidget();
        QVERIFY(w);
        if (w == form.Yazi1)
            reached = w;
        else
            QVERIFY2(qobject_cast<QAbstractButton*>(w) || qobject_cast<QAbstractItemView*>(w)
                         || qobject_cast<QLineEdit*>(w),
                     qPrintable(w->objectName() + QLatin1Char(' ') + QString::fromLatin1(w->metaObject()->className())));
    }
    QCOMPARE(reached, static_cast<QWidget*>(form.Yazi1));
}

void LookTest::browsedDescriptionShowsCaretAndFocus()
{
    Fixture f = smallFixture();
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QApplication::setActiveWindow(&form);
    QTextEdit* editor = form.Yazi1;
    QVERIFY(editor->isReadOnly());   // browse state
    const QRect geometry = editor->geometry();
    const QImage unfocused = editor->grab().toImage();
    editor->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(editor->hasFocus());
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);   // the caret moves in browse state
    // The caret: a column of text-coloured pixels at the cursor's place, in one of the
    // grabs over more than a blink period.
    bool caret = false;
    for (int i = 0; i < 14 && !caret; ++i) {
        const QRect r = editor->cursorRect();
        const QImage view = editor->viewport()->grab().toImage();
        int dark = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.left() + 1; ++x)
                dark += qGray(view.pixel(x, y)) < 80;
        caret = dark >= r.height() - 2;
        if (!caret)
            QTest::qWait(100);
    }
    QVERIFY(caret);
    // The focus sign: the frame changes colour; the editor keeps its place and size.
    const QImage focused = editor->grab().toImage();
    QCOMPARE(editor->geometry(), geometry);
    QVERIFY(focused.pixelColor(0, editor->height() / 2) != unfocused.pixelColor(0, editor->height() / 2));
    QVERIFY(focused.pixelColor(editor->width() / 2, 0) != unfocused.pixelColor(editor->width() / 2, 0));
}

// A caption's shadow is kept from one paint to the next while its text stays; a new text gets
// a new shadow, drawn as for a caption that had that text from the start.
void LookTest::shadowFollowsTheText()
{
    QWidget panel;
    panel.resize(200, 60);
    QPalette p = panel.palette();
    p.setColor(QPalette::Window, QColor(169, 204, 225));
    panel.setPalette(p);
    panel.setAutoFillBackground(true);
    auto* changed = new EffectLabel(QStringLiteral("12"), &panel);
    auto* fresh = new EffectLabel(QStringLiteral("12345"), &panel);
    for (EffectLabel* l : {changed, fresh})
        l->setGeometry(10, l == changed ? 5 : 30, 120, 21);
    panel.show();
    panel.grab();   // the first text's shadow is made and kept
    changed->setText(QStringLiteral("12345"));
    const QImage all = panel.grab().toImage();
    QCOMPARE(all.copy(changed->geometry()), all.copy(fresh->geometry()));
}

QTEST_MAIN(LookTest)
#include "tst_look.moc"
