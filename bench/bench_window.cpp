// The window on the sample data and on a file a hundred times larger: start-up to the
// first pass of an empty event queue, one search keystroke, one wheel notch on the list,
// one idle pass, one step through the province view's bar, a skin switch and the first
// showing of each view; and the description editor with descriptions of 1 MB and 10 MB.
#include "BenchFiles.h"
#include "DBRichEdit.h"
#include "DataModule.h"
#include "IdlePass.h"
#include "LongDescription.h"
#include "PrintOptionsView.h"
#include "ProvinceView.h"
#include "RecordSet.h"
#include "Reports.h"
#include "RtfCodec.h"
#include "TForm1.h"
#include "TSrDBGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include <malloc.h>

namespace {

void settle()
{
    QApplication::processEvents();
}

// What the event loop does after one input: serve it and its repaints, run the idle pass as
// the loop does before it waits, and serve what that pass changed.
void settle(TForm1& form)
{
    QApplication::processEvents();
    form.idlePass()->run();
    QApplication::processEvents();
}

// Shows the window and waits until the window system lets it paint (at once offscreen; an X
// server first maps and exposes it).
void showWindow(TForm1& form)
{
    form.show();
    while (!form.windowHandle()->isExposed())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    settle(form);
}

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// An interaction on the shown window against the same move of the record sets on a data
// module of their own with nothing bound, timed in the same iteration: "data_us" is the
// reference, "x_data" what the window costs on top of it.
class Interaction {
public:
    explicit Interaction(benchmark::State& state) : m_state(state) { m_alone.open(); }
    ~Interaction()
    {
        const double n = double(qMax<benchmark::IterationCount>(1, m_state.iterations()));
        m_state.counters["data_us"] = m_reference * 1e6 / n;
        m_state.counters["x_data"] = m_reference > 0 ? m_subject / m_reference : 0.0;
    }
    DataModule& alone() { return m_alone; }

