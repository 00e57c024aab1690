#pragma once

#include "PreparedPages.h"

#include <QString>
#include <QVector>

class QPrinter;

// Which pages one print job sends, in order.
struct PrintJob {
    enum class PageSet { All, Odd, Even };

    QString reportName;
    QString printerName;       // empty when printing to a file
    QString outputFile;        // set when printing to a file
    QVector<int> pages;        // page numbers from 1, in print order, copies included
    int copies = 1;            // asked for; already in `pages` unless the printer makes them

    // Applies the printer's range (all, current page, page ranges), the page set, the
    // order and, when the printer cannot make copies itself, the copies and collation.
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
    // Draws `job.pages` of `pages` onto the printer. Throws AppError.
    virtual void print(QPrinter& printer, const PreparedPages& pages, const PrintJob& job);
};
