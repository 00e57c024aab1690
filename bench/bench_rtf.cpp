// The RTF codec on a description of about 100 KB: Turkish paragraphs with bold, italic,
// underlined and coloured runs, and bullet lists, as the description editor makes them; and
// reading descriptions of 1 MB and 10 MB, each against reading the same bytes as plain text.
//   bench_rtf --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include "LongDescription.h"
#include "RtfCodec.h"

#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>

namespace {

QFont editorFont()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    return font;
}

// Paragraphs of Turkish text with formatted runs until the RTF is about `bytes` long; every
// fourth and fifth paragraph is a bullet.
std::unique_ptr<QTextDocument> description(int bytes)
{
    static const QStringList words = {
        QStringLiteral("Türkiye'nin"), QStringLiteral("en"),        QStringLiteral("kalabalık"),
        QStringLiteral("şehri"),       QStringLiteral("İstanbul"),  QStringLiteral("Iğdır"),
        QStringLiteral("Çorum"),       QStringLiteral("Ağrı"),      QStringLiteral("Muğla"),
        QStringLiteral("Şırnak"),      QStringLiteral("Gümüşhane"), QStringLiteral("ilçe"),
        QStringLiteral("nüfusu"),      QStringLiteral("yüzölçümü"), QStringLiteral("dağlık"),
        QStringLiteral("ovası"),       QStringLiteral("ırmağı"),    QStringLiteral("göl"),
        QStringLiteral("üzüm"),        QStringLiteral("fındık"),
    };
    auto doc = std::make_unique<QTextDocument>();
    doc->setDefaultFont(editorFont());
    QTextCursor cursor(doc.get());
    QTextCharFormat plain;
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat italic;
    italic.setFontItalic(true);
    QTextCharFormat underline;
    underline.setFontUnderline(true);
    QTextCharFormat red;
    red.setForeground(QColor(200, 0, 0));
    QTextCharFormat blue;
    blue.setForeground(QColor(0, 0, 180));
    blue.setFontWeight(QFont::Bold);
    const QTextCharFormat* formats[] = {&plain, &bold, &plain, &italic, &plain, &red, &underline, &blue};

    int paragraph = 0;
    int word = 0;
    while (Rtf::write(doc.get()).size() < bytes) {
        for (int p = 0; p < 20; ++p, ++paragraph) {
            if (paragraph > 0)
                cursor.insertBlock(QTextBlockFormat(), plain);
            for (int w = 0; w < 40; ++w, ++word)
                cursor.insertText(words[word % words.size()] + QLatin1Char(' '), *formats[(word / 3) % 8]);
            if (paragraph % 5 == 3 || paragraph % 5 == 4)
                Rtf::setBullets(QTextCursor(cursor.block()), true, 10);
        }
    }
    return doc;
}

const QString& descriptionRtf()
{
    static const QString rtf = Rtf::write(description(100 * 1024).get());
    return rtf;
}

void readDescription(benchmark::State& state)
{
    const QString& rtf = descriptionRtf();
    for (auto _ : state) {
        QTextDocument doc;
        Rtf::read(rtf, &doc, editorFont());
        benchmark::DoNotOptimize(doc.characterCount());
    }
    state.SetBytesProcessed(state.iterations() * rtf.size());
}
BENCHMARK(readDescription)->Unit(benchmark::kMillisecond);

void writeDescription(benchmark::State& state)
{
    const QString& rtf = descriptionRtf();
    QTextDocument doc;
    Rtf::read(rtf, &doc, editorFont());
    for (auto _ : state) {
        const QString written = Rtf::write(&doc);
        benchmark::DoNotOptimize(written.size());
    }
    state.SetBytesProcessed(state.iterations() * rtf.size());
}
BENCHMARK(writeDescription)->Unit(benchmark::kMillisecond);

double seconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Reading a long description (argument: its size in KB; 1: in one paragraph) into a document,
// timed against putting the same bytes into a document as plain text in the same iteration:
// "vs_plain" is the ratio of the two.
void readLongDescription(benchmark::State& state)
{
    const QString rtf = longDescriptionRtf(int(state.range(0)) * 1024, state.range(1) != 0);
    double read = 0;
    double plain = 0;
    for (auto _ : state) {
        const double once = seconds([&] {
            QTextDocument doc;
            Rtf::read(rtf, &doc, editorFont());
            benchmark::DoNotOptimize(doc.characterCount());
        });
        state.SetIterationTime(once);
        read += once;
        plain += seconds([&] {
            QTextDocument doc;
            doc.setDefaultFont(editorFont());
            doc.setPlainText(rtf);
            benchmark::DoNotOptimize(doc.characterCount());
        });
    }
    state.SetBytesProcessed(state.iterations() * rtf.size());
    state.counters["vs_plain"] = read / plain;
    state.counters["plain_ms"] = plain * 1000 / double(state.iterations());
}
BENCHMARK(readLongDescription)
    ->ArgNames({"KB", "one_paragraph"})
    ->Args({1024, 0})
    ->Args({10240, 0})
    ->Args({10240, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}   // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