    // One iteration: `interact` on the window, then `reference` on the bare module.
    template <typename Subject, typename Reference>
    void measure(Subject interact, Reference reference)
    {
        auto start = Clock::now();
        interact();
        const double subject = secondsSince(start);
        start = Clock::now();
        reference();
        const double plain = secondsSince(start);
        m_state.SetIterationTime(subject);
        m_subject += subject;
        m_reference += plain;
    }

private:
    benchmark::State& m_state;
    DataModule m_alone;
    double m_subject = 0;
    double m_reference = 0;
};

void BM_StartUp(benchmark::State& state)
{
    WorkingCopy copy(int(state.range(0)));
    for (auto _ : state) {
        TForm1 form;
        form.show();
        settle();
        state.PauseTiming();
        form.hide();
        settle();
        state.ResumeTiming();
    }
}

void BM_SearchKeystroke(benchmark::State& state)
{
    WorkingCopy copy(int(state.range(0)));
    TForm1 form;
    showWindow(form);
    Interaction interaction(state);
    RecordSet* alone = interaction.alone().Q_il;
    // "Bur" typed letter by letter and taken out again: "B" goes to Balıkesir, "Bu" on to
    // Burdur, "Bur" stays there, the back-spaces search "Bu" and "B" again, and the empty box
    // searches nothing.
    struct Keystroke {
        Qt::Key key;
        QString text;
    };
    const Keystroke keys[] = {{Qt::Key_B, QStringLiteral("B")}, {Qt::Key_U, QStringLiteral("u")},
                              {Qt::Key_R, QStringLiteral("r")}, {Qt::Key_Backspace, QString()},
                              {Qt::Key_Backspace, QString()},   {Qt::Key_Backspace, QString()}};
    int at = 0;
    for (auto _ : state) {
        const Keystroke& k = keys[at];
        at = (at + 1) % int(std::size(keys));
        interaction.measure(
            [&] {
                QKeyEvent press(QEvent::KeyPress, k.key,
                                k.text == k.text.toUpper() && !k.text.isEmpty() ? Qt::ShiftModifier : Qt::NoModifier,
                                k.text);
                QApplication::sendEvent(form.Edit1, &press);
                settle(form);
            },
            [&] {
                const QString text = form.Edit1->text();
                if (!text.isEmpty())
                    alone->locate(QStringLiteral("il_adi"), text, RecordSet::PartialKey | RecordSet::CaseInsensitive);
            });
    }
}

void BM_WheelNotch(benchmark::State& state)
{
    WorkingCopy copy(int(state.range(0)));
    TForm1 form;
    showWindow(form);
    Interaction interaction(state);
    RecordSet* alone = interaction.alone().Q_il;
    QWidget* viewport = form.SrDBGrid2->viewport();
    for (auto _ : state) {
        interaction.measure(
            [&] {
                QWheelEvent wheel(QPointF(20, 20), viewport->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, -120),
                                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(viewport, &wheel);
                settle(form);
            },
            [&] { alone->moveBy(1); });
        if (form.data()->Q_il->eof()) {
            state.PauseTiming();
            form.data()->Q_il->first();
            alone->first();
            settle(form);
            state.ResumeTiming();
        }
    }
}

void BM_IdlePass(benchmark::State& state)
{
    WorkingCopy copy(1);
    TForm1 form;
    form.show();
    settle();
    for (auto _ : state)
        form.idlePass()->run();
}

// Steps through the provinces with the province view's bar, back to the first at the end.
void stepThroughProvinces(benchmark::State& state, TForm1& form, Interaction* interaction = nullptr)
{
    QToolButton* next = form.provinceView()->ToolButton11;
    RecordSet* alone = interaction ? interaction->alone().Q_il : nullptr;
    auto step = [&] {
        next->click();
        settle(form);
    };
    for (auto _ : state) {
        if (interaction)
            interaction->measure(step, [alone] { alone->next(); });
        else
            step();
        if (form.data()->Q_il->recNo() == form.data()->Q_il->recordCount()) {
            state.PauseTiming();
            form.data()->Q_il->first();
            if (alone)
                alone->first();
            settle(form);
            state.ResumeTiming();
        }
    }
}

// One step through the province view's bar: the click, the re-reads and the repaints.
void BM_ToolBarStep(benchmark::State& state)
{
    WorkingCopy copy(int(state.range(0)));
    TForm1 form;
    showWindow(form);
    Interaction interaction(state);
    stepThroughProvinces(state, form, &interaction);
}

// Descriptions put into the working copy's provinces (plate, RTF) before the window opens.
void setDescriptions(const QList<QPair<int, QString>>& byPlate)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
        db.setDatabaseName(QStringLiteral("data.dat"));
        db.open();
        QSqlQuery q(db);
        for (const auto& [plate, rtf] : byPlate) {
            q.prepare(QStringLiteral("UPDATE il SET aciklama = ? WHERE plaka = ?"));
            q.addBindValue(rtf);
            q.addBindValue(plate);
            q.exec();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
}

// Gives every province and every district a description of its own: `rtf` with the row's
// number put in before its last paragraph mark, so no two rows read the same.
void setAllDescriptions(const QString& rtf)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
        db.setDatabaseName(QStringLiteral("data.dat"));
        db.open();
        db.transaction();
        const int at = int(rtf.lastIndexOf(QStringLiteral("\\par")));
        for (const auto& [table, key] : {std::pair{QStringLiteral("il"), QStringLiteral("plaka")},
                                         {QStringLiteral("ilce"), QStringLiteral("sira")}}) {
            QSqlQuery rows(db);
            rows.exec(QStringLiteral("SELECT %1 FROM %2").arg(key, table));
            QList<int> ids;
            while (rows.next())
                ids << rows.value(0).toInt();
            QSqlQuery q(db);
            q.prepare(QStringLiteral("UPDATE %1 SET aciklama = ? WHERE %2 = ?").arg(table, key));
            for (const int id : ids) {
                q.addBindValue(QString(rtf).insert(at, QStringLiteral(" %1").arg(id)));
                q.addBindValue(id);
                q.exec();
            }
        }
        db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
}

// A province move, by the province view's bar, while every province and district has a
// description of about 20 KB, against the same move in a second window whose descriptions
// are a line each, in the same iteration ("vs_short").
void BM_ProvinceMoveWithDescriptions(benchmark::State& state)
{
    WorkingCopy longCopy(1);
    setAllDescriptions(longDescriptionRtf(20000));
    TForm1 withLong;
    withLong.show();
    WorkingCopy shortCopy(1);
    setAllDescriptions(
        QStringLiteral("{\\rtf1\\ansi\\ansicpg1254\\deff0{\\fonttbl{\\f0\\fnil\\fcharset162 MS Sans Serif;}}\n"
                       "\\viewkind4\\uc1\\pard\\f0\\fs16 Seyhan \\'fdrma\\'f0\\'fd\\par\n}\n"));
    TForm1 withShort;
    withShort.show();
    settle();
    auto step = [](TForm1& form) {
        const auto start = std::chrono::steady_clock::now();
        form.provinceView()->ToolButton11->click();
        settle();
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (form.data()->Q_il->recNo() == form.data()->Q_il->recordCount()) {
            form.data()->Q_il->first();
            settle();
        }
        return took;
    };
    double longTotal = 0;
    double shortTotal = 0;
    for (auto _ : state) {
        const double took = step(withLong);
        state.SetIterationTime(took);
        longTotal += took;
        shortTotal += step(withShort);
    }
    state.counters["short_us"] = shortTotal * 1e6 / double(state.iterations());
    state.counters["vs_short"] = longTotal / shortTotal;
}

