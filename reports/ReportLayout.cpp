/*
 * Lays a report's bands down successive pages while walking the data. The vertical position is
 * shared by all steps: place() advances it and breaks the page when a band no longer fits, and
 * runDataBand() calls itself for detail bands. Without a page store the same walk only counts
 * pages.
 */
#include "ReportLayout.h"

#include "Band.h"
#include "DataPipe.h"
#include "ReportTemplate.h"

#include <QDate>
#include <QLocale>

ReportLayout::ReportLayout(const ReportTemplate& report, PreparedPages* pages, PageDone pageDone)
    : m_report(report), m_pages(pages), m_pageDone(std::move(pageDone))
{
    m_context.report = &report;
    m_context.date = QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
    const PageSetup& p = report.page;
    // The footer's height is kept free: height 1000, bottom margin 50 and footer 30 put the limit
    // at 920, so a band of 40 at 890 moves to the next page.
    m_top = ReportUnits::fromMm(p.marginsMm.top());
    m_bottom = p.heightUnits() - ReportUnits::fromMm(p.marginsMm.bottom());
    if (report.pageFooter)
        m_bottom -= report.pageFooter->height;
}

void ReportLayout::run()
{
    if (m_pages)
        m_pages->clear();
    m_pageCount = 0;
    startPage();
    try {
        if (m_report.reportTitle)
            place(*m_report.reportTitle, 0);
        for (const auto& band : m_report.dataBands)
            runDataBand(*band);
    } catch (...) {
        // A failed run still gets the footer on its last page.
        endPage();
        throw;
    }
    endPage();
}

void ReportLayout::startPage()
{
    if (m_pages)
        m_pages->startPage(QSizeF(m_report.page.widthUnits(), m_report.page.heightUnits()),
                           ReportUnits::fromMm(m_report.page.marginsMm.left()));
    ++m_pageCount;
    m_y = m_top;
    m_pageOpen = true;
}

void ReportLayout::endPage()
{
    if (!m_pageOpen)
        return;
    // Cleared first, so a failure in the footer or callback does not make run() close the page
    // twice.
    m_pageOpen = false;
    if (const Band* footer = m_report.pageFooter.get()) {
        m_y = m_bottom;
        place(*footer, 0);
    }
    if (m_pages && m_pageDone)
        m_pageDone(size_t(m_pageCount - 1));
}

void ReportLayout::place(const Band& band, int line)
{
    // A band taller than the whole space still goes on a fresh page rather than looping.
    if (band.kind != Band::Kind::PageFooter && m_y + band.height > m_bottom + 1e-6 && m_y > m_top) {
        endPage();
        startPage();
    }
    // Set after the page break, because placing the old page's footer resets the line to 0.
    m_context.line = line;
    if (m_pages) {
        for (const ReportObject& o : band.objects) {
            if (o.kind() == ReportObject::Kind::Text)
                m_pages->add(o, m_y, compiled(o).expand(m_context));
            else
                m_pages->add(o, m_y);
        }
    }
    m_y += band.height;
}

const CompiledText& ReportLayout::compiled(const ReportObject& object)
{
    auto it = m_compiled.find(&object);
    if (it == m_compiled.end())
        it = m_compiled.emplace(&object, CompiledText(object.text(), &m_report)).first;
    return it->second;
}

void ReportLayout::runDataBand(const Band& band)
{
    DataPipe& pipe = *band.pipe;
    pipe.first();
    int printed = 0;
    while (!pipe.eof()) {
        // Checked for each master row; skipped rows take no line number, so three rows with the
        // second skipped are numbered 1 and 2.
        const bool skip = band.detail && !band.printIfDetailEmpty && band.detail->pipe->isEmpty();
        if (!skip) {
            ++printed;
            if (printed == 1 && band.header)
                place(*band.header, 0);
            place(band, printed);
            if (band.detail)
                runDataBand(*band.detail);
        }
        pipe.next();
    }
    // The footer's line is the count of printed rows; with none, header and footer are both left
    // out.
    if (printed > 0 && band.footer)
        place(*band.footer, printed);
}
