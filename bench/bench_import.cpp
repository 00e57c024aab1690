// Importing the hundredfold data (8,100 provinces, 97,300 districts, 200,000 sub-districts) from
// a Jet 4 file of the test writer, in rows per second and as a share of the rate at which
// DataFile::loadCsv loads the same rows into a new file, measured in the same run.
#include "BenchFiles.h"
#include "DataFile.h"
#include "JetFile.h"
#include "JetWriter.h"
#include "Schema.h"
#include "Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using JetWriter::Column;

// The bench file's tables as a Jet writer's tables and as CSV texts.
struct Sources {
    // Set only once the tables have been read, so an empty path also tells sources() that nothing
    // is built yet.
    QString jet;
    // In the order il, ilce, ilce_bucak, which is also the order csvRate() loads them in.
    QVector<QPair<QString, QString>> csv;   // table, text
    // Sum over the three tables; the numerator of both the CSV and the import rate.
    qint64 rows = 0;
};

// Whatever is neither text nor memo becomes Long, auto-increment columns included; those are
// marked by a separate flag in sources().
Column::Type jetType(const Schema::Column& c)
{
    switch (c.type) {
    case FieldType::String:
    case FieldType::WideString: return Column::Text;
    case FieldType::Memo:
    case FieldType::WideMemo: return Column::Memo;
    default: return Column::Long;
    }
}

// Null gives an empty field without quotes, while an empty string gives a quoted one, so the two
// stay distinct in the text. Only strings are quoted, with inner quotes doubled: a"b becomes
// "a""b", and the number 12 stays 12.
QString csvField(const QVariant& v)
{
    if (v.isNull())
        return QString();
    QString text = v.toString();
    if (v.typeId() == QMetaType::QString)
        text = QLatin1Char('"') + text.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
    return text;
}

// Built on the first call and kept in statics until the process ends. Callers fetch it before
// their clocks start, so the building is in no measured time.
const Sources& sources()
{
    static QTemporaryDir dir;
    static Sources s;
    if (!s.jet.isEmpty())
        return s;
    QVector<JetWriter::Table> tables;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-import"));
        db.setDatabaseName(fileFor(100));
        db.open();
        for (const QString& name : {QStringLiteral("il"), QStringLiteral("ilce"), QStringLiteral("ilce_bucak")}) {
            const Schema::Table info = Schema::readTable(db, name);
            JetWriter::Table t{name, {}, {}};
            QStringList header;
            for (const Schema::Column& c : info.columns) {
                Column col{c.name, jetType(c), jetType(c) == Column::Text ? 30 : 0, c.type == FieldType::AutoInc};
                t.columns.append(col);
                header << c.name;
            }
            QString csv = header.join(QLatin1Char(',')) + QLatin1Char('\n');
            QSqlQuery q(db);
            q.setForwardOnly(true);
            // Values are taken by position, so the columns of info must stand in the order SELECT
            // * returns them. The fixed row order gives the Jet table and the CSV text the same
            // sequence.
            q.exec(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(name));
            while (q.next()) {
                QVector<QVariant> row;
                QStringList fields;
                for (int i = 0; i < q.record().count(); ++i) {
                    row.append(q.value(i));
                    fields << csvField(q.value(i));
                }
                t.rows.append(row);
                csv += fields.join(QLatin1Char(',')) + QLatin1Char('\n');
            }
            s.rows += t.rows.size();
            s.csv.append({name, csv});
            tables.append(t);
        }
        db.close();
    }
    // Qt wants no QSqlDatabase or QSqlQuery left on a connection when it is removed, hence the
    // block around db and q.
    QSqlDatabase::removeDatabase(QStringLiteral("bench-import"));
    s.jet = QDir(dir.path()).filePath(QStringLiteral("data-100.mdb"));
    JetWriter::write(s.jet, tables, Settings::databasePassword());
    return s;
}

// Gives a new name at each call (target-1.dat, target-2.dat) and creates no file; callers remove
// theirs after use.
QString freshTarget()
{
    static QTemporaryDir dir;
    static int n = 0;
    return QDir(dir.path()).filePath(QStringLiteral("target-%1.dat").arg(++n));
}

// The reference: a new file loaded from the CSV texts, rows per second.
double csvRate()
{
    const Sources& s = sources();
    QElapsedTimer timer;
    timer.start();
    const QString target = freshTarget();
    DataFile::create(target, Settings::databasePassword());
    for (const auto& [table, text] : s.csv)
        DataFile::loadCsv(target, table, text);
    // Creating the file counts, removing it does not. 305,400 rows in 2,000 ms give 152,700 rows
    // per second; the minimum of 1 ms avoids a division by zero.
    const double rate = double(s.rows) * 1000.0 / double(std::max<qint64>(timer.elapsed(), 1));
    QFile::remove(target);
    return rate;
}

void BM_LoadCsv(benchmark::State& state)
{
    double rate = 0;
    for (auto _ : state)
        rate = csvRate();
    // The rate of the last iteration, not a mean.
    state.counters["rows_per_s"] = rate;
}

void BM_ImportJet(benchmark::State& state)
{
    const Sources& s = sources();
    // Taken once, before the loop, so it stays out of the benchmark's own time.
    const double reference = csvRate();
    double seconds = 0;
    for (auto _ : state) {
        const QString target = freshTarget();
        const Jet::ImportResult r = Jet::import(s.jet, target, Settings::databasePassword());
        // The import's own figure, so naming and removing the target are left out.
        seconds += r.milliseconds / 1000.0;
        benchmark::DoNotOptimize(r.subDistricts);
        QFile::remove(target);
    }
    // All rows imported over all iterations, divided by their summed time; a vs_csv of 0.5 means
    // half the speed of the CSV load.
    const double rate = double(s.rows) * double(state.iterations()) / seconds;
    state.counters["rows"] = double(s.rows);
    state.counters["rows_per_s"] = rate;
    state.counters["vs_csv"] = rate / reference;
}

}   // namespace

BENCHMARK(BM_LoadCsv)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImportJet)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
