// The window on the sample data and on a file a hundred times larger: start-up to the
// first pass of an empty event queue, one search keystroke, one wheel notch on the list,
// one idle pass, one step through the province view's bar, and a skin switch.
#include "BenchFiles.h"
#include "DataModule.h"
#include "IdlePass.h"
#include "ProvinceView.h"
#include "RecordSet.h"
#include "RtfCodec.h"
#include "TForm1.h"
#include "TSrDBGrid.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QWheelEvent>

#include <benchmark/benchmark.h>

namespace {

// A working folder whose data.dat is the benchmark file of that scale.
class WorkingCopy {
public:
    explicit WorkingCopy(int scale) : m_previous(QDir::currentPath())
    {
        QFile::copy(fileFor(scale), m_dir.filePath(QStringLiteral("data.dat")));
        QDir::setCurrent(m_dir.path());
    }
    ~WorkingCopy() { QDir::setCurrent(m_previous); }

private:
    QString m_previous;
    QTemporaryDir m_dir;
};

void settle()
{
    QApplication::processEvents();
}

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
    form.show();
    settle();
    bool typed = false;
    for (auto _ : state) {
        // Alternately type "K" into the empty box and take it out again; both search
        // (the empty box searches nothing, so only the first does work).
        if (!typed) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_K, Qt::ShiftModifier, QStringLiteral("K"));
            QApplication::sendEvent(form.Edit1, &press);
        } else {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
            QApplication::sendEvent(form.Edit1, &press);
        }
        typed = !typed;
        settle();
    }
}

void BM_WheelNotch(benchmark::State& state)
{
    WorkingCopy copy(int(state.range(0)));
    TForm1 form;
    form.show();
    settle();
    QWidget* viewport = form.SrDBGrid2->viewport();
    for (auto _ : state) {
        QWheelEvent wheel(QPointF(20, 20), viewport->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
        settle();
        if (form.data()->Q_il->eof()) {
            state.PauseTiming();
            form.data()->Q_il->first();
            settle();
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
void stepThroughProvinces(benchmark::State& state, TForm1& form)
{
    QToolButton* next = form.provinceView()->ToolButton11;
    for (auto _ : state) {
        next->click();
        settle();
        if (form.data()->Q_il->recNo() == form.data()->Q_il->recordCount()) {
            state.PauseTiming();
            form.data()->Q_il->first();
            settle();
            state.ResumeTiming();
        }
    }
}

// One step through the province view's bar: the click, the re-reads and the repaints.
void BM_ToolBarStep(benchmark::State& state)
{
    WorkingCopy copy(int(state.range(0)));
    TForm1 form;
    form.show();
    settle();
    stepThroughProvinces(state, form);
}

// A formatted description of about `bytes` bytes of RTF.
QString description(int bytes)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat plain;
    QString rtf;
    for (int i = 0; rtf.size() < bytes; ++i) {
        c.insertText(QStringLiteral("Çukurova'nın kalbinde, Seyhan ırmağının iki yakasında "), plain);
        c.insertText(QStringLiteral("büyük bir şehir "), bold);
        c.insertText(QStringLiteral("ve verimli ovalar uzanır. "), plain);
        if (i % 4 == 3)
            c.insertBlock();
        if (i % 16 == 15)
            rtf = Rtf::write(&doc);
    }
    return rtf;
}

// A province move while the province and district descriptions are each about 20 KB.
void BM_ProvinceMoveWithDescriptions(benchmark::State& state)
{
    WorkingCopy copy(1);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
        db.setDatabaseName(QStringLiteral("data.dat"));
        db.open();
        QSqlQuery q(db);
        q.prepare(QStringLiteral("UPDATE il SET aciklama = ?"));
        q.addBindValue(description(20000));
        q.exec();
        q.prepare(QStringLiteral("UPDATE ilce SET aciklama = ?"));
        q.addBindValue(description(20000));
        q.exec();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
    TForm1 form;
    form.show();
    settle();
    stepThroughProvinces(state, form);
}

// A skin chosen in the title bar, from the choice to the repainted window.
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

} // namespace

BENCHMARK(BM_SkinSwitch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProvinceMoveWithDescriptions)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdlePass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ToolBarStep)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StartUp)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchKeystroke)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WheelNotch)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
