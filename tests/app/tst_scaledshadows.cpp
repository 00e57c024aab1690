// The effect labels on screens of every pixel ratio: each label's text and shadow look as at
// ratio 1, scaled, and no shadow is cut off. The scale factor is read when a program starts,
// so the test starts itself once per ratio to measure the window's labels there.
#include "EffectLabel.h"
#include "Fixture.h"
#include "ScaledChild.h"
#include "TForm1.h"

#include <QAbstractButton>
#include <QGraphicsEffect>
#include <QtTest>

namespace {

const char* const measureArgument = "--measure";

// The labels measured, each with the tool bar button that shows its view (none: always shown).
struct Case {
    const char* label;
    const char* button;
};
const Case cases[] = {
    {"sLabelFX1", nullptr},                                   // the title "Velora 1.0"
    {"sWebLabel1", nullptr},                                  // the address link, right-aligned
    {"sLabelFX4", "sButton1"},                                // a province caption, right-aligned beside its box
    {"sLabelFX10", "sButton1"},  {"sLabelFX5", "sButton2"},   // a district caption
    {"sLabelFX18", "BtnYazdir"},                              // "Yazdırma Seçenekleri"
    {"Label10", "sButton4"},                                  // the general information, several lines
};

// Where a label's text and its shadow have ink on the window, in device pixels from the label's
// top left corner.
struct Ink {
    QRect text;
    QRect shadow;
};

// The pixels a label changes on the window: its text where it is drawn without the effect,
// its shadow where the effect darkens the window by more than a quarter beyond the text. Read off
// the window itself, so that whatever covers a shadow (a box beside it, the panel's edge) shows.
Ink inkOf(QLabel* label)
{
    QWidget* window = label->window();
    const int reach = 12;   // beyond the shadow's reach around the label
    const QRect area = QRect(label->mapTo(window, QPoint()), label->size()).adjusted(-reach, -reach, reach, reach);
    const auto grab = [&] { return window->grab(area).toImage().convertToFormat(QImage::Format_RGB32); };
    label->hide();
    const QImage bare = grab();
    label->show();
    label->graphicsEffect()->setEnabled(false);
    const QImage plain = grab();
    label->graphicsEffect()->setEnabled(true);
    const QImage shaded = grab();
    const auto sum = [](QRgb c) { return qRed(c) + qGreen(c) + qBlue(c); };
    const auto apart = [](QRgb a, QRgb b) {
        return qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b));
    };
    Ink ink;
    for (int y = 0; y < shaded.height(); ++y)
        for (int x = 0; x < shaded.width(); ++x) {
            const QRgb b = bare.pixel(x, y), p = plain.pixel(x, y), s = shaded.pixel(x, y);
            if (apart(p, b) > 60)
                ink.text |= QRect(x, y, 1, 1);
            else if (4 * (sum(p) - sum(s)) > sum(p))
                ink.shadow |= QRect(x, y, 1, 1);
        }
    const int origin = qRound(reach * window->devicePixelRatio());
    ink.text.translate(-origin, -origin);
    ink.shadow.translate(-origin, -origin);
    return ink;
}

QString rectText(const QRect& r)
{
    return QStringLiteral("%1 %2 %3 %4").arg(r.left()).arg(r.top()).arg(r.right()).arg(r.bottom());
}

QRect rectOf(const QStringList& words, int from)
{
    return QRect(QPoint(words.at(from).toInt(), words.at(from + 1).toInt()),
                 QPoint(words.at(from + 2).toInt(), words.at(from + 3).toInt()));
}

// Run as a child: the window at this program's ratio, one line per label, "NAME TEXT SHADOW
// SIZE" with the rectangles as four numbers and the label's size in device pixels.
int measure(int argc, char** argv)
{
    QApplication app(argc, argv);
    Fixture f = smallFixture();
    TForm1 form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 2;
    QTextStream out(stdout);
    for (const Case& c : cases) {
        if (c.button)
            form.findChild<QAbstractButton*>(QString::fromLatin1(c.button))->click();
        auto* label = form.findChild<QLabel*>(QString::fromLatin1(c.label));
        if (!label || !label->isVisible() || !label->graphicsEffect())
            return 3;
        const Ink ink = inkOf(label);
        const QSize size = label->size() * form.devicePixelRatio();
        out << c.label << ' ' << rectText(ink.text) << ' ' << rectText(ink.shadow) << ' ' << size.width() << ' '
            << size.height() << '\n';
    }
    return 0;
}

}   // namespace

