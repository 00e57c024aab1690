// Preparing Rp_il_ilce (every province with its districts) on the sample data and on a file
// a hundred times larger, also from a loopback PostgreSQL server, and writing the prepared
// pages to PDF. From outside, as a user runs them: velora-report writing the report to a PDF
// against a plain text pipeline over the same rows (sqlite3 | enscript | ps2pdf) in the same
// run, its peak memory against the sample's, printing through a CUPS queue against writing
// the PDF, and the preview: the time until it stands idle and the memory it holds then.
// The thousandfold runs take minutes: they run with VELORA_BENCH_1000=1.
#include "BenchFiles.h"
#include "Connection.h"
#include "DataModule.h"
#include "PagePainter.h"
#include "PreviewWindow.h"
#include "PrintQueue.h"
#include "ReportUi.h"
#include "Reports.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

namespace {

// The member order matters: reports is initialised with the address of data, so data must be
// declared first, and it is then also destroyed last. The constructor body opens the data after
// both members exist.
struct Opened {
    explicit Opened(int scale, bool onServer = false)
    {
        // The one call takes either a server address or a file path.
        data.ADOConnection1->setDatabase(onServer ? serverFor(scale) : fileFor(scale));
        data.open();
    }
    DataModule data;
    Reports reports{&data};
};

void BM_PrepareProvincesWithDistricts(benchmark::State& state)
{
    // Opening happens before the loop, so only the preparation is timed.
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
    // Both sides use the same scale, and taking turns in the loop lets a slow spell of the machine
    // fall on both.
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
    // Summed seconds become milliseconds per preparation: 0.6 s over 3 iterations gives 0.6 / 3 *
    // 1e3 = 200. An x_file above 1 means that the server is slower.
    state.counters["file_ms"] = onFile / n * 1e3;
    state.counters["server_ms"] = onServer / n * 1e3;
    state.counters["x_file"] = onServer / onFile;
    state.counters["pages"] = double(server.reports.Rp_il_ilce.pages().size());
}

// The same loop on Rp_il, to set beside the times of Rp_il_ilce.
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
    // Prepared once ahead of the loop, so the timing covers only the writing. Each iteration
    // writes to the same path, and the directory goes when the function returns.
    o.reports.Rp_il_ilce.prepareReport();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("r.pdf"));
    for (auto _ : state)
        PagePainter::writePdf(o.reports.Rp_il_ilce.pages(), file, QStringLiteral("Rp_il_ilce"));
    state.counters["pages"] = double(o.reports.Rp_il_ilce.pages().size());
}

// One command run to its end: wall time and the peak memory of it and its children. The peak
// is read by GNU time: a child forked from this process starts out as large as it is, and the
// kernel's figure for it would keep that size.
struct Run {
    double seconds = 0;
    double peakMb = 0;
    int exitCode = -1;
};

Run runCommand(const QStringList& command, const QString& folder)
{
    static const QString time = QStandardPaths::findExecutable(QStringLiteral("time"), {QStringLiteral("/usr/bin")});
    QTemporaryDir statsDir;
    const QString stats = statsDir.filePath(QStringLiteral("peak"));
    QStringList argv = command;
    if (!time.isEmpty())
        argv = QStringList{time, QStringLiteral("-f"), QStringLiteral("%M"), QStringLiteral("-o"), stats} + command;
    std::vector<QByteArray> bytes;
    for (const QString& a : argv)
        bytes.push_back(a.toLocal8Bit());
    std::vector<char*> args;
    for (QByteArray& b : bytes)
        args.push_back(b.data());
    args.push_back(nullptr);
    const QByteArray dir = folder.toLocal8Bit();
    Run run;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.constData()) != 0)
            _exit(127);
        const int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 1);
        dup2(devnull, 2);
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakMb = usage.ru_maxrss / 1024.0;   // at most this much (this process's size at the fork included)
    QFile peak(stats);
    if (!time.isEmpty() && peak.open(QIODevice::ReadOnly))
        run.peakMb = peak.readAll().trimmed().split('\n').last().toDouble() / 1024;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

