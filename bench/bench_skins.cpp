// A skin switch on a stand-in for the main window with about forty skinned and plain
// controls: setting the skin name (load and apply) up to a grab of the repainted window.
#include "SkinManager.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Named like the effect labels of the window, which the manager finds by class name.
class EffectLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QColor TextColor READ textColor WRITE setTextColor)
public:
    using QLabel::QLabel;
    QColor textColor() const { return m_colour; }
    // The colour is kept in m_colour for the property's reader and also put into the label's own
    // palette, because QLabel draws its text with WindowText. palette() is copied, changed and set
    // back, which makes the label repaint.
    void setTextColor(const QColor& c)
    {
        m_colour = c;
        QPalette p = palette();
        p.setColor(QPalette::WindowText, c);
        setPalette(p);
    }

private:
    QColor m_colour;
};

// Returns the pointer with its own type, so a caller can go on with it, as grid() does with
// setModel(). The position is relative to the parent given to the constructor, and that parent
// owns the widget.
template <typename W>
W* place(W* w, const QString& name, int x, int y, int width, int height)
{
    w->setObjectName(name);
    w->setGeometry(x, y, width, height);
    return w;
}

QFrame* panel(QWidget* parent, const QString& name, int x, int y, int width, int height)
{
    auto* f = place(new QFrame(parent), name, x, y, width, height);
    f->setFrameShape(QFrame::StyledPanel);
    // A child widget otherwise lets its parent's background show through; with this the panel
    // fills its own from the palette.
    f->setAutoFillBackground(true);
    return f;
}

// A widget tree with fixed geometry and no layouts. The panels tile the window: 33 + 415 = 448
// high and 185 + 677 = 862 wide.
struct StandInWindow {
    QWidget window;
    // One model of 20 rows and 2 columns behind every grid. It must live as long as the views show
    // rows, since setModel() does not take ownership.
    QStandardItemModel rows{20, 2};

    StandInWindow()
    {
        window.resize(862, 448);
        // Title bar.
        QFrame* title = panel(&window, QStringLiteral("sPanel1"), 0, 0, 862, 33);
        place(new EffectLabel(QStringLiteral("Velora 1.0"), title), QStringLiteral("sLabelFX1"), 6, 4, 100, 28);
        place(new QFrame(title), QStringLiteral("Panel1"), 268, 5, 296, 23);
        auto* chooser = place(new QComboBox(title), QStringLiteral("cbSkinList"), 712, 8, 94, 21);
        chooser->addItems({QStringLiteral("Deri Kaplama"), QStringLiteral("Mavi Plastik"), QStringLiteral("Ahşap")});
        place(new QToolButton(title), QStringLiteral("sSpeedButton1"), 824, 4, 29, 28);
        // Left strip with the search box and the two lists.
        QFrame* strip = panel(&window, QStringLiteral("sPanel2"), 0, 33, 185, 415);
        QFrame* lists = panel(strip, QStringLiteral("Panel_sol"), 1, 1, 183, 413);
        QFrame* search = panel(lists, QStringLiteral("sPanel8"), 6, 6, 171, 27);
        place(new QLineEdit(search), QStringLiteral("Edit1"), 4, 3, 117, 17);
        place(new EffectLabel(QStringLiteral("Ara"), search), QStringLiteral("sLabelFX17"), 128, 1, 24, 21);
        grid(lists, QStringLiteral("SrDBGrid2"), 6, 33, 171, 240);
        grid(lists, QStringLiteral("SrDBGrid1"), 6, 273, 171, 134);
        // Content area: tool bar, the four views, buttons, check boxes, editors and grids.
        QFrame* content = panel(&window, QStringLiteral("sPanel3"), 185, 33, 677, 415);
        QFrame* toolBar = panel(content, QStringLiteral("sToolBar2"), 1, 1, 675, 29);
        const QStringList buttons = {QStringLiteral("sButton1"), QStringLiteral("sButton2"), QStringLiteral("sButton4"),
                                     QStringLiteral("sButton3"), QStringLiteral("BtnYazdir")};
        // The buttons stand edge to edge at x = 5, 80, 155, 230 and 305.
        for (int i = 0; i < buttons.size(); ++i)
            place(new QPushButton(buttons[i], toolBar), buttons[i], 5 + 75 * i, 2, 75, 22);
        // The four views share one rectangle. Three are hidden below, so only Panel_kayit and its
        // children are painted in a grab; the others stay in the widget tree.
        QFrame* il = panel(content, QStringLiteral("Panel_il"), 1, 30, 675, 384);
        QFrame* ilce = panel(content, QStringLiteral("Panel_ilce"), 1, 30, 675, 384);
        QFrame* kayit = panel(content, QStringLiteral("Panel_kayit"), 1, 30, 675, 384);
        QFrame* yazdir = panel(content, QStringLiteral("Panel_yazdir"), 1, 30, 675, 384);
        // Hidden explicitly before the window is shown, so window.show() leaves these panels and
        // their children out of sight.
        il->hide();
        ilce->hide();
        yazdir->hide();
        QFrame* desc = panel(il, QStringLiteral("sPanel9"), 335, 1, 339, 382);
        place(new QTextEdit(desc), QStringLiteral("Yazi1"), 5, 30, 329, 347);
        QFrame* bucak = panel(ilce, QStringLiteral("sPanel5"), 8, 264, 321, 113);
        grid(bucak, QStringLiteral("SrDBGrid8"), 5, 30, 311, 78);
        QFrame* desc2 = panel(ilce, QStringLiteral("sPanel10"), 335, 1, 339, 382);
        place(new QTextEdit(desc2), QStringLiteral("Yazi2"), 5, 30, 329, 347);
        grid(kayit, QStringLiteral("SrDBGrid3"), 8, 8, 320, 120);
        grid(kayit, QStringLiteral("SrDBGrid4"), 8, 130, 320, 120);
        grid(kayit, QStringLiteral("SrDBGrid7"), 8, 252, 320, 120);
        const QStringList checks = {QStringLiteral("CB1"), QStringLiteral("CB2"), QStringLiteral("CB3")};
        for (int i = 0; i < checks.size(); ++i)
            place(new QCheckBox(checks[i], kayit), checks[i], 336, 77 + 20 * i, 120, 17);
        for (int i = 0; i < 3; ++i)
            place(new QLineEdit(kayit), QStringLiteral("DBEdit%1").arg(i + 1), 480, 77 + 24 * i, 150, 20);
        // Names run from sLabelFX2 to sLabelFX5, clear of sLabelFX1 and sLabelFX17 above, at y =
        // 160, 182, 204 and 226.
        for (int i = 0; i < 4; ++i)
            place(new EffectLabel(QStringLiteral("Etiket %1").arg(i), kayit), QStringLiteral("sLabelFX%1").arg(i + 2),
                  336, 160 + 22 * i, 140, 20);
        place(new QCheckBox(QStringLiteral("Yazdır"), yazdir), QStringLiteral("ChkYazdir"), 20, 20, 120, 17);
        // Counting from 1 gives BtnYazdir1 to BtnYazdir3, distinct from BtnYazdir in the tool bar,
        // at y = 70, 100 and 130.
        for (int i = 1; i <= 3; ++i)
            place(new QPushButton(QStringLiteral("Önizle"), yazdir), QStringLiteral("BtnYazdir%1").arg(i), 20,
                  40 + 30 * i, 90, 26);
        // The model takes ownership of the items.
        for (int r = 0; r < rows.rowCount(); ++r)
            for (int c = 0; c < rows.columnCount(); ++c)
                rows.setItem(r, c, new QStandardItem(QStringLiteral("%1-%2").arg(r).arg(c)));
        window.show();
    }

