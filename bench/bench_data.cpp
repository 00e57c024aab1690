// Opening the data (also as start-up does, with the password check and the provinces read
// ahead), one province move (both detail re-reads) and one locate, on the
// sample data and on a file a hundred times larger; the move on a loopback PostgreSQL server
// against the file; eight concurrent writer processes on one server.
#include "AppError.h"
#include "BenchFiles.h"
#include "Connection.h"
#include "DataFile.h"
#include "DataModule.h"
#include "Field.h"
#include "PasswordVerifier.h"
#include "RecordSet.h"
#include "StartupReadAhead.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <openssl/evp.h>

#include <QProcess>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void BM_Open(benchmark::State& state)
{
    const QString path = fileFor(int(state.range(0)));
    for (auto _ : state) {
        DataModule d;
        d.ADOConnection1->setDatabase(path);
        d.open();
        benchmark::DoNotOptimize(d.Q_bucak->recordCount());
    }
}

// The open as start-up does it, the provinces and the password check read ahead on workers
// while the window is built (here: waited for, as a window being built gives them time),
// against the open with only the password check ahead (start-up before the provinces were
// read ahead) and the plain open, alternating in one loop. Only the opens are timed.
void BM_OpenAhead(benchmark::State& state)
{
    const QString path = fileFor(int(state.range(0)));
    enum Ahead { Nothing, Password, PasswordAndRows };
    double seconds[3] = {0, 0, 0};
    bool took = true;
    for (auto _ : state) {
        for (const Ahead ahead : {Nothing, Password, PasswordAndRows}) {
            StartupReadAhead readAhead(path);
            if (ahead == Password)
                readAhead.checkPassword();
            if (ahead == PasswordAndRows)
                readAhead.start();
            readAhead.wait();
            DataModule d;
            d.ADOConnection1->setDatabase(path);
            const auto start = std::chrono::steady_clock::now();
            d.open(&readAhead);
            seconds[ahead] += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            benchmark::DoNotOptimize(d.Q_bucak->recordCount());
            took = took && d.ADOConnection1->tookRowsAhead() == (ahead == PasswordAndRows);
        }
    }
    if (!took)
        state.SkipWithError("the provinces read ahead were not taken");
    const double n = double(state.iterations());
    state.counters["plain_ms"] = seconds[Nothing] / n * 1e3;
    state.counters["password_ahead_ms"] = seconds[Password] / n * 1e3;
    state.counters["rows_ahead_ms"] = seconds[PasswordAndRows] / n * 1e3;
    state.counters["x_password_ahead"] = seconds[Password] / seconds[PasswordAndRows];
    state.counters["x_plain"] = seconds[Nothing] / seconds[PasswordAndRows];
}

void BM_ProvinceMove(benchmark::State& state)
{
    DataModule d;
    d.ADOConnection1->setDatabase(fileFor(int(state.range(0))));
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
    d.ADOConnection1->setDatabase(fileFor(int(state.range(0))));
    d.open();
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        benchmark::DoNotOptimize(d.Q_il->locate(
            QStringLiteral("il_adi"), flip ? QStringLiteral("Kara") : QStringLiteral("Ist"), RecordSet::PartialKey));
    }
}

