#pragma once

#include "Expression.h"
#include "PreparedPages.h"

struct Band;
class ReportTemplate;

// Lays a template's bands onto pages: the title once on the first page, each data band per
// row with its header, detail and footer, the page footer at the bottom of every page.
// Bands keep their heights; one that does not fit goes whole to the next page.
class ReportLayout {
public:
    ReportLayout(const ReportTemplate& report, PreparedPages* pages);

    // Throws AppError when reading the data fails; the pages laid so far are then closed
    // (page footer, page numbers) and kept.
    void run();

private:
    void startPage();
    void endPage();
    void place(const Band& band, int line);
    void runDataBand(const Band& band);
    void finish();

    const ReportTemplate& m_report;
    PreparedPages* m_pages;
    ExpressionContext m_context;
    double m_top = 0;      // first unit below the top margin
    double m_bottom = 0;   // last unit a band may reach (above the page footer)
    double m_y = 0;
    bool m_pageOpen = false;
};
