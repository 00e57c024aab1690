#pragma once

#include "ReportObject.h"

#include <QHash>
#include <QSizeF>
#include <QVector>
#include <iterator>
#include <vector>

// One drawn object of a prepared page, in units from the paper's top-left corner.
struct DrawnItem {
    ReportObject::Kind kind = ReportObject::Kind::Text;
    QString objectName;
    QRectF rect;
    QString text;
    FontSpec font;
    QColor colour = Qt::black;
    Qt::Alignment alignment = Qt::AlignLeft;
    Qt::PenStyle pen = Qt::SolidLine;
};

// One page drawn in full: what the painter takes.
struct PreparedPage {
    QSizeF size;   // units
    std::vector<DrawnItem> items;

    // The first item drawn from the named object (nullptr when the page has none).
    const DrawnItem* find(const QString& objectName) const
    {
        for (const DrawnItem& d : items)
            if (d.objectName == objectName)
                return &d;
        return nullptr;
    }
    int count(const QString& objectName) const
    {
        int n = 0;
        for (const DrawnItem& d : items)
            n += d.objectName == objectName;
        return n;
    }
};

// The result of preparing a report: what the preview, the printer and a PDF all draw.
// A large report has hundreds of thousands of items, most of them the same few texts: each
// item is kept as its template object, its band's place and its text, each distinct text
// once. A page is drawn in full (a PreparedPage) only when it is asked for. [Page] and
// [TotalPages#] are filled in then, so a page can be given out before the last is laid.
class PreparedPages {
public:
    size_t size() const { return m_pages.size(); }
    bool empty() const { return m_pages.empty(); }
    void clear();

    // The page in full, page numbers filled in; an empty page once it was released.
    PreparedPage operator[](size_t index) const;
    PreparedPage front() const { return (*this)[0]; }
    PreparedPage back() const { return (*this)[m_pages.size() - 1]; }
    QSizeF pageSize() const { return m_pageSize; }

    // The number [TotalPages#] shows: the number of pages unless set before they are all laid
    // (clear() keeps it).
    void setTotalPages(int total) { m_totalPages = total; }
    int totalPages() const { return m_totalPages > 0 ? m_totalPages : int(m_pages.size()); }

    // For the layout: a new page whose bands start `left` units from the paper's left edge,
    // then the objects of its bands, `top` units from the paper's top, with their texts
    // expanded.
    void startPage(const QSizeF& size, double left);
    void add(const ReportObject& object, double top, const QString& text = QString());
    // Frees a page's items once it has been drawn (a report written page by page).
    void release(size_t index);

    // The items whose text holds `needle` (case-insensitively), page by page, in order.
    struct Place {
        int page;
        int item;
    };
    QVector<Place> find(const QString& needle) const;

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = PreparedPage;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = PreparedPage;
        const_iterator(const PreparedPages* pages, size_t index) : m_pages(pages), m_index(index) {}
        PreparedPage operator*() const { return (*m_pages)[m_index]; }
        const_iterator& operator++()
        {
            ++m_index;
            return *this;
        }
        bool operator==(const const_iterator& o) const { return m_index == o.m_index; }
        bool operator!=(const const_iterator& o) const { return m_index != o.m_index; }

    private:
        const PreparedPages* m_pages;
        size_t m_index;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, m_pages.size()}; }

private:
    struct Item {
        double top;
        quint32 object;   // in m_objects
        quint32 text;     // in m_texts
    };
    struct Text {
        QString text;
        bool pageNumbers;   // holds [Page] or [TotalPages#]
    };
    quint32 objectId(const ReportObject& object);
    quint32 textId(const QString& text);
    QString textOf(const Item& item, int pageIndex) const;

    struct Page {
        double left = 0;
        std::vector<Item> items;
    };
    std::vector<Page> m_pages;
    size_t m_held = 0;   // pages not released
    QSizeF m_pageSize;
    int m_totalPages = 0;
    std::vector<const ReportObject*> m_objects;
    QHash<const ReportObject*, quint32> m_objectIds;
    std::vector<Text> m_texts;
    QHash<QString, quint32> m_textIds;
};
