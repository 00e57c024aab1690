// velora-report: prepares one of the program's reports from data.dat in the working
// directory and writes it as a PDF with real, searchable text.
//
//   velora-report REPORT OUT.pdf [--plaka N]
//
// REPORT is Rp_il, Rp_il_ilce or Rp_ilce. For Rp_ilce, --plaka picks the province (the
// first one when absent); its values are the province's display texts, as the province
// view shows them. Exit codes: 0 written, 1 a failure, 2 wrong usage.

#include "AppError.h"
#include "DataModule.h"
#include "Field.h"
#include "PagePainter.h"
#include "RecordSet.h"
#include "ReportUi.h"
#include "Reports.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>

namespace {

QTextStream& err()
{
    static QTextStream s(stderr);
    return s;
}

int usage()
{
    err() << "usage: velora-report Rp_il|Rp_il_ilce|Rp_ilce OUT.pdf [--plaka N]\n";
    return 2;
}

// Makes the province with plate number `plaka` current; false when there is none.
bool selectProvince(DataModule& data, qint64 plaka)
{
    RecordSet* q = data.Q_il;
    for (int row = 0; row < q->rowCount(); ++row) {
        if (q->valueAt(row, data.Q_ilplaka).toLongLong() == plaka) {
            q->moveToRow(row);
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    // No window is shown: painting needs a GUI application, not a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);

    QString plakaText;
    const int flag = int(args.indexOf(QStringLiteral("--plaka")));
    if (flag >= 0) {
        if (flag + 1 >= args.size())
            return usage();
        plakaText = args[flag + 1];
        args.remove(flag, 2);
    }
    if (args.size() != 2)
        return usage();
    const QString reportName = args[0];
    const QString out = args[1];
    if (reportName != QLatin1String("Rp_il") && reportName != QLatin1String("Rp_il_ilce") &&
        reportName != QLatin1String("Rp_ilce")) {
        err() << "velora-report: unknown report '" << reportName << "' (Rp_il, Rp_il_ilce or Rp_ilce)\n";
        return 2;
    }
    qint64 plaka = 0;
    if (!plakaText.isNull() && !Field::parseInteger(plakaText, &plaka)) {
        err() << "velora-report: --plaka takes a plate number, not '" << plakaText << "'\n";
        return 2;
    }
    if (!QFileInfo::exists(QStringLiteral("data.dat"))) {
        err() << "velora-report: no data file data.dat in " << QFileInfo(QStringLiteral(".")).absoluteFilePath() << "\n";
        return 1;
    }

    try {
        DataModule data;
        data.open();
        Reports reports(&data);
        if (!plakaText.isNull() && !selectProvince(data, plaka)) {
            err() << "velora-report: no province with plate number " << plaka << "\n";
            return 1;
        }
        if (reportName == QLatin1String("Rp_ilce"))
            reports.copyProvinceValues(Reports::provinceTexts(&data));
        Report* report = reports.byName(reportName);
        // A failed run's box has no screen here; the errors go to stderr instead.
        ReportUi::setBoxResponder([](const ReportUi::Box& box) { err() << "velora-report: " << box.text << "\n"; });
        if (!report->prepareReport())
            return 1;
        PagePainter::writePdf(report->pages(), out, reportName);
        err().flush();
        QTextStream(stdout) << out << ": " << report->pages().size() << " page(s)\n";
        return 0;
    } catch (const AppError& e) {
        err() << "velora-report: " << e.message() << "\n";
        return 1;
    }
}