// Coming back to a province with a long description, as a press of the province view's
// "previous" button. Three times are taken per step:
//   answer_ms   until the window serves its next event (a zero timer armed with the click),
//   whole_ms    until the editor shows the whole description, laid out to its last paragraph,
//   longest_ms  the longest the window was busy at a stretch meanwhile (what the user feels
//               as a freeze),
// and each is also given against the same step onto a 100 KB description in the same
// iteration ("*_vs_100KB"); and peak_MB, the most the resident memory grew meanwhile, also
// as a multiple of the description's size ("peak_x_size"). Arguments: the description's size
// in KB; 1: in one paragraph.
struct StepTimes {
    double answer = 0;
    double whole = 0;
    double longest = 0;
    double peak = 0;   // bytes the resident set grew by at most
};

// Memory the allocator holds free goes back to the system first, so that the growth measured
// is what the step needs, not what an earlier one left free.
void resetPeak()
{
    malloc_trim(0);
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

StepTimes stepBackOnto(TForm1& form, QToolButton* button)
{
    using Clock = std::chrono::steady_clock;
    auto since = [](Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); };
    DBRichEdit* editor = form.Yazi1;
    form.idlePass()->run();   // the button follows its action's state, as after any wait
    StepTimes times;
    resetPeak();
    const double resident = residentBytes("VmRSS:");
    const auto start = Clock::now();
    bool answered = false;
    button->click();
    QTimer::singleShot(0, [&] {
        answered = true;
        times.answer = since(start);
    });
    // Whole: read, swapped in, and laid out by Qt's lazy layout (in steps on a timer) to the
    // last paragraph.
    auto shownWhole = [editor] {
        const QTextLayout* last = editor->document()->lastBlock().layout();
        return !editor->isLoading() && last && last->lineCount() > 0;
    };
    times.longest = since(start);   // the click itself runs before any event is served
    // Each pass serves what is due and returns without waiting, so it lasts as long as the
    // window is busy at a stretch.
    while (!answered || !shownWhole()) {
        const auto round = Clock::now();
        QApplication::processEvents(QEventLoop::AllEvents);
        times.longest = std::max(times.longest, since(round));
    }
    times.whole = since(start);
    times.peak = std::max(0.0, residentBytes("VmHWM:") - resident);
    return times;
}

void BM_LongDescription(benchmark::State& state)
{
    WorkingCopy copy(1);
    const bool oneParagraph = state.range(1) != 0;
    // Adana (1) holds the long description, Adıyaman (2) a short one, Afyonkarahisar (3) the
    // 100 KB reference, Ağrı (4) a short one again.
    const QString subjectRtf = longDescriptionRtf(int(state.range(0)) * 1024, oneParagraph);
    setDescriptions({{1, subjectRtf}, {3, longDescriptionRtf(100 * 1024, oneParagraph)}});
    TForm1 form;
    form.show();
    while (form.Yazi1->isLoading())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    RecordSet* provinces = form.data()->Q_il;
    QToolButton* prior = form.provinceView()->ToolButton10;
    StepTimes subject, reference;
    for (auto _ : state) {
        state.PauseTiming();
        provinces->moveToRow(3);
        while (form.Yazi1->isLoading())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const StepTimes ref = stepBackOnto(form, prior);
        provinces->moveToRow(1);
        settle();
        state.ResumeTiming();
        const StepTimes one = stepBackOnto(form, prior);
        state.SetIterationTime(one.whole);
        for (auto [sum, add] : {std::pair{&subject, one}, {&reference, ref}}) {
            sum->answer += add.answer;
            sum->whole += add.whole;
            sum->longest = std::max(sum->longest, add.longest);
            sum->peak = std::max(sum->peak, add.peak);
        }
    }
    const double n = double(state.iterations());
    state.counters["answer_ms"] = subject.answer * 1000 / n;
    state.counters["whole_ms"] = subject.whole * 1000 / n;
    state.counters["longest_ms"] = subject.longest * 1000;
    state.counters["answer_vs_100KB"] = subject.answer / reference.answer;
    state.counters["whole_vs_100KB"] = subject.whole / reference.whole;
    state.counters["longest_vs_100KB"] = subject.longest / reference.longest;
    state.counters["peak_MB"] = subject.peak / (1024 * 1024);
    state.counters["peak_x_size"] = subject.peak / double(subjectRtf.size());
}

