// Preparing Rp_il_ilce (every province with its districts) on the sample data and on a file
// a hundred times larger, also from a loopback PostgreSQL server, and writing the prepared
// pages to PDF.
#include "BenchFiles.h"
#include "Connection.h"
#include "DataModule.h"
#include "PagePainter.h"
#include "Reports.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <chrono>

#include <benchmark/benchmark.h>

namespace {

struct Opened {
    explicit Opened(int scale, bool onServer = false)
    {
        data.ADOConnection1->setDatabase(onServer ? serverFor(scale) : fileFor(scale));
        data.open();
    }
    DataModule data;
    Reports reports{&data};
};

void BM_PrepareProvincesWithDistricts(benchmark::State& state)
{
    Opened o(int(state.range(0)));
    for (auto _ : state) {
        o.reports.Rp_il_ilce.prepareReport();
        benchmark::DoNotOptimize(o.reports.Rp_il_ilce.pages().size());
    }
    state.counters["pages"] = double(o.reports.Rp_il_ilce.pages().size());
}

// Rp_il_ilce from a loopback PostgreSQL server against the same report from the data file,
// alternating in one loop.
void BM_PrepareProvincesWithDistrictsServerVsFile(benchmark::State& state)
{
    Opened file(int(state.range(0)));
    Opened server(int(state.range(0)), true);
    double onFile = 0;
    double onServer = 0;
    auto prepare = [](Opened& o) {
        const auto start = std::chrono::steady_clock::now();
        o.reports.Rp_il_ilce.prepareReport();
        benchmark::DoNotOptimize(o.reports.Rp_il_ilce.pages().size());
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    for (auto _ : state) {
        onFile += prepare(file);
        onServer += prepare(server);
    }
    const double n = double(state.iterations());
    state.counters["file_ms"] = onFile / n * 1e3;
    state.counters["server_ms"] = onServer / n * 1e3;
    state.counters["x_file"] = onServer / onFile;
    state.counters["pages"] = double(server.reports.Rp_il_ilce.pages().size());
}

void BM_PrepareProvinces(benchmark::State& state)
{
    Opened o(int(state.range(0)));
    for (auto _ : state) {
        o.reports.Rp_il.prepareReport();
        benchmark::DoNotOptimize(o.reports.Rp_il.pages().size());
    }
    state.counters["pages"] = double(o.reports.Rp_il.pages().size());
}

void BM_WritePdf(benchmark::State& state)
{
    Opened o(int(state.range(0)));
    o.reports.Rp_il_ilce.prepareReport();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("r.pdf"));
    for (auto _ : state)
        PagePainter::writePdf(o.reports.Rp_il_ilce.pages(), file, QStringLiteral("Rp_il_ilce"));
    state.counters["pages"] = double(o.reports.Rp_il_ilce.pages().size());
}

}   // namespace

BENCHMARK(BM_PrepareProvinces)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrepareProvincesWithDistricts)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrepareProvincesWithDistrictsServerVsFile)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WritePdf)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
