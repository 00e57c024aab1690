/*
 * Stores prepared pages compactly and draws one in full on request. The layout calls startPage()
 * and then add() for its items; these hold ids into tables of distinct objects and texts.
 * operator[] and find() resolve the ids later, filling in page numbers at that time.
 */
#include "PreparedPages.h"

#include "Expression.h"
#include "TurkishText.h"

// Page size and a set total stay as they are.
void PreparedPages::clear()
{
    m_pages.clear();
    m_held = 0;
    m_objects.clear();
    m_objectIds.clear();
    m_texts.clear();
    m_textIds.clear();
}

void PreparedPages::startPage(const QSizeF& size, double left)
{
    // The page before gets no more items, so its spare capacity is given back.
    if (!m_pages.empty())
        m_pages.back().items.shrink_to_fit();
    m_pageSize = size;
    m_pages.push_back({left, {}});
    ++m_held;
}

// Objects are known by address and read again when a page is drawn, so they must stay alive and in
// place as long as the pages are used.
quint32 PreparedPages::objectId(const ReportObject& object)
{
    auto it = m_objectIds.constFind(&object);
    if (it != m_objectIds.constEnd())
        return *it;
    const quint32 id = quint32(m_objects.size());
    m_objects.push_back(&object);
    m_objectIds.insert(&object, id);
    return id;
}

quint32 PreparedPages::textId(const QString& text)
{
    auto it = m_textIds.constFind(text);
    if (it != m_textIds.constEnd())
        return *it;
    const quint32 id = quint32(m_texts.size());
    m_texts.push_back({text, Expression::hasPageNumbers(text)});
    m_textIds.insert(text, id);
    return id;
}

// Needs a page begun with startPage(), as back() on an empty vector is undefined.
void PreparedPages::add(const ReportObject& object, double top, const QString& text)
{
    m_pages.back().items.push_back({top, objectId(object), textId(text)});
}

void PreparedPages::release(size_t index)
{
    // No items and no capacity marks a page released earlier; a second call must not lower m_held
    // again.
    if (index >= m_pages.size() || (m_pages[index].items.empty() && m_pages[index].items.capacity() == 0))
        return;
    // The swap frees the memory, where clear() would keep the capacity.
    std::vector<Item>().swap(m_pages[index].items);
    // With no page held, no text is needed any more: a report written page by page keeps
    // no more texts than one page has.
    if (--m_held == 0) {
        m_texts.clear();
        m_textIds.clear();
    }
}

QString PreparedPages::textOf(const Item& item, int pageIndex) const
{
    const Text& t = m_texts[item.text];
    return t.pageNumbers ? Expression::fillPageNumbers(t.text, pageIndex + 1, totalPages()) : t.text;
}

PreparedPage PreparedPages::operator[](size_t index) const
{
    PreparedPage page;
    page.size = m_pageSize;
    const Page& p = m_pages[index];
    page.items.reserve(p.items.size());
    for (const Item& item : p.items) {
        const ReportObject& o = *m_objects[item.object];
        DrawnItem d;
        d.kind = o.kind();
        d.objectName = o.name();
        // The object's rectangle is relative to its band, so the page's left and the band's top
        // move it onto the paper.
        d.rect = o.rect().translated(p.left, item.top);
        d.font = o.font();
        d.colour = o.colour();
        d.alignment = o.alignment();
        d.pen = o.penStyle();
        if (o.kind() == ReportObject::Kind::Text)
            d.text = textOf(item, int(index));
        page.items.push_back(std::move(d));
    }
    return page;
}

QVector<PreparedPages::Place> PreparedPages::find(const QString& needle) const
{
    // Each distinct text is looked at once; only texts with page numbers differ per page.
    // Letters match as a Turkish reader expects: "izmir" finds "İZMİR", "ısparta" "ISPARTA".
    const QString folded = TurkishText::fold(needle);
    const auto holdsNeedle = [&](const QString& text) { return TurkishText::fold(text).contains(folded); };
    std::vector<bool> holds(m_texts.size());
    for (size_t t = 0; t < m_texts.size(); ++t)
        holds[t] = !m_texts[t].pageNumbers && holdsNeedle(m_texts[t].text);
    QVector<Place> places;
    for (size_t p = 0; p < m_pages.size(); ++p) {
        const std::vector<Item>& items = m_pages[p].items;
        for (size_t i = 0; i < items.size(); ++i) {
            const Item& item = items[i];
            // A text with page numbers is compared as filled in for this page, so "3" can match it
            // on page 3 and not on page 4.
            if (holds[item.text] || (m_texts[item.text].pageNumbers && holdsNeedle(textOf(item, int(p)))))
                places.append({int(p), int(i)});
        }
    }
    return places;
}
