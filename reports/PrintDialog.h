#pragma once

#include "PrintJob.h"

#include <QPrintDialog>

class QComboBox;

// The print dialog of the reports: printer, pages (all, the current page, from-to, or page
// numbers and ranges such as 1,3,5-12 within the report's pages), odd or even pages, copies,
// collation and order. Every choice ends up on the QPrinter as our print path reads it
// (print range and page ranges, copy count, collation), never as CUPS job options, so pages
// are picked and copied once (PrintJob::fromPrinter).
class PrintDialog : public QPrintDialog {
    Q_OBJECT
public:
    PrintDialog(QPrinter* printer, int pageCount, QWidget* parent = nullptr);

    PrintJob::PageSet pageSet() const;
    void setVisible(bool visible) override;

public slots:
    void accept() override;

private:
    QComboBox* m_pageSet;
};
