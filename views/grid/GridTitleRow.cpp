#include "GridTitleRow.h"

#include "GridMetrics.h"
#include "TSrDBGrid.h"

#include <QPainter>

GridTitleRow::GridTitleRow(TSrDBGrid* grid) : QHeaderView(Qt::Horizontal, grid), m_grid(grid) {}

QSize GridTitleRow::sizeHint() const
{
    // Qt's hint measures every title for a width the grid's layout never reads; the
    // layout asks often (every column change, font and re-read throws Qt's kept hint
    // away), so it is measured only for whoever else asks.
    const int height = fontMetrics().height() + 3 + gridLine;
    return m_layingOut ? QSize(0, height) : QSize(QHeaderView::sizeHint().width(), height);
}

void GridTitleRow::paintSection(QPainter* p, const QRect& rect, int logicalIndex) const
{
    p->save();
    p->fillRect(rect, m_grid->fixedColor());
    p->setPen(palette().color(QPalette::Dark));
    p->drawLine(rect.topRight(), rect.bottomRight());
    p->drawLine(rect.bottomLeft(), rect.bottomRight());
    p->setClipRect(rect.adjusted(0, 0, -gridLine, -gridLine));
    p->setFont(font());
    p->setPen(palette().color(QPalette::WindowText));
    const QString title = model() ? model()->headerData(logicalIndex, Qt::Horizontal).toString() : QString();
    p->drawText(QPoint(rect.left() + textLeft, rect.top() + textTop + fontMetrics().ascent()), title);
    p->restore();
}