// Start-up to the first pass of an empty event queue while the first province's description
// is long (argument: KB), against a start-up with a short one measured in the same iteration.
void BM_StartUpWithLongDescription(benchmark::State& state)
{
    WorkingCopy copy(1);
    const QString rtf = longDescriptionRtf(int(state.range(0)) * 1024);
    auto startUp = [] {
        const auto start = std::chrono::steady_clock::now();
        TForm1 form;
        form.show();
        settle();
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        form.hide();
        return took;
    };
    double longTotal = 0;
    double shortTotal = 0;
    for (auto _ : state) {
        state.PauseTiming();
        setDescriptions({{1, QStringLiteral("{\\rtf1\\ansi Adana}")}});
        shortTotal += startUp();
        setDescriptions({{1, rtf}});
        state.ResumeTiming();
        const double took = startUp();
        state.SetIterationTime(took);
        longTotal += took;
    }
    state.counters["vs_short"] = longTotal / shortTotal;
}

// A skin chosen in the title bar, from the choice to the repainted window.
// Preparing Rp_il_ilce in the window, every bound control live (what the preview and the
// printer do), against preparing it on a data module of its own with nothing bound, in the
// same iteration: the ratio is what the window costs the run.
void BM_ReportRunInWindow(benchmark::State& state)
{
    WorkingCopy copy(int(state.range(0)));
    TForm1 form;
    form.show();
    settle();
    DataModule alone;
    alone.open();
    Reports bare(&alone);
    double windowed = 0;
    double reference = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        form.printView()->reports().Rp_il_ilce.prepareReport();
        settle();
        const double inWindow = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        start = std::chrono::steady_clock::now();
        bare.Rp_il_ilce.prepareReport();
        const double plain = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(inWindow);
        windowed += inWindow;
        reference += plain;
    }
    state.counters["x_alone"] = windowed / reference;
}

void BM_SkinSwitch(benchmark::State& state)
{
    WorkingCopy copy(1);
    TForm1 form;
    form.show();
    settle();
    int index = 0;
    for (auto _ : state) {
        index = index == 0 ? 2 : 0;
        form.cbSkinList->setCurrentIndex(index);
        emit form.cbSkinList->activated(index);
        benchmark::DoNotOptimize(form.grab());
    }
}

// The first click on a view's button in a window just shown, from the click to the repainted
// window, against a second click on the same button after going back to the province view
// in the same window: "x_second" is what the view's first showing costs over a plain switch.
void BM_FirstViewClick(benchmark::State& state)
{
    WorkingCopy copy(int(state.range(1)));
    double first = 0;
    double second = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TForm1 form;
        showWindow(form);
        QPushButton* button = QList<QPushButton*>{form.sButton2, form.sButton3, form.BtnYazdir, form.BtnHarita}.at(
            int(state.range(0)));
        state.ResumeTiming();
        auto start = Clock::now();
        button->click();
        settle(form);
        const double once = secondsSince(start);
        form.sButton1->click();
        settle(form);
        start = Clock::now();
        button->click();
        settle(form);
        const double again = secondsSince(start);
        state.SetIterationTime(once);
        first += once;
        second += again;
    }
    const double n = double(qMax<benchmark::IterationCount>(1, state.iterations()));
    state.counters["second_ms"] = second * 1e3 / n;
    state.counters["x_second"] = second > 0 ? first / second : 0.0;
}

}   // namespace

BENCHMARK(BM_FirstViewClick)
    ->ArgNames({"button", "x"})
    ->ArgsProduct({{0, 1, 2, 3}, {1, 100}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkinSwitch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportRunInWindow)->Arg(1)->Arg(100)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongDescription)
    ->ArgNames({"KB", "one_paragraph"})
    ->Args({1024, 0})
    ->Args({10240, 0})
    ->Args({10240, 1})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartUpWithLongDescription)->ArgName("KB")->Arg(10240)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProvinceMoveWithDescriptions)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdlePass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ToolBarStep)->Arg(1)->Arg(100)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StartUp)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchKeystroke)->Arg(1)->Arg(100)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WheelNotch)->Arg(1)->Arg(100)->UseManualTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // Offscreen unless told otherwise (QT_QPA_PLATFORM=xcb under xvfb-run measures with a
    // real X server).
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
