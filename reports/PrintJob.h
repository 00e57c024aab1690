#pragma once

#include "PreparedPages.h"

#include <QString>
#include <QVector>

class QPrinter;

// Which pages one print job sends, in order.
struct PrintJob {
    enum class PageSet { All, Odd, Even };

    QString reportName;
    QString printerName;   // empty when printing to a file
    QString outputFile;    // set when printing to a file
    QVector<int> pages;    // page numbers from 1, in print order, copies included
    int copies = 1;        // asked for; already in `pages`

    // Applies the printer's range (all, current page, page ranges), the page set, the
    // order, the copies and collation. Copies are always made here, never by the printer:
    // Qt's CUPS engine says every queue makes copies, yet some (cups-pdf) ignore the count.
    static PrintJob fromPrinter(const QPrinter& printer, int pageCount, int currentPage, PageSet set,
                                const QString& reportName);
};

// Where a job goes. The real one draws onto the QPrinter; tests put a fake in its place
// (ReportUi::setPrintTarget).
class PrintTarget {
public:
    virtual ~PrintTarget() = default;
    // Whether any printer is installed.
    virtual bool hasPrinter() const;
    // Draws `job.pages` of `pages` onto the printer, which is left to make one copy. Throws
    // AppError, with CUPS's own text when the queue refuses the job.
    virtual void print(QPrinter& printer, const PreparedPages& pages, const PrintJob& job);
};
