#pragma once

#include "PreparedPages.h"
#include "PrintJob.h"
#include "ReportTemplate.h"

#include <QStringList>
#include <functional>
#include <memory>

class QPrinter;
class QWidget;

// A template with its prepared pages and what the program asks of it: show it in the
// preview, prepare it, print it (with or without the print dialog, as the template says),
// find an object. Failures of a run are shown in the "Hata" box, never thrown.
class Report {
public:
    explicit Report(std::unique_ptr<ReportTemplate> design);

    const QString& name() const { return m_design->name(); }
    ReportTemplate& design() { return *m_design; }
    const ReportTemplate& design() const { return *m_design; }
    ReportObject* findObject(const QString& name) { return m_design->findObject(name); }

    // Parent of the boxes and windows the report opens.
    void setParentWidget(QWidget* parent) { m_parent = parent; }
    QWidget* parentWidget() const { return m_parent; }

    // Discards the earlier pages and lays the report anew; false after a failure, which
    // has been shown. The pages laid before the failure are kept.
    bool prepareReport();
    // Writes the report to a PDF as it is laid out, keeping no pages: returns the number of
    // pages, or -1 after a failure, which has been shown (no file is left then). The
    // prepared pages are left as they were.
    int writePdf(const QString& fileName);
    // Prepares and shows the preview; returns when it is closed. Nothing opens after a failure.
    void showReport();
    // Prints the prepared pages, after the print dialog when the template asks for it.
    // `currentPage` is what the dialog's "current page" means. Cancel prints nothing.
    void print(int currentPage = 1);

    // The one print path, for print() and for callers without a window: a printer set up
    // for the template's page, then the prepared pages sent to it as its range, copies and
    // order say. send() throws AppError ("Sistemde yüklü yazıcı yok" without any printer).
    void setUpPrinter(QPrinter& printer) const;
    void send(QPrinter& printer, PrintJob::PageSet set = PrintJob::PageSet::All, int currentPage = 1);

    const PreparedPages& pages() const { return m_pages; }
    const QStringList& lastErrors() const { return m_errors; }

private:
    // Runs a walk of the data (a layout) quietly; false after a failure, which has been shown.
    bool walk(const std::function<void()>& run);

    std::unique_ptr<ReportTemplate> m_design;
    PreparedPages m_pages;
    QStringList m_errors;
    QWidget* m_parent = nullptr;
};
