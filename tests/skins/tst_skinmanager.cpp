// The skin manager on a small stand-in for the main window: loading by name, the section
// looks reaching exactly the skinned controls, plain controls keeping their own colours, and
// the colours the engine gives the grids and the effect labels.
#include "BuiltinSkins.h"
#include "ColourScheme.h"
#include "SkinColour.h"
#include "SkinManager.h"
#include "SkinStyleSheet.h"
#include "Textures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using namespace BuiltinSkins;
using namespace SkinStyleSheet;
using namespace Textures;

// Stands in for the window's effect label: the manager knows it by class name and property.
class EffectLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QColor TextColor READ textColor WRITE setTextColor)
public:
    using QLabel::QLabel;
    QColor textColor() const { return m_colour; }
    void setTextColor(const QColor& c) { m_colour = c; }

private:
    // Stays an invalid QColor until the property is written, so a label that was never reached
    // cannot compare equal to an expected colour.
    QColor m_colour;
};

namespace {

const QColor ownLabelColour(0x12, 0x34, 0x56);
// The hex form has blue in the high byte: EA is blue, D1 green and B9 red.
const QColor infoStripColour(0xB9, 0xD1, 0xEA);   // 0x00EAD1B9
const QColor ownEditColour(0xFE, 0xFD, 0xE0);

// Hands back the same pointer with its own static type, so a member can be created, named and
// placed in one initialiser. The geometry is relative to the parent given to the constructor.
template <typename W>
W* place(W* w, const char* name, int x, int y, int width, int height)
{
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(x, y, width, height);
    return w;
}

// Changes one role in a copy of the palette and leaves the others inherited. Auto-fill is needed
// because a plain child widget otherwise paints no background, and a pixel check would read the
// panel behind it.
void fill(QWidget* w, const QColor& c, QPalette::ColorRole role = QPalette::Window)
{
    QPalette p = w->palette();
    p.setColor(role, c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// A few of the window's skinned controls and some plain ones.
struct StandIn {
    // Must stay the first member. Members are initialised in declaration order and the later ones
    // take the window, a panel or Panel1 as parent. Those parents also own the widgets, so the raw
    // pointers need no deletion.
    QWidget window;
    QFrame* sPanel1 = place(new QFrame(&window), "sPanel1", 0, 0, 400, 40);
    QLabel* plainLabel = place(new QLabel(sPanel1), "plainLabel", 10, 10, 60, 16);
    QFrame* Panel1 = place(new QFrame(sPanel1), "Panel1", 100, 8, 80, 24);
    QComboBox* cbSkinList = place(new QComboBox(sPanel1), "cbSkinList", 250, 10, 100, 21);
    QFrame* sPanel3 = place(new QFrame(&window), "sPanel3", 0, 40, 400, 260);
    // Has no caption, so no text can cover the points at which its face is sampled.
    QPushButton* sButton1 = place(new QPushButton(sPanel3), "sButton1", 10, 10, 80, 24);
    QCheckBox* CB2 = place(new QCheckBox(QStringLiteral("CB2"), sPanel3), "CB2", 10, 50, 100, 20);
    QLineEdit* Edit1 = place(new QLineEdit(sPanel3), "Edit1", 10, 80, 100, 20);
    QTableView* SrDBGrid2 = place(new QTableView(sPanel3), "SrDBGrid2", 150, 10, 100, 100);
    // The object name, not the member name, is what counts: SrDBGrid9 is outside the adapter's
    // list of grids, so this one must stay untouched.
    QTableView* otherGrid = place(new QTableView(sPanel3), "SrDBGrid9", 150, 120, 40, 40);
    EffectLabel* label = place(new EffectLabel(QStringLiteral("Velora"), sPanel3), "sLabelFX1", 10, 120, 60, 20);
    // Sits inside Panel1, a plain frame within a skinned panel, so reaching it takes a search
    // through all levels below the window.
    EffectLabel* nestedLabel = place(new EffectLabel(QStringLiteral("Ara"), Panel1), "sLabelFX17", 2, 2, 30, 16);

    StandIn()
    {
        window.resize(400, 300);
        for (QFrame* f : {sPanel1, sPanel3}) {
            f->setFrameShape(QFrame::StyledPanel);
            f->setAutoFillBackground(true);
        }
        fill(plainLabel, ownLabelColour);
        fill(Panel1, infoStripColour);
        fill(Edit1, ownEditColour, QPalette::Base);
        // This order gives the indexes 0, 1 and 2 used by the chooser test. It differs from
        // SkinManager::skinNames(), which has Ahşap before Mavi Plastik, so an index into one list
        // must not be used on the other.
        cbSkinList->addItems({QStringLiteral("Deri Kaplama"), QStringLiteral("Mavi Plastik"), QStringLiteral("Ahşap")});
        cbSkinList->setCurrentIndex(1);
    }

    // Grabbing renders the widget tree without the window having to be shown. Each call paints
    // afresh, so an image taken before a skin change does not follow it.
    QImage shot() { return window.grab().toImage(); }
    // The point is in the widget's own coordinates, and the widget must be a descendant of the
    // window for mapTo. The result is used directly as an image pixel, which holds at a device
    // pixel ratio of 1.
    QColor pixel(const QImage& image, QWidget* w, const QPoint& at) { return image.pixelColor(w->mapTo(&window, at)); }
};

// Compares each channel by itself with the limit included, and ignores alpha. With a tolerance of
// 4, a red of 100 matches 96 to 104.
bool near(const QColor& a, const QColor& b, int tolerance)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
           && qAbs(a.blue() - b.blue()) <= tolerance;
}

QString show(const QColor& a, const QColor& b)
{
    return a.name() + QStringLiteral(" vs expected ") + b.name();
}

// Finds the first stop at or beyond the position and mixes it with the stop before. With stops at
// 0 and 0.5, position 0.25 gives a factor of 0.5. A single stop, or a position past the end, gives
// the last colour; an empty gradient is not allowed.
QColor gradientAt(const Gradient& stops, double position)
{
    for (int i = 1; i < stops.size(); ++i)
        if (position <= stops[i].position) {
            const double span = stops[i].position - stops[i - 1].position;
            // Avoids a division by zero when the first two stops share a position. A later pair
            // cannot get here with a zero span, because the earlier stop of that pair would
            // already have matched.
            return span <= 0
                       ? stops[i].colour
                       : mixColours(stops[i - 1].colour, stops[i].colour, (position - stops[i - 1].position) / span);
        }
    return stops.last().colour;
}

// What a section's fill shows at `at` in a widget of `size`: the gradient at that height,
// with the skin's texture (tiled from the widget's corner) over it at the fill's opacity.
QColor expectedFill(const Skin& skin, const Fill& f, const QPoint& at, const QSize& size)
{
    // Samples at the middle of the pixel row: y = 12 in a button 24 high gives 12.5 / 24, about
    // 0.52.
    const QColor base = gradientAt(f.background, (at.y() + 0.5) / size.height());
    // Without opacity the texture is not fetched at all, so its width and height are used as
    // divisors just for fills that show it.
    if (f.textureOpacity == 0)
        return base;
    const QImage texture = textureOf(skin.texture);
    const QColor t = texture.pixelColor(at.x() % texture.width(), at.y() % texture.height());
    // The percentage is first rounded to an 8-bit alpha, so the mix uses a step that painting can
    // represent: 50 % becomes 127.5, rounded to 128, and then 128 / 255, about 0.502.
    return mixColours(base, t, qRound(f.textureOpacity * 255 / 100.0) / 255.0);
}

// The lookup result is dereferenced unchecked, so the name has to be that of a built-in skin.
const Skin& skinNamed(const QString& name)
{
    return *findBuiltinSkin(name);
}

}   // namespace

// QtTest runs each private slot as a test, and a slot ending in _data supplies the rows for the
// one it is named after. Every test builds its own StandIn and then its manager. That order
// matters: the manager is a child of the window but lives on the stack, so it must be destroyed
// before the window would delete it.
class TestSkinManager : public QObject {
    Q_OBJECT
private slots:
    void startsWithMaviPlastik();
    void loadsOnlyWhenTheNameDiffers();
    void sectionLooksReachTheSkinnedControls_data();
    void sectionLooksReachTheSkinnedControls();
    void plainControlsKeepTheirColours_data();
    void plainControlsKeepTheirColours();
    void chooserKeepsItsOwnColour_data();
    void chooserKeepsItsOwnColour();
    void gridAndLabelColoursPerSkin_data();
    void gridAndLabelColoursPerSkin();
    void rulesSelectByObjectNameOnly();
    void aSkinChosenAgainPutsItsOwnSheetOn();
    void controlsAddedLaterAreSkinnedOnApply();
    void texturedPanelsShowTheirGrain();
};

// Makes no call to setSkinName, so everything checked here is the work of the constructor alone,
// including one load.
void TestSkinManager::startsWithMaviPlastik()
{
    StandIn w;
    SkinManager m(&w.window);
    QCOMPARE(m.objectName(), QStringLiteral("sknMngr"));
    QCOMPARE(m.parent(), &w.window);
    QCOMPARE(m.skinName(), QStringLiteral("Mavi Plastik"));
    QCOMPARE(m.skin().version, QStringLiteral("4.73"));
    QCOMPARE(m.loadCount(), 1);
    QCOMPARE(SkinManager::skinNames(),
             (QStringList{QStringLiteral("Deri Kaplama"), QStringLiteral("Ahşap"), QStringLiteral("Mavi Plastik")}));

    // Searches the window's whole object tree by type and name, then checks that the manager's
    // accessor returns that same object.
    auto* adapter = w.window.findChild<SkinGridAdapter*>(QStringLiteral("sknGrdAdapter"));
    QVERIFY(adapter && adapter == m.gridAdapter());
    QCOMPARE(adapter->gridNames(),
             (QStringList{QStringLiteral("SrDBGrid2"), QStringLiteral("SrDBGrid1"), QStringLiteral("SrDBGrid3"),
                          QStringLiteral("SrDBGrid4"), QStringLiteral("SrDBGrid7"), QStringLiteral("SrDBGrid8")}));
    QCOMPARE(adapter->section(), QStringLiteral("EDIT"));
    auto* provider = w.window.findChild<SkinProvider*>(QStringLiteral("sknProvider"));
    QVERIFY(provider && provider == m.provider());
    QCOMPARE(provider->section(), QStringLiteral("FORM"));
    QVERIFY(!provider->usesGlobalColour());

    // Applied at once: the grid colours of the layout are Mavi Plastik's.
    QCOMPARE(w.SrDBGrid2->property("FixedColor").value<QColor>(), skinColour(14070917));
}

void TestSkinManager::loadsOnlyWhenTheNameDiffers()
{
    StandIn w;
    SkinManager m(&w.window);
    // Connected after construction, so the load of the start skin is not among the recorded
    // signals. That is why three loads go with two signals at the end.
    QSignalSpy changed(&m, &SkinManager::skinChanged);

    QVERIFY(!m.setSkinName(QStringLiteral("Mavi Plastik")));   // the skin of the start again
    QCOMPARE(m.loadCount(), 1);
    QVERIFY(m.setSkinName(QStringLiteral("Ahşap")));
    QCOMPARE(m.skinName(), QStringLiteral("Ahşap"));
    QCOMPARE(m.loadCount(), 2);
    QVERIFY(!m.setSkinName(QStringLiteral("Ahşap")));
    QCOMPARE(m.loadCount(), 2);
    QVERIFY(!m.setSkinName(QStringLiteral("Plastik")));   // no such skin: nothing changes
    // An empty name is refused like an unknown one: the call returns false, and both the current
    // skin and the load count stay as they were.
    QVERIFY(!m.setSkinName(QString()));
    QCOMPARE(m.skinName(), QStringLiteral("Ahşap"));
    QCOMPARE(m.loadCount(), 2);
    QVERIFY(m.setSkinName(QStringLiteral("Mavi Plastik")));
    QCOMPARE(m.loadCount(), 3);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(0).at(0).toString(), QStringLiteral("Ahşap"));

