// Opening the data, one province move (both detail re-reads) and one locate, on the
// sample data and on a file a hundred times larger.
#include "Connection.h"
#include "DataModule.h"
#include "Field.h"
#include "PasswordVerifier.h"
#include "RecordSet.h"
#include "BenchFiles.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <chrono>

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

// The search's scan over every name (a prefix no name has, so nothing moves), against a raw
// scan of the same names held as a plain list of strings, compared with a plain prefix.
void BM_LocateScan(benchmark::State& state)
{
    DataModule d;
    d.ADOConnection1->setFileName(fileFor(int(state.range(0))));
    d.open();
    const Field* name = d.Q_il->fieldByName(QStringLiteral("il_adi"));
    const QString none = QStringLiteral("Zzz");
    QStringList names;
    for (int row = 0; row < d.Q_il->rowCount(); ++row)
        names << d.Q_il->valueAt(row, name).toString();
    double searched = 0;
    double raw = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(d.Q_il->locate(QStringLiteral("il_adi"), none,
                                                RecordSet::PartialKey | RecordSet::CaseInsensitive));
        searched += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        start = std::chrono::steady_clock::now();
        int hits = 0;
        for (const QString& n : names)
            hits += n.startsWith(none);
        benchmark::DoNotOptimize(hits);
        raw += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["x_raw_scan"] = searched / raw;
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
BENCHMARK(BM_LocateScan)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
