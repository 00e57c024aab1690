/*
 * Moves a cursor, m_y, down the page: place() copies a band's objects there and advances it by the
 * band's height, and startPage() puts it back to the top margin. run() opens a page, places the
 * title and hands each master band to runDataBand(), which walks the band's pipe and calls itself
 * for the detail. finish() closes the last page and then fills in the page numbers.
 */
#include "ReportLayout.h"

#include "Band.h"
#include "DataPipe.h"
#include "ReportTemplate.h"

#include <QDate>
#include <QLocale>

ReportLayout::ReportLayout(const ReportTemplate& report, PreparedPages* pages) : m_report(report), m_pages(pages)
{
    m_context.report = &report;
    m_context.date = QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
    const PageSetup& p = report.page;
    m_top = ReportUnits::fromMm(p.marginsMm.top());
    m_bottom = p.heightUnits() - ReportUnits::fromMm(p.marginsMm.bottom());
    if (report.pageFooter)
        m_bottom -= report.pageFooter->height;
}

void ReportLayout::run()
{
    m_pages->clear();
    startPage();
    try {
        if (m_report.reportTitle)
            place(*m_report.reportTitle, 0);
        for (const auto& band : m_report.dataBands)
            runDataBand(*band);
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

void ReportLayout::startPage()
{
    PreparedPage page;
    page.size = QSizeF(m_report.page.widthUnits(), m_report.page.heightUnits());
    m_pages->push_back(std::move(page));
    m_y = m_top;
    m_pageOpen = true;
}

void ReportLayout::endPage()
{
    if (!m_pageOpen)
        return;
    // Cleared before the footer is placed, so an exception from there does not make finish() place
    // it again.
    m_pageOpen = false;
    if (const Band* footer = m_report.pageFooter.get()) {
        m_y = m_bottom;
        place(*footer, 0);
    }
}

void ReportLayout::finish()
{
    endPage();
    // The total is known only now, so page numbers wait in the items' text until this pass.
    const int total = int(m_pages->size());
    for (int i = 0; i < total; ++i)
        for (DrawnItem& d : (*m_pages)[size_t(i)].items)
            if (d.kind == ReportObject::Kind::Text && Expression::hasPageNumbers(d.text))
                d.text = Expression::fillPageNumbers(d.text, i + 1, total);
}

// A page footer skips the fit test: it starts at m_bottom and would otherwise open a page of its
// own.
void ReportLayout::place(const Band& band, int line)
{
    // A band taller than the whole space still goes on a fresh page rather than looping.
    if (band.kind != Band::Kind::PageFooter && m_y + band.height > m_bottom + 1e-6 && m_y > m_top) {
        endPage();
        startPage();
    }
    // Set after the break, because the page footer placed by endPage() also comes through here and
    // leaves the line at 0.
    m_context.line = line;
    const double left = ReportUnits::fromMm(m_report.page.marginsMm.left());
    PreparedPage& page = m_pages->back();
    for (const ReportObject& o : band.objects) {
        DrawnItem d;
        d.kind = o.kind();
        d.objectName = o.name();
        d.rect = o.rect().translated(left, m_y);
        d.font = o.font();
        d.colour = o.colour();
        d.alignment = o.alignment();
        d.pen = o.penStyle();
        if (o.kind() == ReportObject::Kind::Text)
            d.text = Expression::expand(o.text(), m_context);
        page.items.push_back(std::move(d));
    }
    m_y += band.height;
}

void ReportLayout::runDataBand(const Band& band)
{
    DataPipe& pipe = *band.pipe;
    pipe.first();
    int printed = 0;
    while (!pipe.eof()) {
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
    if (printed > 0 && band.footer)
        place(*band.footer, printed);
}
