// The RTF codec on a description of about 100 KB: Turkish paragraphs with bold, italic,
// underlined and coloured runs, and bullet lists, as the description editor makes them.
//   bench_rtf --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include "RtfCodec.h"

#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>

#include <benchmark/benchmark.h>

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
        QStringLiteral("Türkiye'nin"), QStringLiteral("en"), QStringLiteral("kalabalık"), QStringLiteral("şehri"),
        QStringLiteral("İstanbul"), QStringLiteral("Iğdır"), QStringLiteral("Çorum"), QStringLiteral("Ağrı"),
        QStringLiteral("Muğla"), QStringLiteral("Şırnak"), QStringLiteral("Gümüşhane"), QStringLiteral("ilçe"),
        QStringLiteral("nüfusu"), QStringLiteral("yüzölçümü"), QStringLiteral("dağlık"), QStringLiteral("ovası"),
        QStringLiteral("ırmağı"), QStringLiteral("göl"), QStringLiteral("üzüm"), QStringLiteral("fındık"),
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

} // namespace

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