    // Re-applying loads nothing.
    m.apply();
    QCOMPARE(m.loadCount(), 3);
}

void TestSkinManager::sectionLooksReachTheSkinnedControls_data()
{
    QTest::addColumn<QString>("skin");
    for (const QString& name : {QStringLiteral("Deri Kaplama"), QStringLiteral("Mavi Plastik"), QStringLiteral("Ahşap")})
        QTest::newRow(qPrintable(name)) << name;
}

void TestSkinManager::sectionLooksReachTheSkinnedControls()
{
    QFETCH(QString, skin);
    StandIn w;
    SkinManager m(&w.window);
    // For Mavi Plastik this returns false and changes nothing, so that row tests the look put on
    // by the constructor.
    m.setSkinName(skin);
    const Skin& s = skinNamed(skin);
    const QImage image = w.shot();

    // A free spot of a panel, low enough that the gradient has moved on from its start.
    const Fill panel = composeFill(s, s.section(QStringLiteral("PANEL"))->normal);
    // The three points lie clear of the panel's children. In a panel 260 high they fall at about
    // 0.77, 0.58 and 0.93 of the gradient, and their differing x values meet different parts of a
    // texture.
    for (const QPoint& at : {QPoint(300, 200), QPoint(333, 150), QPoint(120, 240)}) {
        const QColor got = w.pixel(image, w.sPanel3, at), want = expectedFill(s, panel, at, w.sPanel3->size());
        // The tolerance leaves room for rounding differences between Qt's painting and the
        // arithmetic of expectedFill.
        QVERIFY2(near(got, want, 4), qPrintable(show(got, want)));
    }
    // Inside the button's border, away from its (empty) caption: the face its text reads on.
    const Fill button = buttonFill(s, *s.section(QStringLiteral("BUTTON")));
    for (const QPoint& at : {QPoint(4, 12), QPoint(70, 6), QPoint(40, 19)}) {
        const QColor got = w.pixel(image, w.sButton1, at), want = expectedFill(s, button, at, w.sButton1->size());
        QVERIFY2(near(got, want, 4), qPrintable(show(got, want)));
    }
    // The check box shows its section's text colour and tick box frame.
    const SkinSection* check = s.section(QStringLiteral("CHECKBOX"));
    QCOMPARE(w.CB2->palette().color(QPalette::WindowText), check->normal.fontColour(0));
    const QImage box = w.CB2->grab().toImage();
    bool frameSeen = false;
    // Looks for the frame colour anywhere in the leftmost 16 columns instead of at a fixed spot,
    // so the test does not depend on where the style places the tick box. Both loops stop at the
    // first match.
    for (int x = 0; x < 16 && !frameSeen; ++x)
        for (int y = 0; y < box.height() && !frameSeen; ++y)
            frameSeen = near(box.pixelColor(x, y), skinColour(check->borderColour1), 6);
    QVERIFY(frameSeen);
}