QString veloraReport()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/velora-report");
}

// The rows of Rp_il_ilce as plain text, set in pages by enscript and turned into a PDF by
// ps2pdf. Where enscript is missing, ghostscript's own text lister (gslp.ps) sets the pages.
QStringList textPipeline(const QString& out)
{
    const QString rows = QStringLiteral(
        "sqlite3 data.dat \"select i.plaka, i.il_adi, i.tel_kod, i.bolge, i.rakim, i.nufus_merkez, "
        "i.toplam_nufus, d.ilce_adi, d.ile_uzaklik, d.ilce_nufus_merkez, d.ilce_nufus_genel from il i "
        "join ilce d on d.plaka = i.plaka order by i.plaka, d.sira\"");
    if (!QStandardPaths::findExecutable(QStringLiteral("enscript")).isEmpty())
        return {QStringLiteral("sh"), QStringLiteral("-c"),
                rows + QStringLiteral(" | enscript -q -o - | ps2pdf - ") + out};
    return {QStringLiteral("sh"), QStringLiteral("-c"),
            rows
                + QStringLiteral(" > rows.txt && gs -q -dNOSAFER -dNODISPLAY -dNOPAUSE -dBATCH -- gslp.ps -B -prows.ps "
                                 "rows.txt && ps2pdf rows.ps ")
                + out};
}

// velora-report Rp_il_ilce to a PDF against the text pipeline over the same rows, alternating.
void BM_ReportPdfVsTextPipeline(benchmark::State& state)
{
    WorkingCopy copy(int(state.range(0)));
    const QString folder = QFileInfo(copy.path()).path();
    double velora = 0;
    double text = 0;
    double peak = 0;
    double textPeak = 0;
    for (auto _ : state) {
        const Run v = runCommand({veloraReport(), QStringLiteral("Rp_il_ilce"), QStringLiteral("v.pdf")}, folder);
        const Run t = runCommand(textPipeline(QStringLiteral("t.pdf")), folder);
        if (v.exitCode != 0 || t.exitCode != 0) {
            state.SkipWithError("a command failed");
            return;
        }
        velora += v.seconds;
        text += t.seconds;
        peak = std::max(peak, v.peakMb);
        textPeak = std::max(textPeak, t.peakMb);
    }
    const double n = double(state.iterations());
    state.counters["velora_s"] = velora / n;
    state.counters["text_s"] = text / n;
    state.counters["x_text"] = velora / text;
    state.counters["peak_MB"] = peak;
    state.counters["text_peak_MB"] = textPeak;
    state.SetLabel(QStandardPaths::findExecutable(QStringLiteral("enscript")).isEmpty() ? "gslp" : "enscript");
}

// velora-report's peak memory writing the PDF at a scale against writing the sample's.
void BM_ReportPdfPeakMemory(benchmark::State& state)
{
    WorkingCopy sample(1);
    const QString sampleFolder = QFileInfo(sample.path()).path();
    WorkingCopy large(int(state.range(0)));
    const QString folder = QFileInfo(large.path()).path();
    double small = 0;
    double big = 0;
    for (auto _ : state) {
        small = std::max(
            small,
            runCommand({veloraReport(), QStringLiteral("Rp_il_ilce"), QStringLiteral("v.pdf")}, sampleFolder).peakMb);
        big = std::max(
            big, runCommand({veloraReport(), QStringLiteral("Rp_il_ilce"), QStringLiteral("v.pdf")}, folder).peakMb);
    }
    state.counters["sample_MB"] = small;
    state.counters["peak_MB"] = big;
    state.counters["x_sample"] = big / small;
}