    void grid(QWidget* parent, const QString& name, int x, int y, int width, int height)
    {
        place(new QTableView(parent), name, x, y, width, height)->setModel(&rows);
    }
};

// Made in main(), after the application, and gone before it.
std::unique_ptr<StandInWindow> g_window;
// Not an owner: the window deletes the manager, so this pointer must not be used after g_window is
// reset.
SkinManager* g_manager = nullptr;

// Valid only between the window's creation and its reset in main(); there is no null check.
StandInWindow& standIn()
{
    return *g_window;
}
SkinManager& manager()
{
    return *g_manager;
}

void BM_SkinSwitchToRepaintedWindow(benchmark::State& state)
{
    const QStringList names = {QStringLiteral("Deri Kaplama"), QStringLiteral("Ahşap"), QStringLiteral("Mavi Plastik")};
    SkinManager& m = manager();
    for (const QString& n : names)   // every skin once, so that its pictures are written
        m.setSkinName(n);
    // The loop above ends on the third name and the timed one starts at the first, then cycles 0,
    // 1, 2, 0, so each timed switch goes to a different skin from the one before.
    int next = 0;
    for (auto _ : state) {
        m.setSkinName(names[next]);
        next = (next + 1) % names.size();
        // grab() renders the window and its visible children before it returns, so the repaint
        // falls inside the timed iteration without an event loop.
        QPixmap shot = standIn().window.grab();
        benchmark::DoNotOptimize(shot);
    }
}
BENCHMARK(BM_SkinSwitchToRepaintedWindow)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// For comparison: the grab alone, with the skin unchanged.
void BM_GrabOnly(benchmark::State& state)
{
    manager();
    // The skin is whatever was set last; in a full run that is the one the switch benchmark ended
    // on.
    for (auto _ : state) {
        QPixmap shot = standIn().window.grab();
        benchmark::DoNotOptimize(shot);
    }
}
BENCHMARK(BM_GrabOnly)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

}   // namespace

int main(int argc, char** argv)
{
    // Must come before the QApplication, whose constructor picks the platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    g_window = std::make_unique<StandInWindow>();
    g_manager = new SkinManager(&g_window->window);   // owned by the window
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Widgets must be destroyed while the QApplication exists; left to static destruction, the
    // window would outlive app.
    g_window.reset();
    return 0;
}

#include "bench_skins.moc"