void TestSkinManager::plainControlsKeepTheirColours_data()
{
    sectionLooksReachTheSkinnedControls_data();
}

void TestSkinManager::plainControlsKeepTheirColours()
{
    QFETCH(QString, skin);
    StandIn w;
    SkinManager m(&w.window);
    m.setSkinName(skin);
    const QImage image = w.shot();

    // A plain label inside a skinned panel, the info strip and the search box.
    QVERIFY(near(w.pixel(image, w.plainLabel, {30, 8}), ownLabelColour, 1));
    QCOMPARE(w.plainLabel->palette().color(QPalette::Window), ownLabelColour);
    QVERIFY(near(w.pixel(image, w.Panel1, {70, 20}), infoStripColour, 1));
    QCOMPARE(w.Panel1->palette().color(QPalette::Window), infoStripColour);
    QVERIFY(near(w.pixel(image, w.Edit1, {90, 10}), ownEditColour, 1));
    // Nor do they pick up the panel's colours through the palette.
    QCOMPARE(w.window.palette(), QApplication::palette(&w.window));
    // The label was given just a Window colour, so its text colour is inherited. A panel that put
    // its font colour into its palette would show up here.
    QCOMPARE(w.plainLabel->palette().color(QPalette::WindowText), QApplication::palette().color(QPalette::WindowText));
}