// The search's scan over every name (a prefix no name has, so nothing moves), against a raw
// scan of the same names held as a plain list of strings, compared with a plain prefix.
void BM_LocateScan(benchmark::State& state)
{
    DataModule d;
    d.ADOConnection1->setDatabase(fileFor(int(state.range(0))));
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
        benchmark::DoNotOptimize(
            d.Q_il->locate(QStringLiteral("il_adi"), none, RecordSet::PartialKey | RecordSet::CaseInsensitive));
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

// One province move (both detail re-reads) on the loopback server against the same move on
// the data file, alternating in one loop.
void BM_ProvinceMoveServerVsFile(benchmark::State& state)
{
    const int scale = int(state.range(0));
    DataModule file;
    file.ADOConnection1->setDatabase(fileFor(scale));
    file.open();
    DataModule server;
    server.ADOConnection1->setDatabase(serverFor(scale));
    server.open();
    double onFile = 0;
    double onServer = 0;
    auto move = [](DataModule& d) {
        const auto start = std::chrono::steady_clock::now();
        if (d.Q_il->moveBy(1) == 0)
            d.Q_il->first();
        benchmark::DoNotOptimize(d.Q_bucak->recordCount());
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    for (auto _ : state) {
        onFile += move(file);
        onServer += move(server);
    }
    const double n = double(state.iterations());
    state.counters["file_us"] = onFile / n * 1e6;
    state.counters["server_us"] = onServer / n * 1e6;
    state.counters["x_file"] = onServer / onFile;
}

// Eight writer processes on one server, 1,000 posts each, every post an increment of one of
// eight provinces' nufus_genel through the record set (a refused post is re-read and tried
// again). Reports posts per second and the updates lost (the sum must be 8,000).
constexpr int writerCount = 8;
constexpr int postsPerWriter = 1000;

int runWriter(const QString& address, int id)
{
    DataModule d;
    d.ADOConnection1->setDatabase(address);
    d.open();
    int refused = 0;
    for (int k = 0; k < postsPerWriter; ++k) {
        const int row = (k + id) % writerCount;
        for (;;) {
            try {
                d.Q_il->moveToRow(row);
                d.Q_il->edit();
                d.Q_ilnufus_genel->setText(QString::number(d.Q_ilnufus_genel->value().toLongLong() + 1));
                d.Q_il->post();
                break;
            } catch (const AppError&) {
                ++refused;   // changed meanwhile by another writer: read it again and retry
                d.Q_il->cancel();
                d.Q_il->refresh();
            }
        }
    }
    std::printf("%d\n", refused);
    return 0;
}

void BM_ConcurrentWriters(benchmark::State& state)
{
    double postsPerSecond = 0;
    qint64 lost = 0;
    qint64 refused = 0;
    for (auto _ : state) {
        const QString address = emptyServerDatabase();
        QString csv = QStringLiteral("plaka,il_adi,nufus_genel\n");
        for (int i = 1; i <= writerCount; ++i)
            csv += QStringLiteral("%1,İl %1,0\n").arg(i);
        DataFile::loadCsv(address, QStringLiteral("il"), csv);
        QVector<QProcess*> writers;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < writerCount; ++i) {
            auto* p = new QProcess;
            p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--writer"), address, QString::number(i)});
            writers << p;
        }
        for (QProcess* p : writers) {
            p->waitForFinished(600000);
            refused += p->readAllStandardOutput().trimmed().toLongLong();
            if (p->exitCode() != 0)
                state.SkipWithError("a writer failed");
            delete p;
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        postsPerSecond = writerCount * postsPerWriter / seconds;
        DataModule check;
        check.ADOConnection1->setDatabase(address);
        check.open();
        qint64 sum = 0;
        for (int row = 0; row < check.Q_il->rowCount(); ++row)
            sum += check.Q_il->valueAt(row, check.Q_ilnufus_genel).toLongLong();
        lost = qint64(writerCount) * postsPerWriter - sum;
    }
    state.counters["posts_per_s"] = postsPerSecond;
    state.counters["lost_updates"] = double(lost);
    state.counters["refused_and_retried"] = double(refused);
}

// The password check's share of opening, against OpenSSL's own PBKDF2 over the same verifier
// in the same iteration (`x_openssl`).
void BM_PasswordCheck(benchmark::State& state)
{
    const PasswordVerifier v = PasswordVerifier::create(QStringLiteral("ok-tava"));
    const QByteArray secret = QByteArrayLiteral("ok-tava");
    QByteArray key(v.key.size(), '\0');
    double check = 0, openssl = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        benchmark::DoNotOptimize(v.matches(QStringLiteral("ok-tava")));
        check += clock.nsecsElapsed();
        state.PauseTiming();
        clock.restart();
        PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()),
                          reinterpret_cast<const unsigned char*>(v.salt.constData()), int(v.salt.size()), v.iterations,
                          EVP_sha256(), int(key.size()), reinterpret_cast<unsigned char*>(key.data()));
        openssl += clock.nsecsElapsed();
        state.ResumeTiming();
        if (key != v.key)
            state.SkipWithError("OpenSSL derives another key");
    }
    state.counters["openssl_ms"] = openssl / 1e6 / double(state.iterations());
    state.counters["x_openssl"] = check / openssl;
}

}   // namespace

BENCHMARK(BM_PasswordCheck)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAhead)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProvinceMove)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Locate)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LocateScan)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProvinceMoveServerVsFile)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConcurrentWriters)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--writer") == 0)
        return runWriter(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
