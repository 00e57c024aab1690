// Seeing other programs' changes: the idle window's CPU time with its watcher and without it
// (same run), and on a server against the file; a province step in a window on a server
// against one on the file; one look at the file's change counter, and bringing the record
// sets up to date after another program changed one province, against a plain re-read, on
// the sample data and on a file a hundred times larger.
#include "BenchFiles.h"
#include "ChangeWatcher.h"
#include "Connection.h"
#include "DataModule.h"
#include "Field.h"
#include "IdlePass.h"
#include "ProvinceView.h"
#include "RecordSet.h"
#include "TForm1.h"

#include <QApplication>
#include <QEventLoop>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <QToolButton>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <vector>

namespace {

double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The shown window left alone for range(0) seconds (30) without its watcher, then as long with it:
// CPU milliseconds per second of each, and idle passes per second.
void BM_IdleWindow(benchmark::State& state)
{
    const int ms = int(state.range(0)) * 1000;
    WorkingCopy copy(1);
    TForm1 form;
    form.show();
    runFor(500);   // the first paint and layout are over
    double cpu[2] = {0, 0};
    double wall[2] = {0, 0};
    int passes[2] = {0, 0};
    for (auto _ : state) {
        for (int watching = 0; watching < 2; ++watching) {
            if (watching)
                form.data()->watcher->start();
            else
                form.data()->watcher->stop();
            const int before = form.idlePass()->passes();
            const double cpuBefore = cpuSeconds();
            const auto start = std::chrono::steady_clock::now();
            runFor(ms);
            wall[watching] += seconds(start);
            cpu[watching] += cpuSeconds() - cpuBefore;
            passes[watching] += form.idlePass()->passes() - before;
        }
    }
    state.counters["cpu_ms_per_s_without"] = 1000 * cpu[0] / wall[0];
    state.counters["cpu_ms_per_s_with"] = 1000 * cpu[1] / wall[1];
    state.counters["watcher_cpu_ms_per_s"] = 1000 * (cpu[1] / wall[1] - cpu[0] / wall[0]);
    state.counters["passes_per_s_without"] = passes[0] / wall[0];
    state.counters["passes_per_s_with"] = passes[1] / wall[1];
}

// The window on the data file, or (`address` not empty) on that server address.
std::unique_ptr<TForm1> windowOn(const QString& address)
{
    if (address.isEmpty())
        qunsetenv("VELORA_DATABASE");
    else
        qputenv("VELORA_DATABASE", address.toUtf8());
    auto form = std::make_unique<TForm1>();
    qunsetenv("VELORA_DATABASE");
    form->show();
    runFor(500);   // the first paint and layout are over
    return form;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double percentile90(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() * 9 / 10];
}

// A step to the next province in the province view (the click, the districts and
// sub-districts read again, the repaints) on a window browsing the data file and on one
// browsing the same data, range(0) times larger than the sample, on the loopback server;
// the two step in turn, and between steps the event loop runs for a tenth of a second, as
// when a user reads, so the windows' timers run as they do in use. Medians and the slowest
// tenth of each, the server's as a ratio to the file's, and how often the server window
// connected again meanwhile (none, on a healthy server).
void BM_WindowStepServerVsFile(benchmark::State& state)
{
    const int scale = int(state.range(0));
    WorkingCopy copy(scale);
    const QString server = serverFor(scale);
    std::unique_ptr<TForm1> windows[2] = {windowOn(QString()), windowOn(server)};
    const int connections = windows[1]->data()->ADOConnection1->generation();
    std::vector<double> steps[2];
    for (auto _ : state) {
        for (int onServer = 0; onServer < 2; ++onServer) {
            TForm1& form = *windows[onServer];
            RecordSet* provinces = form.data()->Q_il;
            if (provinces->recNo() == provinces->recordCount())
                provinces->first();
            const auto start = std::chrono::steady_clock::now();
            form.provinceView()->ToolButton11->click();
            QApplication::processEvents();
            form.idlePass()->run();
            QApplication::processEvents();
            steps[onServer].push_back(seconds(start));
            runFor(100);
        }
    }
    state.counters["file_median_us"] = 1e6 * median(steps[0]);
    state.counters["server_median_us"] = 1e6 * median(steps[1]);
    state.counters["x_file_median"] = median(steps[1]) / median(steps[0]);
    state.counters["file_p90_us"] = 1e6 * percentile90(steps[0]);
    state.counters["server_p90_us"] = 1e6 * percentile90(steps[1]);
    state.counters["x_file_p90"] = percentile90(steps[1]) / percentile90(steps[0]);
    state.counters["reconnects"] = windows[1]->data()->ADOConnection1->generation() - connections;
}

// The shown window browsing the data file, then the same data (range(1) times the sample) on
// the loopback server, each left alone for range(0) seconds (30), watching for others'
// changes: CPU milliseconds per second of each, and the server's as a ratio to the file's.
void BM_IdleWindowOnServer(benchmark::State& state)
{
    const int ms = int(state.range(0)) * 1000;
    const int scale = int(state.range(1));
    WorkingCopy copy(scale);
    const QString server = serverFor(scale);
    double cpuPerSecond[2] = {0, 0};
    for (auto _ : state) {
        for (int onServer = 0; onServer < 2; ++onServer) {
            const std::unique_ptr<TForm1> form = windowOn(onServer ? server : QString());
            const double cpuBefore = cpuSeconds();
            const auto start = std::chrono::steady_clock::now();
            runFor(ms);
            cpuPerSecond[onServer] += (cpuSeconds() - cpuBefore) / seconds(start);
        }
    }
    state.counters["file_cpu_ms_per_s"] = 1000 * cpuPerSecond[0] / double(state.iterations());
    state.counters["server_cpu_ms_per_s"] = 1000 * cpuPerSecond[1] / double(state.iterations());
    state.counters["server_to_file"] = cpuPerSecond[1] / cpuPerSecond[0];
}

// One look at the change counter when nothing changed: what the watcher costs each second.
void BM_WatcherCheck(benchmark::State& state)
{
    DataModule d;
    d.ADOConnection1->setDatabase(fileFor(1));
    d.open();
    for (auto _ : state)
        benchmark::DoNotOptimize(d.watcher->check());
}

// Another connection (another program, to the file) renames the province after the current
// one; the record sets are brought up to date: as the file's counter tells it (every record
// set read again, compared and kept where it was), as a change named by table and key (that
// row read alone), and when the counter moved but no held value changed. The reference is
// the plain re-read of the provinces (a refresh, which re-reads the districts and
// sub-districts as well).
void BM_CatchUp(benchmark::State& state)
{
    const QString path = fileFor(int(state.range(0)));
    DataModule d;
    d.ADOConnection1->setDatabase(path);
    d.open();
    d.Q_il->moveBy(d.Q_il->recordCount() / 2);
    const int changed = d.Q_il->currentIndex() + 1;
    const QVariant plate = d.Q_il->valueAt(changed, d.Q_ilplaka);
    const QString name = d.Q_il->valueAt(changed, d.Q_ilil_adi).toString();
    const QVariant key = d.Q_il->rowKey(changed);
    double counted = 0, named = 0, unchanged = 0, reread = 0;
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        other.setDatabaseName(path);
        other.open();
        QSqlQuery rename(other);
        rename.prepare(QStringLiteral("UPDATE il SET il_adi = ? WHERE plaka = ?"));
        int n = 0;
        auto renameTo = [&](const QString& to) {
            rename.bindValue(0, to);
            rename.bindValue(1, plate);
            rename.exec();
        };
        for (auto _ : state) {
            renameTo(QStringLiteral("Değişen %1").arg(++n));
            d.watcher->check();
            auto start = std::chrono::steady_clock::now();
            d.catchUp();
            const double once = seconds(start);
            counted += once;
            state.SetIterationTime(once);

            renameTo(QStringLiteral("Değişen %1").arg(++n));
            d.watcher->notify(QStringLiteral("il"), key);
            start = std::chrono::steady_clock::now();
            d.catchUp();
            named += seconds(start);

            d.watcher->check();   // the counter moved for the rename just read
            start = std::chrono::steady_clock::now();
            d.catchUp();
            unchanged += seconds(start);

            start = std::chrono::steady_clock::now();
            d.Q_il->refresh();
            reread += seconds(start);
        }
        renameTo(name);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    const double runs = double(state.iterations());
    state.counters["counter_us"] = 1e6 * counted / runs;
    state.counters["named_us"] = 1e6 * named / runs;
    state.counters["unchanged_us"] = 1e6 * unchanged / runs;
    state.counters["reread_us"] = 1e6 * reread / runs;
    state.counters["x_reread_counter"] = counted / reread;
    state.counters["x_reread_named"] = named / reread;
    state.counters["x_reread_unchanged"] = unchanged / reread;
    state.counters["provinces"] = d.Q_il->recordCount();
}

}   // namespace

BENCHMARK(BM_IdleWindow)->Arg(30)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_IdleWindowOnServer)->Args({30, 1})->Args({30, 100})->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_WindowStepServerVsFile)->Arg(1)->Arg(100)->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WatcherCheck)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CatchUp)->Arg(1)->Arg(100)->UseManualTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