void TestSkinManager::chooserKeepsItsOwnColour_data()
{
    QTest::addColumn<int>("index");
    QTest::newRow("0 Deri Kaplama") << 0;
    QTest::newRow("1 Mavi Plastik") << 1;
    QTest::newRow("2 Ahşap") << 2;
}

void TestSkinManager::chooserKeepsItsOwnColour()
{
    QFETCH(int, index);
    StandIn w;
    SkinManager m(&w.window);
    w.cbSkinList->setCurrentIndex(index);
    m.setSkinName(w.cbSkinList->currentText());
    const ColourScheme scheme = *schemeFor(index);
    // The same index picks both skin and colour scheme. The scheme goes on after the skin, and the
    // box and the edit must then show its colour although a skin sheet is on the window.
    applyScheme(scheme, {w.cbSkinList, w.Edit1}, {w.SrDBGrid2});

    const QImage image = w.shot();
    // The box itself shows the scheme's colour flat, top to bottom (right of its text).
    for (const QPoint& at : {QPoint(60, 4), QPoint(76, 10), QPoint(70, 17)}) {
        const QColor got = w.pixel(image, w.cbSkinList, at);
        QVERIFY2(near(got, scheme.boxColour, 1), qPrintable(show(got, scheme.boxColour)));
    }
    const QColor lowest = w.pixel(image, w.cbSkinList, {70, 17});
    QVERIFY2(near(lowest, scheme.boxColour, 14), qPrintable(show(lowest, scheme.boxColour)));
    QVERIFY(near(w.pixel(image, w.Edit1, {90, 10}), scheme.boxColour, 1));
    // Its drop-down button is the skin's.
    const Skin& s = skinNamed(m.skinName());
    const Fill dropDown = composeFill(s, s.section(QStringLiteral("COMBOBOX"))->normal, true);
    const QPoint at(w.cbSkinList->width() - 4, 3);
    const QColor got = w.pixel(image, w.cbSkinList, at);
    // Takes the gradient at 3 / 21, about 0.14, with neither the half-pixel offset nor the texture
    // of expectedFill, and allows a wider tolerance than the panel and button checks.
    const QColor want = gradientAt(dropDown.background, double(at.y()) / w.cbSkinList->height());
    QVERIFY2(near(got, want, 12), qPrintable(show(got, want)));
    QCOMPARE(w.SrDBGrid2->property("ColorAlternative").value<QColor>(), scheme.gridAlternate);
}