// Printing Rp_il_ilce through a CUPS queue (cups-pdf; until the queue has taken the job, and
// until its PDF is written) against writing it to a PDF, alternating.
void BM_PrintCupsVsPdf(benchmark::State& state)
{
    static PrintQueue queue;
    if (!queue.ready()) {
        state.SkipWithError(qPrintable(QStringLiteral("no print queue: ") + queue.whyNot()));
        return;
    }
    WorkingCopy copy(int(state.range(0)));
    const QString folder = QFileInfo(copy.path()).path();
    double pdf = 0;
    double taken = 0;
    double printed = 0;
    for (auto _ : state) {
        pdf += runCommand({veloraReport(), QStringLiteral("Rp_il_ilce"), QStringLiteral("v.pdf")}, folder).seconds;
        const auto start = std::chrono::steady_clock::now();
        const Run p = runCommand({veloraReport(), QStringLiteral("Rp_il_ilce"), QStringLiteral("--print")}, folder);
        if (p.exitCode != 0) {
            state.SkipWithError("velora-report --print failed");
            return;
        }
        taken += p.seconds;
        queue.takeOutput(1, 600000);
        printed += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double n = double(state.iterations());
    state.counters["pdf_s"] = pdf / n;
    state.counters["print_s"] = taken / n;
    state.counters["printed_s"] = printed / n;
    state.counters["x_pdf"] = taken / pdf;
}

// The preview of Rp_il_ilce from the click to the window standing idle (shown, painted, no
// event waiting), with the memory held then and the time to find a text of the last page.
void BM_PreviewIdle(benchmark::State& state)
{
    Opened o(int(state.range(0)));
    double idle = 0;
    double resident = 0;
    double find = 0;
    int pages = 0;
    ReportUi::setDialogResponder([&](QDialog& dialog) {
        auto* preview = qobject_cast<PreviewWindow*>(&dialog);
        if (!preview)
            return int(QDialog::Rejected);
        dialog.show();
        for (int round = 0; round < 3; ++round) {
            QEventLoop loop;
            QTimer::singleShot(0, &loop, &QEventLoop::quit);
            loop.exec();
        }
        dialog.repaint();
        pages = int(preview->report()->pages().size());
        resident = residentBytes("VmRSS:") / 1048576;
        const auto start = std::chrono::steady_clock::now();
        preview->FindEdit->setText(QStringLiteral("Sayfa"));   // on every page: all of them matched
        preview->findNext();
        find += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return int(QDialog::Accepted);
    });
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        o.reports.Rp_il_ilce.showReport();
        idle += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    ReportUi::setDialogResponder(nullptr);
    const double n = double(state.iterations());
    state.counters["idle_s"] = idle / n - find / n;
    state.counters["find_ms"] = find / n * 1e3;
    state.counters["resident_MB"] = resident;
    state.counters["peak_MB"] = residentBytes("VmHWM:") / 1048576;
    state.counters["pages"] = pages;
}

bool thousandfold()
{
    return qEnvironmentVariableIntValue("VELORA_BENCH_1000") == 1;
}

}   // namespace

BENCHMARK(BM_PrepareProvinces)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrepareProvincesWithDistricts)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrepareProvincesWithDistrictsServerVsFile)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WritePdf)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::RegisterBenchmark("BM_ReportPdfVsTextPipeline", BM_ReportPdfVsTextPipeline)
        ->Arg(1)
        ->Arg(100)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::RegisterBenchmark("BM_ReportPdfPeakMemory", BM_ReportPdfPeakMemory)->Arg(100)->Iterations(1);
    benchmark::RegisterBenchmark("BM_PrintCupsVsPdf", BM_PrintCupsVsPdf)->Arg(100)->Iterations(2);
    benchmark::RegisterBenchmark("BM_PreviewIdle", BM_PreviewIdle)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);
    if (thousandfold()) {
        benchmark::RegisterBenchmark("BM_ReportPdfVsTextPipeline", BM_ReportPdfVsTextPipeline)->Arg(1000)->Iterations(1);
        benchmark::RegisterBenchmark("BM_ReportPdfPeakMemory", BM_ReportPdfPeakMemory)->Arg(1000)->Iterations(1);
        benchmark::RegisterBenchmark("BM_PreviewIdle", BM_PreviewIdle)->Arg(1000)->Iterations(1);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
