#pragma once

#include <QHeaderView>

class TSrDBGrid;

// The title row: every title cell in the grid's fixed colour, one line of the title font high.
class GridTitleRow : public QHeaderView {
public:
    explicit GridTitleRow(TSrDBGrid* grid);

    QSize sizeHint() const override;

    // Set while the grid lays out its parts, which takes only the height of the hint.
    bool m_layingOut = false;

protected:
    void paintSection(QPainter* p, const QRect& rect, int logicalIndex) const override;

private:
    TSrDBGrid* m_grid;
};