void TestSkinManager::gridAndLabelColoursPerSkin_data()
{
    QTest::addColumn<QString>("skin");
    QTest::addColumn<QColor>("fixed");
    QTest::addColumn<QColor>("label");
    // The expected colours are written out here instead of being read from the skin, so a changed
    // value in the skin's data makes the test fail.
    QTest::newRow("Deri Kaplama") << QStringLiteral("Deri Kaplama") << skinColour(9935003) << QColor(Qt::white);
    QTest::newRow("Mavi Plastik") << QStringLiteral("Mavi Plastik") << skinColour(14070917) << QColor(0xA9, 0xDC, 0xFF);
    QTest::newRow("Ahşap") << QStringLiteral("Ahşap") << skinColour(5735325) << skinColour(12249087);
}

void TestSkinManager::gridAndLabelColoursPerSkin()
{
    QFETCH(QString, skin);
    QFETCH(QColor, fixed);
    QFETCH(QColor, label);
    StandIn w;
    SkinManager m(&w.window);
    // Mavi Plastik is already loaded at the start, and choosing it again would be refused. The
    // detour makes the next call a real change that has to replace another skin's colours.
    if (skin == m.skinName())
        m.setSkinName(QStringLiteral("Ahşap"));   // come to it from another skin
    m.setSkinName(skin);

    QCOMPARE(w.SrDBGrid2->property("FixedColor").value<QColor>(), fixed);
    QCOMPARE(w.SrDBGrid2->property("Color").value<QColor>(), QColor(Qt::white));
    QCOMPARE(w.SrDBGrid2->palette().color(QPalette::Text), QColor(Qt::black));
    // An invalid variant means the property was never set, which is stricter than comparing
    // colours.
    QVERIFY(!w.otherGrid->property("FixedColor").isValid());   // not one of the adapter's
    QCOMPARE(w.label->textColor(), label);
    // Reached although its direct parent is not skinned.
    QCOMPARE(w.nestedLabel->textColor(), label);
    QCOMPARE(m.labelTextColour(), label);
}

void TestSkinManager::rulesSelectByObjectNameOnly()
{
    StandIn w;
    SkinManager m(&w.window);
    for (const QString& name : SkinManager::skinNames()) {
        m.setSkinName(name);
        QCOMPARE(w.window.styleSheet(), m.styleSheet());
        // Every selector names one skinned control, possibly with a state or part.
        const QStringList lines = m.styleSheet().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Relies on each rule starting and opening its brace on one line. On a line without a
        // brace, left(-1) returns the whole line, so a stray continuation line would be tested as
        // a selector and fail.
        for (const QString& line : lines) {
            const QString selectorList = line.left(line.indexOf(QLatin1Char('{'))).trimmed();
            for (QString selector : selectorList.split(QLatin1Char(','))) {
                selector = selector.trimmed();
                QVERIFY2(selector.startsWith(QLatin1Char('#')), qPrintable(selector));
                // Drops the # and cuts at the first colon, which handles states and parts alike:
                // both #sButton1:hover and #sButton1::part give sButton1.
                const QString name = selector.mid(1).section(QLatin1Char(':'), 0, 0);
                QVERIFY2(!sectionOf(name).isEmpty(), qPrintable(selector));
                // A space would make a descendant selector, and a panel's look could then spread
                // to the plain controls inside it.
                QVERIFY2(!selector.contains(QLatin1Char(' ')), qPrintable(selector));   // no descendants
            }
        }
    }
    // One letter decides: sPanel1 is skinned, Panel1 is not.
    QVERIFY(sectionOf(QStringLiteral("Panel1")).isEmpty());
    QCOMPARE(sectionOf(QStringLiteral("sSpeedButton1")), QStringLiteral("SPEEDBUTTON"));
    QCOMPARE(sectionOf(QStringLiteral("sToolBar2")), QStringLiteral("TOOLBAR"));
    QCOMPARE(sectionOf(QStringLiteral("ChkYazdir")), QStringLiteral("CHECKBOX"));
}

