#pragma once

#include "Expression.h"
#include "PreparedPages.h"

#include <functional>
#include <unordered_map>

struct Band;
class ReportTemplate;

// Lays a template's bands onto pages: the title once on the first page, each data band per
// row with its header, detail and footer, the page footer at the bottom of every page.
// Bands keep their heights; one that does not fit goes whole to the next page.
class ReportLayout {
public:
    // Told the index of each page as soon as it is complete, the last one included.
    using PageDone = std::function<void(size_t index)>;

    // Without `pages` the layout only counts the pages (pageCount()): it walks the data as
    // the real run does, but expands no text and keeps nothing.
    ReportLayout(const ReportTemplate& report, PreparedPages* pages, PageDone pageDone = {});

    // Throws AppError when reading the data fails; the pages laid so far are then closed
    // (page footer) and kept.
    void run();
    int pageCount() const { return m_pageCount; }

private:
    void startPage();
    void endPage();
    void place(const Band& band, int line);
    void runDataBand(const Band& band);
    // The object's text read once per run (the templates' texts may change between runs).
    const CompiledText& compiled(const ReportObject& object);

    const ReportTemplate& m_report;
    PreparedPages* m_pages;
    PageDone m_pageDone;
    int m_pageCount = 0;
    ExpressionContext m_context;
    std::unordered_map<const ReportObject*, CompiledText> m_compiled;
    double m_top = 0;      // first unit below the top margin
    double m_bottom = 0;   // last unit a band may reach (above the page footer)
    double m_y = 0;
    bool m_pageOpen = false;
};
