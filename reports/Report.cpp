#include "Report.h"

#include "AppError.h"
#include "DataPipe.h"
#include "Dialogs.h"
#include "PagePainter.h"
#include "PreviewWindow.h"
#include "QuietWalk.h"
#include "ReportLayout.h"
#include "ReportUi.h"

#include "PrintDialog.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

Report::Report(std::unique_ptr<ReportTemplate> design) : m_design(std::move(design)) {}

bool Report::walk(const std::function<void()>& run)
{
    m_errors.clear();
    try {
        // Bound controls hear of the walk once, at its end: each step told to a window
        // would repaint it (milliseconds a step, minutes for a large file).
        QVector<RecordSet*> walked;
        for (const DataPipe* pipe : m_design->pipes)
            walked << pipe->recordSet();
        QuietWalk quiet(walked);
        run();
        quiet.finish();
    } catch (const AppError& e) {
        m_errors << e.message();
    } catch (const std::exception& e) {
        m_errors << QString::fromLocal8Bit(e.what());
    }
    if (!m_errors.isEmpty()) {
        ReportUi::showRunErrors(m_errors, m_parent);
        return false;
    }
    return true;
}

bool Report::prepareReport()
{
    return walk([this] { ReportLayout(*m_design, &m_pages).run(); });
}

int Report::writePdf(const QString& fileName)
{
    int pages = 0;
    bool opened = false;
    const bool written = walk([&] {
        // [TotalPages#] is on the first page: a first walk only counts the pages, then each
        // page goes to the file as soon as it is laid and is dropped. Should another program
        // change the rows in between, so that the count no longer holds, the file is written
        // again with the count of that walk.
        ReportLayout counting(*m_design, nullptr);
        counting.run();
        int total = counting.pageCount();
        for (int attempt = 1;; ++attempt) {
            PreparedPages streamed;
            streamed.setTotalPages(total);
            PdfFile pdf(fileName, name(), QSizeF(m_design->page.widthUnits(), m_design->page.heightUnits()));
            opened = true;   // only a file this walk has begun is removed when the walk fails
            ReportLayout(*m_design, &streamed, [&](size_t index) {
                pdf.add(streamed[index]);
                streamed.release(index);
            }).run();
            pdf.finish();
            pages = int(streamed.size());
            if (pages == total || attempt == 3)
                break;
            total = pages;
        }
    });
    if (!written) {
        if (opened)
            QFile::remove(fileName);
        return -1;
    }
    return pages;
}

void Report::showReport()
{
    if (!prepareReport())
        return;
    // A local object is enough, because exec returns only once the preview is closed.
    PreviewWindow preview(this, m_parent);
    ReportUi::exec(preview);
}

// Must run before the print dialog, which starts from these settings and may change them. Without
// a dialog they are final: all pages, once, in order.
void Report::setUpPrinter(QPrinter& printer) const
{
    const PageSetup& page = m_design->page;
    printer.setPageLayout(QPageLayout(QPageSize(page.paperMm, QPageSize::Millimeter), QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    // The template's margins are the only ones: nothing of the printer's own is added.
    // (After the layout, which would reset it.)
    printer.setFullPage(true);
    printer.setDocName(name());
    printer.setCopyCount(1);
    printer.setCollateCopies(true);
    printer.setPageOrder(QPrinter::FirstPageFirst);
    printer.setPrintRange(QPrinter::AllPages);
}

void Report::send(QPrinter& printer, PrintJob::PageSet set, int currentPage)
{
    PrintTarget& target = ReportUi::printTarget();
    // Printing to a file needs no installed printer, so only an empty file name leads to this
    // check.
    if (printer.outputFileName().isEmpty() && !target.hasPrinter())
        throw AppError(QStringLiteral("Sistemde yüklü yazıcı yok"));
    target.print(printer, m_pages, PrintJob::fromPrinter(printer, int(m_pages.size()), currentPage, set, name()));
}

void Report::print(int currentPage)
{
    try {
        QPrinter printer(QPrinter::HighResolution);
        setUpPrinter(printer);
        PrintJob::PageSet set = PrintJob::PageSet::All;
        if (m_design->printDialog) {
            PrintDialog dialog(&printer, int(m_pages.size()), m_parent);
            if (ReportUi::exec(dialog) != QDialog::Accepted)
                return;
            set = dialog.pageSet();
        }
        send(printer, set, currentPage);
    } catch (const AppError& e) {
        Dialogs::show({QMessageBox::Critical, QStringLiteral("Hata"), Dialogs::withFullStop(e.message())}, m_parent);
    } catch (const std::exception& e) {
        Dialogs::show({QMessageBox::Critical, QStringLiteral("Hata"), QString::fromLocal8Bit(e.what())}, m_parent);
    }
}