// Going round the skins twice, each choice puts that skin's own sheet on the window, as
// written from the skin afresh.
void TestSkinManager::aSkinChosenAgainPutsItsOwnSheetOn()
{
    StandIn w;
    SkinManager m(&w.window);
    QSet<QString> sheets;
    // Six choices in all. The list ends with Mavi Plastik, which is also the start skin, so each
    // name differs from the one before it and every call really switches.
    const QStringList names = SkinManager::skinNames() + SkinManager::skinNames();
    for (const QString& name : names) {
        m.setSkinName(name);
        QCOMPARE(m.skinName(), name);
        // Comparing with a newly built sheet on both rounds shows that a skin's second turn gives
        // the same text as its first.
        QCOMPARE(m.styleSheet(), buildStyleSheet(skinNamed(name)));
        QCOMPARE(w.window.styleSheet(), m.styleSheet());
        sheets << m.styleSheet();
    }
    // Six insertions must leave three entries: each skin has a sheet of its own, and it does not
    // vary between rounds.
    QCOMPARE(sheets.size(), SkinManager::skinNames().size());
    // A second window starts with the sheet of the start.
    StandIn other;
    SkinManager second(&other.window);
    QCOMPARE(other.window.styleSheet(), buildStyleSheet(skinNamed(SkinManager::defaultSkinName())));
}

void TestSkinManager::controlsAddedLaterAreSkinnedOnApply()
{
    StandIn w;
    SkinManager m(&w.window);
    m.setSkinName(QStringLiteral("Ahşap"));
    auto* later = place(new QPushButton(w.sPanel3), "BtnYazdir2", 10, 150, 80, 24);
    auto* laterGrid = place(new QTableView(w.sPanel3), "SrDBGrid8", 200, 150, 60, 60);
    auto* laterLabel = place(new EffectLabel(QStringLiteral("x"), w.sPanel3), "Label_bucak", 10, 200, 40, 16);
    // Picks up all three additions under the current skin: the button's look, the grid's
    // properties and the label's text colour. The load count stays at 2, one for the start and one
    // for Ahşap.
    m.apply();
    QCOMPARE(m.loadCount(), 2);
    QCOMPARE(laterGrid->property("FixedColor").value<QColor>(), skinColour(5735325));
    QCOMPARE(laterLabel->textColor(), skinColour(12249087));
    const Skin& s = skinNamed(QStringLiteral("Ahşap"));
    const Fill button = buttonFill(s, *s.section(QStringLiteral("BUTTON")));
    const QPoint at(4, 12);
    const QColor got = w.pixel(w.shot(), later, at), want = expectedFill(s, button, at, later->size());
    QVERIFY2(near(got, want, 4), qPrintable(show(got, want)));
}

void TestSkinManager::texturedPanelsShowTheirGrain()
{
    // Along one row a textured panel changes colour; Mavi Plastik's gradient does not.
    StandIn w;
    SkinManager m(&w.window);
    // Counts the distinct colours among 190 pixels of one row of sPanel3, at y = 180, below the
    // grids. The height is fixed, so a vertical gradient adds one colour and any further ones come
    // from the texture. A new shot is taken on each call, so the count follows the current skin.
    const auto coloursAlongARow = [&w] {
        const QImage image = w.shot();
        QSet<QRgb> colours;
        for (int x = 200; x < 390; ++x)
            colours.insert(image.pixel(w.sPanel3->mapTo(&w.window, QPoint(x, 180))));
        return colours.size();
    };
    // Checked before any choice, while the start skin is still on.
    QCOMPARE(coloursAlongARow(), 1);
    m.setSkinName(QStringLiteral("Deri Kaplama"));
    QVERIFY(coloursAlongARow() > 10);
    m.setSkinName(QStringLiteral("Ahşap"));
    QVERIFY(coloursAlongARow() > 10);
}

// Supplies main() with a QApplication, which widgets and palettes need. The moc file is included
// after it because the Q_OBJECT classes are declared in this source file and not in a header.
QTEST_MAIN(TestSkinManager)
#include "tst_skinmanager.moc"
