// What the window looks like to a reader: texts shown whole, captions against their boxes,
// the skin's colours on every effect label, keys and focus signs.
#include "DistrictView.h"
#include "EffectLabel.h"
#include "Fixture.h"
#include "PrintOptionsView.h"
#include "ProvinceView.h"
#include "TColor.h"
#include "TForm1.h"

#include <QComboBox>
#include <QGraphicsEffect>
#include <QPushButton>
#include <QFontMetrics>
#include <QLineEdit>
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

} // namespace

class LookTest : public QObject {
    Q_OBJECT
private slots:
    void generalInformationShowsWhole();
    void captionsEndAtTheirBoxes_data();
    void captionsEndAtTheirBoxes();
    void printCaptionTakesTheSkinsColour_data();
    void printCaptionTakesTheSkinsColour();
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
    for (const char* name : {"sLabelFX4", "sLabelFX2", "sLabelFX3", "sLabelFX10", "sLabelFX6", "sLabelFX7",
                             "sLabelFX8", "sLabelFX9"})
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

QTEST_MAIN(LookTest)
#include "tst_look.moc"
