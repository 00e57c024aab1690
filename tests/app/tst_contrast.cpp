// How well the window's hardest texts and signs read, measured on its pixels in every skin
// and at two pixel ratios: each text's colour against what lies directly around its glyphs
// (4.5:1; 3:1 for pictures and focus signs), measured by a child program at each ratio.
#include "Contrast.h"
#include "DBNavigator.h"
#include "EffectLabel.h"
#include "Fixture.h"
#include "ScaledChild.h"
#include "TForm1.h"
#include "WebLabel.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QEnterEvent>
#include <QGraphicsEffect>
#include <QPushButton>
#include <QtTest>

namespace {

const char* const measureArgument = "--measure";
const char* const skinNames[] = {"Deri Kaplama", "Mavi Plastik", "Ahşap"};   // by chooser index

// How a case is measured: glyphs of a known colour against their ring, or a state's sign
// against what it stands on.
enum class Kind {
    EffectLabel,
    Link,
    LinkHover,
    InfoStrip,
    Button,
    ButtonHover,
    ButtonPressed,
    Disabled,
    NavigatorGlyph,
    FocusFrame
};

struct Case {
    const char* name;     // the control
    const char* button;   // the view button that shows it, or none
    Kind kind;
    double least;   // the ratio it must reach
    bool mended;    // false: still below it in some skin or at some ratio (expected to fail there)
};

const Case cases[] = {
    {"sLabelFX1", nullptr, Kind::EffectLabel, 4.5, true},        // the title, bold 12 pt
    {"sLabelFX2", "sButton1", Kind::EffectLabel, 4.5, true},     // a province caption
    {"sLabelFX12", "sButton2", Kind::EffectLabel, 4.5, true},    // "İLÇE DETAYLARI :"
    {"sLabelFX15", "sButton2", Kind::EffectLabel, 4.5, true},    // the sub-district heading on its panel
    {"Label10", "sButton4", Kind::EffectLabel, 4.5, true},       // the general information
    {"sLabelFX18", "BtnYazdir", Kind::EffectLabel, 4.5, true},   // "Yazdırma Seçenekleri"
    {"sWebLabel1", nullptr, Kind::Link, 4.5, true},
    {"sWebLabel1", nullptr, Kind::LinkHover, 4.5, true},
    {"sWebLabel2", "sButton3", Kind::Link, 4.5, true},   // on the left strip
    {"Label53", nullptr, Kind::InfoStrip, 4.5, true},    // white on the info strip
    {"sButton1", nullptr, Kind::Button, 4.5, true},
    {"sButton1", nullptr, Kind::ButtonHover, 4.5, true},
    {"sButton1", nullptr, Kind::ButtonPressed, 4.5, true},
    {"BtnYazdir1", "BtnYazdir", Kind::Button, 4.5, true},
    {"BtnYazdir1", "BtnYazdir", Kind::ButtonHover, 4.5, true},
    {"BtnYazdir1", "BtnYazdir", Kind::ButtonPressed, 4.5, true},
    {"CB1", "sButton3", Kind::Disabled, 4.5, false},          // "İlleri Göster", always disabled
    {"Post", "sButton3", Kind::NavigatorGlyph, 3.0, true},    // disabled while browsing
    {"Prior", "sButton3", Kind::NavigatorGlyph, 3.0, true},   // disabled on the first row
    {"CB2", "sButton3", Kind::FocusFrame, 3.0, true},
    {"ChkYazdir", "BtnYazdir", Kind::FocusFrame, 3.0, true},
};

const char* kindName(Kind k)
{
    switch (k) {
    case Kind::EffectLabel: return "text";
    case Kind::Link: return "link";
    case Kind::LinkHover: return "link under the pointer";
    case Kind::InfoStrip: return "info strip";
    case Kind::Button: return "button";
    case Kind::ButtonHover: return "button under the pointer";
    case Kind::ButtonPressed: return "button pressed";
    case Kind::Disabled: return "disabled caption";
    case Kind::NavigatorGlyph: return "disabled glyph";
    case Kind::FocusFrame: return "focus frame";
    }
    return "";
}

QString caseKey(const Case& c, int skin)
{
    return QStringLiteral("%1/%2/%3").arg(QString::fromLatin1(c.name), QString::fromLatin1(kindName(c.kind))).arg(skin);
}

// The window's pixels over a control and a margin around it, in device pixels.
QImage grabAround(QWidget* w, int margin)
{
    QWidget* window = w->window();
    const QRect r(w->mapTo(window, QPoint()), w->size());
    return window->grab(r.adjusted(-margin, -margin, margin, margin)).toImage();
}

// One case on the window as it stands: the worst ratio, or a negative value where the control
// could not be measured.
double measureCase(TForm1& form, const Case& c, int skin)
{
    const qreal dpr = form.devicePixelRatio();
    const int reach = qMax(2, qRound(2 * dpr));   // two pixels around each glyph
    const int margin = 6;
    const QRect inside(qRound(margin * dpr), qRound(margin * dpr), 0, 0);
    auto* w = form.findChild<QWidget*>(QString::fromLatin1(c.name));
    if (c.kind == Kind::NavigatorGlyph)
        w = form.findChild<QWidget*>(QStringLiteral("DBNavigator1"))->findChild<QWidget*>(QString::fromLatin1(c.name));
    if (!w)
        return -1;
    // The text's pixels are those where it, drawn alone, differs from the same place without
    // it: a label hidden or without its effect, a button's caption made clear or a tool
    // button's picture taken away a moment (a button stays hovered and pressed).
    const auto measured = [&](QWidget* on, const QColor& ink = QColor()) {
        // Another label lying beside or over this one (a count on its caption's row) is text
        // of its own, not this one's ground: it is left out while this one is measured.
        QList<QWidget*> hidden;
        const QRect reachOf = on->geometry().adjusted(-margin, -margin, margin, margin);
        for (QLabel* other : on->parentWidget()->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
            if (other != on && other->isVisible() && other->geometry().intersects(reachOf)) {
                other->hide();
                hidden << other;
            }
        const auto showHidden = qScopeGuard([&] {
            for (QWidget* other : hidden)
                other->show();
        });
        const QImage image = grabAround(on, margin);
        QImage bare, plain = image;
        if (auto* b = qobject_cast<QAbstractButton*>(on)) {
            if (b->text().isEmpty()) {
                const QIcon icon = b->icon();
                b->setIcon(QIcon());
                bare = grabAround(on, margin);
                b->setIcon(icon);
            } else {
                b->setStyleSheet(QStringLiteral("color: transparent;"));
                bare = grabAround(on, margin);
                b->setStyleSheet(QString());
            }
        } else {
            on->hide();
            bare = grabAround(on, margin);
            on->show();
            if (QGraphicsEffect* effect = on->graphicsEffect()) {
                effect->setEnabled(false);
                plain = grabAround(on, margin);
                effect->setEnabled(true);
            }
        }
        const QRect r = QRect(inside.topLeft(), on->size() * dpr);
        return contrast::glyphContrast(image, bare, plain, reach, r, 3, ink).ratio;
    };
    switch (c.kind) {
    case Kind::EffectLabel: return measured(w);
    case Kind::Link: return measured(w);
    case Kind::LinkHover:
    case Kind::InfoStrip: {
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(form.sWebLabel1, &enter);
        QWidget* on = c.kind == Kind::InfoStrip ? form.Label53 : w;
        const double ratio = on->isVisible() ? measured(on) : -2;
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(form.sWebLabel1, &leave);
        return ratio;
    }
    case Kind::Button:
    case Kind::ButtonHover:
    case Kind::ButtonPressed: {
        auto* b = static_cast<QPushButton*>(w);
        b->clearFocus();   // the focused look is another
        const bool hot = c.kind != Kind::Button;
        // The pointer over it (or away, over the window's corner); pressed, it stays there.
        QTest::mouseMove(hot ? static_cast<QWidget*>(b) : &form, hot ? b->rect().center() : QPoint(1, 1));
        if (!QTest::qWaitFor([&] { return b->underMouse() == hot; }, 300))
            return -5;
        b->setDown(c.kind == Kind::ButtonPressed);
        const double ratio = measured(b);
        b->setDown(false);
        QTest::mouseMove(&form, QPoint(1, 1));
        return ratio;
    }
    case Kind::Disabled:
        if (w->isEnabled())
            return -3;
        return measured(w);
    case Kind::NavigatorGlyph:
        if (w->isEnabled())
            return -3;
        return measured(w, DBNavigator::disabledGlyphColour());
    case Kind::FocusFrame: {
        QApplication::setActiveWindow(&form);
        form.sButton1->setFocus(Qt::OtherFocusReason);
        const QImage without = grabAround(w, 3);
        // Reached with the keyboard from a neighbour in the tab order, as a keyboard user comes
        // to it (not from a grid, where Tab moves between cells).
        const auto takesTab = [w](QWidget* n) {
            return n == w || (n->isVisible() && n->isEnabled() && (n->focusPolicy() & Qt::TabFocus));
        };
        QWidget* after = w->nextInFocusChain();
        while (!takesTab(after))
            after = after->nextInFocusChain();
        QWidget* before = w->previousInFocusChain();
        while (!takesTab(before))
            before = before->previousInFocusChain();
        const bool back = !qobject_cast<QAbstractItemView*>(after);
        QWidget* from = back ? after : before;
        from->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(from, back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
        if (!w->hasFocus())
            return -4;
        const QImage with = grabAround(w, 3);
        return contrast::changeContrast(without, with);
    }
    }
    return -1;
}

// Run as a child: every case in every skin, one line each, "KEY RATIO".
int measure(int argc, char** argv)
{
    QApplication app(argc, argv);
    Fixture f = smallFixture();
    TForm1 form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 2;
    QTextStream out(stdout);
    for (int skin = 0; skin < 3; ++skin) {
        form.cbSkinList->setCurrentIndex(skin);
        emit form.cbSkinList->activated(skin);
        for (const Case& c : cases) {
            if (c.button)
                form.findChild<QAbstractButton*>(QString::fromLatin1(c.button))->click();
            out << caseKey(c, skin) << '\t' << measureCase(form, c, skin) << '\n';
        }
    }
    return 0;
}

}   // namespace

class ContrastTest : public QObject {
    Q_OBJECT
private slots:
    void readsAtEveryRatio_data();
    void readsAtEveryRatio();
    void measureSeesTheRing();

private:
    QHash<QString, double> figuresAt(const QString& ratio);
    QHash<QString, QHash<QString, double>> m_measured;   // by ratio
};

QHash<QString, double> ContrastTest::figuresAt(const QString& ratio)
{
    if (m_measured.contains(ratio))
        return m_measured.value(ratio);
    QHash<QString, double> figures;
    for (const QString& line : linesOfChildAt(ratio, measureArgument)) {
        const QStringList words = line.split(QLatin1Char('\t'));
        if (words.size() == 2)
            figures.insert(words.first(), words.last().toDouble());
    }
    m_measured.insert(ratio, figures);
    return figures;
}

void ContrastTest::readsAtEveryRatio_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("ratio");
    QTest::addColumn<double>("least");
    QTest::addColumn<bool>("mended");
    for (const char* ratio : {"1", "2"})
        for (int skin = 0; skin < 3; ++skin)
            for (const Case& c : cases)
                QTest::addRow("%s %s in %s at %s", c.name, kindName(c.kind), skinNames[skin], ratio)
                    << caseKey(c, skin) << QString::fromLatin1(ratio) << c.least << c.mended;
}

void ContrastTest::readsAtEveryRatio()
{
    QFETCH(QString, key);
    QFETCH(QString, ratio);
    QFETCH(double, least);
    QFETCH(bool, mended);
    const QHash<QString, double> figures = figuresAt(ratio);
    QVERIFY2(figures.contains(key), "the child program measured the case");
    const double measured = figures.value(key);
    if (measured == -5)
        QSKIP("the pointer cannot be put over a control offscreen at this scale factor");
    QVERIFY2(measured > 0, qPrintable(QStringLiteral("measurable (%1)").arg(measured)));
    qInfo("%s: %.2f:1", qPrintable(key), measured);
    if (!mended && measured < least)
        QEXPECT_FAIL("", "not yet readable in every skin and at every ratio", Continue);
    QVERIFY2(measured >= least, qPrintable(QStringLiteral("%1:1, at least %2:1").arg(measured, 0, 'f', 2).arg(least)));
}

// The measure itself: light text on a light ground reads badly, the same text with a dark
// ring around each glyph well, and a dark ring on one side only counts for a part.
void ContrastTest::measureSeesTheRing()
{
    const QColor ink(200, 220, 255), ground(180, 200, 230);
    QImage bare(40, 20, QImage::Format_RGB32);
    bare.fill(ground);
    QImage plain = bare;
    const auto glyphAt = [&](QImage& on, int x0, const QColor& colour) {
        for (int y = 5; y < 15; ++y)
            for (int x = x0; x < x0 + 2; ++x)
                on.setPixelColor(x, y, colour);
    };
    glyphAt(plain, 5, Qt::white);   // the text's footprint
    glyphAt(plain, 25, Qt::white);
    QImage image = bare;
    glyphAt(image, 5, ink);
    const double onGround = contrast::glyphContrast(image, bare, plain, 2, QRect(0, 0, 20, 20)).ratio;
    QVERIFY(onGround > 1 && onGround < 1.3);
    for (int y = 3; y < 17; ++y)
        for (int x = 3; x < 9; ++x)
            image.setPixelColor(x, y, Qt::black);
    glyphAt(image, 5, ink);
    glyphAt(image, 25, ink);   // a second glyph without its ring: the worst is that one
    const contrast::Reading two = contrast::glyphContrast(image, bare, plain, 2);
    QCOMPARE(two.glyphs, 2);
    QCOMPARE(two.where.x(), 25);
    QVERIFY(qAbs(two.ratio - onGround) < 0.01);
    const contrast::Reading ringed = contrast::glyphContrast(image, bare, plain, 2, QRect(0, 0, 20, 20));
    QCOMPARE(ringed.glyphs, 1);
    QVERIFY(ringed.ratio > 10);
    // A stroke that never reaches the text's colour reads as drawn: a grey one is worse.
    glyphAt(image, 5, QColor(90, 95, 100));
    const double grey = contrast::glyphContrast(image, bare, plain, 2, QRect(0, 0, 20, 20)).ratio;
    QVERIFY2(grey > 1.5 && grey < ringed.ratio / 2, qPrintable(QString::number(grey)));
}

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], measureArgument) == 0)
        return measure(argc, argv);
    QApplication app(argc, argv);
    ContrastTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_contrast.moc"
