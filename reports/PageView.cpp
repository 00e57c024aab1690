/*
 * Lays a report's pages out in a grid of one or two columns and draws those that the repainted
 * area touches. A change of pages, zoom, columns, view area or row height ends in relayout(),
 * which sizes the widget from sizeHint(); a new highlight only repaints. Painting, hit-testing and
 * toWidget() take their places from pageRect(), so they agree on where a page lies.
 */
#include "PageView.h"

#include "LaidOutText.h"
#include "PagePainter.h"

#include <QPaintEvent>
#include <QPainter>
#include <cmath>

PageView::PageView(QWidget* parent) : QWidget(parent), m_texts(std::make_unique<LaidOutText>())
{
    setObjectName(QStringLiteral("PageView"));
    setAutoFillBackground(false);
}

PageView::~PageView() = default;

// Keeps the pointer only, so the pages must outlive their use here. The highlight goes because its
// indexes belong to the former pages.
void PageView::setPages(const PreparedPages* pages)
{
    m_pages = pages;
    m_highlightPage = m_highlightItem = -1;
    relayout();
}

void PageView::setZoom(double zoom)
{
    m_zoom = std::clamp(zoom, 0.1, 8.0);
    relayout();
}

void PageView::setTwoPages(bool two)
{
    m_twoPages = two;
    relayout();
}

void PageView::setViewArea(const QSize& area)
{
    m_viewArea = area;
    relayout();
}

void PageView::setRowHeight(int height)
{
    m_rowHeight = height;
    relayout();
}

void PageView::setHighlight(int page, int item)
{
    m_highlightPage = page;
    m_highlightItem = item;
    update();
}

QSize PageView::pagePixels() const
{
    // With no pages a stand-by size gives 794 by 1123 pixels at zoom 1.0, so the layout never
    // works with a zero page.
    const QSizeF units = m_pages && !m_pages->empty() ? m_pages->pageSize() : QSizeF(793.7, 1122.5);
    return QSize(int(std::lround(units.width() * m_zoom)), int(std::lround(units.height() * m_zoom)));
}

QSize PageView::sizeHint() const
{
    const int n = m_pages ? int(m_pages->size()) : 0;
    const QSize p = pagePixels();
    const int columns = m_twoPages ? 2 : 1;
    // Rounds up, so an odd last page gets its own row: 5 pages in 2 columns make (5 + 1) / 2 = 3
    // rows.
    const int rows = (n + columns - 1) / columns;
    const int rowsHeight = m_rowHeight > 0 ? std::max(1, rows) * m_rowHeight
                                           : std::max(1, rows) * (p.height() + gap) + gap;
    return QSize(columns * p.width() + (columns + 1) * gap, rowsHeight);
}

void PageView::relayout()
{
    // The minimum first: resize() keeps to the one in force, which may be a larger zoom's.
    setMinimumSize(sizeHint());
    resize(sizeHint().expandedTo(m_viewArea));
    update();
}

QRect PageView::pageRect(int index) const
{
    const QSize p = pagePixels();
    const int columns = m_twoPages ? 2 : 1;
    const int rowWidth = columns * p.width() + (columns - 1) * gap;
    // Centres the row but never closer to the edge than the gap: a 794 pixel page in a width of
    // 1000 starts at 103.
    const int left = std::max(gap, (width() - rowWidth) / 2);
    const int column = index % columns;
    const int row = index / columns;
    const int top = m_rowHeight > 0 ? row * m_rowHeight + (m_rowHeight - p.height()) / 2 : gap + row * (p.height() + gap);
    return QRect(left + column * (p.width() + gap), top, p.width(), p.height());
}

int PageView::pageAt(const QPoint& point) const
{
    const int n = m_pages ? int(m_pages->size()) : 0;
    for (int i = 0; i < n; ++i)
        if (pageRect(i).contains(point))
            return i;
    return -1;
}

QPointF PageView::toWidget(int page, const QPointF& units) const
{
    return QPointF(pageRect(page).topLeft()) + units * m_zoom;
}

void PageView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), QColor(128, 128, 128));
    if (!m_pages)
        return;
    for (int i = 0; i < int(m_pages->size()); ++i) {
        const QRect r = pageRect(i);
        // The test takes in the shadow, which reaches 3 pixels past the page to the right and
        // below.
        if (!r.adjusted(0, 0, 3, 3).intersects(event->rect()))
            continue;
        painter.fillRect(r.translated(3, 3), QColor(60, 60, 60));
        painter.fillRect(r, Qt::white);
        painter.save();
        painter.translate(r.topLeft());
        painter.scale(m_zoom * PagePainter::scaleFor(painter), m_zoom * PagePainter::scaleFor(painter));
        PagePainter::paint(painter, (*m_pages)[size_t(i)], i == m_highlightPage ? m_highlightItem : -1, m_texts.get());
        painter.restore();
    }
}
