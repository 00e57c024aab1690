// velora-report: prepares one of the program's reports from data.dat in the working
// directory and writes it as a PDF with real, searchable text, or prints it.
//
//   velora-report REPORT OUT.pdf [--plaka N]
//   velora-report REPORT --print [--printer NAME] [--pages LIST] [--copies N] [--plaka N]
//
// REPORT is Rp_il, Rp_il_ilce or Rp_ilce. For Rp_ilce, --plaka picks the province (the
// first one when absent); its values are the province's display texts, as the province
// view shows them. --print sends the report through the program's own print path, without
// a window, to the default printer or the one named; LIST is page numbers and ranges such
// as 1,3,5-12. Exit codes: 0 written or printed, 1 a failure (the printing system's text
// when it refuses the job), 2 wrong usage.

#include "AppError.h"
#include "DataModule.h"
#include "Dialogs.h"
#include "Engine.h"
#include "Field.h"
#include "PageList.h"
#include "RecordSet.h"
#include "Reports.h"
#include "Settings.h"
#include "Translations.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPageRanges>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextStream>

namespace {

QTextStream& err()
{
    static QTextStream s(stderr);
    return s;
}

const char* const kUsage =
    "usage: velora-report Rp_il|Rp_il_ilce|Rp_ilce OUT.pdf [--plaka N]\n"
    "       velora-report Rp_il|Rp_il_ilce|Rp_ilce --print [--printer NAME] [--pages LIST] [--copies N] [--plaka N]\n";

int usage()
{
    err() << kUsage;
    return 2;
}

int help()
{
    QTextStream(stdout) << kUsage
                        << "\n"
                           "Writes one of Velora's reports from its data (data.dat in the working directory, or what\n"
                           "VELORA_DATABASE names: a file or a postgresql:// server address) to a PDF with\n"
                           "searchable text, or prints it, laid out as the preview and the printer lay it out.\n"
                           "\n"
                           "  REPORT            Rp_il (all provinces), Rp_il_ilce (provinces with their\n"
                           "                    districts) or Rp_ilce (one province with its districts)\n"
                           "  --plaka N         the province of Rp_ilce by plate number (default: the first)\n"
                           "  --print           print instead of writing a file\n"
                           "  --printer NAME    the printer (default: the default printer)\n"
                           "  --pages LIST      page numbers and ranges such as 1,3,5-12\n"
                           "  --copies N        1 to 999 copies, collated\n"
                           "\n"
                           "Settings (environment variables):\n"
                           "  VELORA_DATABASE      the data file or server address (default data.dat)\n"
                           "  VELORA_DB_PASSWORD   the data file's password (default ok-tava)\n"
                           "\n"
                           "Exit codes: 0 written or taken by the printing system; 1 no data file, an unknown\n"
                           "province, or the printing system refused the job; 2 a wrong report name or usage.\n";
    return 0;
}

// Removes `--name VALUE` from `args`; false when the value is missing.
bool takeOption(QStringList& args, const QString& name, QString* value)
{
    const int at = int(args.indexOf(name));
    if (at < 0)
        return true;
    if (at + 1 >= args.size())
        return false;
    *value = args[at + 1];
    args.remove(at, 2);
    return true;
}

struct PrintRequest {
    QString printer;   // empty: the default printer
    QString pages;     // empty: all pages
    QString copies;
};

// Prints the prepared report through the program's print path. Returns the exit code.
int printReport(Report& report, const PrintRequest& request)
{
    const int pageCount = int(report.pages().size());
    QPageRanges ranges;
    if (!request.pages.isNull()) {
        const PageList list = PageList::read(request.pages, pageCount);
        if (list.fault != PageList::Fault::None) {
            err() << "velora-report: --pages takes page numbers and ranges from 1 to " << pageCount
                  << " such as 1,3,5-12, not '" << request.pages << "'";
            if (list.fault == PageList::Fault::MissingPage)
                err() << ": there is no page " << list.missingPage;
            err() << "\n";
            return 2;
        }
        ranges = list.ranges;
    }
    qint64 copies = 1;
    if (!request.copies.isNull() && (!Field::parseInteger(request.copies, &copies) || copies < 1 || copies > 999)) {
        err() << "velora-report: --copies takes a number from 1 to 999, not '" << request.copies << "'\n";
        return 2;
    }
    if (!request.printer.isNull() && !QPrinterInfo::availablePrinterNames().contains(request.printer)) {
        err() << "velora-report: no printer named '" << request.printer << "'\n";
        return 1;
    }
    QPrinter printer(QPrinter::HighResolution);
    if (!request.printer.isNull())
        printer.setPrinterName(request.printer);
    report.setUpPrinter(printer);
    if (!ranges.isEmpty()) {
        printer.setPrintRange(QPrinter::PageRange);
        printer.setPageRanges(ranges);
    }
    printer.setCopyCount(int(copies));
    report.send(printer);
    QTextStream(stdout) << report.name() << ": sent to " << printer.printerName() << "\n";
    return 0;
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

}   // namespace

int main(int argc, char** argv)
{
    // No window is shown: painting needs a GUI application, not a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    installTranslations(app);
    QStringList args = app.arguments().mid(1);
    if (args == QStringList{QStringLiteral("--help")} || args == QStringList{QStringLiteral("-h")})
        return help();

    QString plakaText;
    PrintRequest request;
    if (!takeOption(args, QStringLiteral("--plaka"), &plakaText)
        || !takeOption(args, QStringLiteral("--printer"), &request.printer)
        || !takeOption(args, QStringLiteral("--pages"), &request.pages)
        || !takeOption(args, QStringLiteral("--copies"), &request.copies))
        return usage();
    const bool print = args.removeAll(QStringLiteral("--print")) > 0;
    const bool printOptions = !request.printer.isNull() || !request.pages.isNull() || !request.copies.isNull();
    if (args.size() != (print ? 1 : 2) || (printOptions && !print))
        return usage();
    const QString reportName = args[0];
    const QString out = print ? QString() : args[1];
    if (reportName != QLatin1String("Rp_il") && reportName != QLatin1String("Rp_il_ilce")
        && reportName != QLatin1String("Rp_ilce")) {
        err() << "velora-report: unknown report '" << reportName << "' (Rp_il, Rp_il_ilce or Rp_ilce)\n";
        return 2;
    }
    qint64 plaka = 0;
    if (!plakaText.isNull() && !Field::parseInteger(plakaText, &plaka)) {
        err() << "velora-report: --plaka takes a plate number, not '" << plakaText << "'\n";
        return 2;
    }
    const QString database = Settings::database();
    if (!Engine::isServerAddress(database) && !QFileInfo::exists(database)) {
        err() << "velora-report: no data file " << database << " in "
              << QFileInfo(QStringLiteral(".")).absoluteFilePath() << "\n";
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
        Dialogs::setResponder([](const Dialogs::Box& box) {
            err() << "velora-report: " << box.text << "\n";
            return 0;
        });
        if (print)
            return report->prepareReport() ? printReport(*report, request) : 1;
        // Written as it is laid out: memory stays that of a page, whatever the report's size.
        const int pages = report->writePdf(out);
        if (pages < 0)
            return 1;
        err().flush();
        QTextStream(stdout) << out << ": " << pages << " page(s)\n";
        return 0;
    } catch (const AppError& e) {
        err() << "velora-report: " << e.message() << "\n";
        return 1;
    }
}
