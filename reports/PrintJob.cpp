/*
 * Turns the settings held by a QPrinter into an explicit list of page numbers, then draws that
 * list onto the printer. Range, page set, order and copies are all settled while the list is
 * built, so drawing just follows it from front to back.
 */
#include "PrintJob.h"

#include "AppError.h"
#include "CupsStatus.h"
#include "LaidOutText.h"
#include "PagePainter.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>

PrintJob PrintJob::fromPrinter(const QPrinter& printer, int pageCount, int currentPage, PageSet set,
                               const QString& reportName)
{
    PrintJob job;
    job.reportName = reportName;
    job.outputFile = printer.outputFileName();
    if (job.outputFile.isEmpty())
        job.printerName = printer.printerName();

    // The page set narrows the range by page number, not by position: range 2-5 with Odd gives 3,
    // 5.
    QVector<int> chosen;
    for (int p = 1; p <= pageCount; ++p) {
        bool in = true;
        switch (printer.printRange()) {
        case QPrinter::CurrentPage: in = p == currentPage; break;
        case QPrinter::PageRange: in = printer.pageRanges().contains(p); break;
        default: break;
        }
        if (set == PageSet::Odd)
            in = in && p % 2 == 1;
        else if (set == PageSet::Even)
            in = in && p % 2 == 0;
        if (in)
            chosen << p;
    }
    // Reversed before the copies are made, so each collated copy runs backwards: 3,2,1,3,2,1.
    if (printer.pageOrder() == QPrinter::LastPageFirst)
        std::reverse(chosen.begin(), chosen.end());

    job.copies = std::max(1, printer.copyCount());
    if (printer.collateCopies()) {
        for (int c = 0; c < job.copies; ++c)
            job.pages += chosen;
    } else {
        // Two copies of pages 1 and 2 give 1,1,2,2 here, against 1,2,1,2 when collated.
        for (int p : chosen)
            for (int c = 0; c < job.copies; ++c)
                job.pages << p;
    }
    return job;
}

bool PrintTarget::hasPrinter() const
{
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

void PrintTarget::print(QPrinter& printer, const PreparedPages& pages, const PrintJob& job)
{
    // Leaves before begin(), so an empty choice starts no print job.
    if (job.pages.isEmpty())
        return;
    printer.setDocName(job.reportName);
    // The copies are in `job.pages` already.
    printer.setCopyCount(1);
    QPainter painter;
    if (!painter.begin(&printer))
        throw AppError(
            QStringLiteral("Yazıcı başlatılamadı: %1").arg(job.printerName.isEmpty() ? job.outputFile : job.printerName));
    // Full page: painter origin is the paper's corner, so the template's margins hold as designed.
    const double scale = PagePainter::scaleFor(painter);
    LaidOutText texts;
    bool firstPage = true;
    for (int p : job.pages) {
        if (p < 1 || p > int(pages.size()))
            continue;
        // Called between pages only; a call after each page would leave a blank sheet at the end.
        if (!firstPage)
            printer.newPage();
        firstPage = false;
        // Without save and restore the scale would multiply from page to page.
        painter.save();
        painter.scale(scale, scale);
        PagePainter::paint(painter, pages[size_t(p - 1)], -1, &texts);
        painter.restore();
    }
    // Ending the painter completes the job, so the queue's answer is read only afterwards.
    painter.end();
    if (printer.outputFormat() == QPrinter::NativeFormat) {
        const QString refused = CupsStatus::lastError();
        if (!refused.isEmpty())
            throw AppError(QStringLiteral("%1: %2").arg(job.printerName, refused));
    }
}