class ScaledShadowsTest : public QObject {
    Q_OBJECT
private slots:
    void shadowFollowsTheTextAtEveryRatio_data();
    void shadowFollowsTheTextAtEveryRatio();

private:
    // The labels' ink at one ratio, measured by a child program; by label name.
    QHash<QString, QStringList> inkAt(const QString& ratio);
    QHash<QString, QHash<QString, QStringList>> m_measured;   // by ratio
};

QHash<QString, QStringList> ScaledShadowsTest::inkAt(const QString& ratio)
{
    if (m_measured.contains(ratio))
        return m_measured.value(ratio);
    QHash<QString, QStringList> lines;
    for (const QString& line : linesOfChildAt(ratio, measureArgument, 60000)) {
        const QStringList words = line.split(QLatin1Char(' '));
        if (words.size() == 11)
            lines.insert(words.first(), words);
    }
    m_measured.insert(ratio, lines);
    return lines;
}

void ScaledShadowsTest::shadowFollowsTheTextAtEveryRatio_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("ratio");
    for (const Case& c : cases)
        for (const char* ratio : {"1.25", "1.5", "2"})   // against the label at ratio 1
            QTest::addRow("%s at %s", c.label, ratio) << QString::fromLatin1(c.label) << QString::fromLatin1(ratio);
}

void ScaledShadowsTest::shadowFollowsTheTextAtEveryRatio()
{
    QFETCH(QString, label);
    QFETCH(QString, ratio);
    const QStringList base = inkAt(QStringLiteral("1")).value(label);
    const QStringList scaled = inkAt(ratio).value(label);
    QVERIFY2(base.size() == 11 && scaled.size() == 11, "the child program measured the label");
    const qreal r = ratio.toDouble();
    const QRect text1 = rectOf(base, 1), shadow1 = rectOf(base, 5);
    const QRect text = rectOf(scaled, 1), shadow = rectOf(scaled, 5);
    const QSize size(scaled.at(9).toInt(), scaled.at(10).toInt());
    QVERIFY(!text1.isEmpty() && !shadow1.isEmpty());
    QVERIFY(!text.isEmpty());
    QVERIFY2(!shadow.isEmpty(), "the shadow shows");
    // A shadow cut off by the box beside it or the panel's edge ends early on that side.
    // Each edge of the shadow lies as far from the text's edge as at ratio 1, scaled; a device
    // pixel or two apart where rounding and the font's hinting differ.
    const auto near = [&](int at, int at1) { return qAbs(at - at1 * r) <= 2.0; };
    const QString figures = QStringLiteral("text %1, shadow %2 (at 1: text %3, shadow %4)")
                                .arg(rectText(text), rectText(shadow), rectText(text1), rectText(shadow1));
    QVERIFY2(near(shadow.left() - text.left(), shadow1.left() - text1.left()), qPrintable(figures));
    QVERIFY2(near(shadow.top() - text.top(), shadow1.top() - text1.top()), qPrintable(figures));
    QVERIFY2(near(shadow.right() - text.right(), shadow1.right() - text1.right()), qPrintable(figures));
    QVERIFY2(near(shadow.bottom() - text.bottom(), shadow1.bottom() - text1.bottom()), qPrintable(figures));
    // The text keeps its place in the label: its top, and the edge it is aligned to.
    QVERIFY2(near(text.top(), text1.top()), qPrintable(figures));
    QVERIFY2(near(text.left(), text1.left()) || near(text.right() - size.width(), text1.right() - base.at(9).toInt()),
             qPrintable(figures));
}

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], measureArgument) == 0)
        return measure(argc, argv);
    QApplication app(argc, argv);
    ScaledShadowsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_scaledshadows.moc"
