// Opening the data, one province move (both detail re-reads) and one locate, on the
// sample data and on a file a hundred times larger.
#include "Connection.h"
#include "DataModule.h"
#include "PasswordVerifier.h"
#include "RecordSet.h"
#include "BenchFiles.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

void BM_Open(benchmark::State& state)
{
    const QString path = fileFor(int(state.range(0)));
    for (auto _ : state) {
        DataModule d;
        d.ADOConnection1->setFileName(path);
        d.open();
        benchmark::DoNotOptimize(d.Q_bucak->recordCount());
    }
}

void BM_ProvinceMove(benchmark::State& state)
{
    DataModule d;
    d.ADOConnection1->setFileName(fileFor(int(state.range(0))));
    d.open();
    for (auto _ : state) {
        if (d.Q_il->moveBy(1) == 0)
            d.Q_il->first();
        benchmark::DoNotOptimize(d.Q_bucak->recordCount());
    }
    state.counters["provinces"] = d.Q_il->recordCount();
}

void BM_Locate(benchmark::State& state)
{
    DataModule d;
    d.ADOConnection1->setFileName(fileFor(int(state.range(0))));
    d.open();
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        benchmark::DoNotOptimize(d.Q_il->locate(QStringLiteral("il_adi"), flip ? QStringLiteral("Kara") : QStringLiteral("Ist"),
                                                RecordSet::PartialKey));
    }
}

// The password check's share of opening.
void BM_PasswordCheck(benchmark::State& state)
{
    const PasswordVerifier v = PasswordVerifier::create(QStringLiteral("ok-tava"));
    for (auto _ : state)
        benchmark::DoNotOptimize(v.matches(QStringLiteral("ok-tava")));
}

} // namespace

BENCHMARK(BM_PasswordCheck)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProvinceMove)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Locate)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
