#pragma once

#include "PreparedPages.h"

#include <QWidget>
#include <memory>

class LaidOutText;

// The pages of the preview, one under the other (or two side by side), at a zoom factor.
// Lives inside a scroll area.
class PageView : public QWidget {
    Q_OBJECT
public:
    explicit PageView(QWidget* parent = nullptr);
    ~PageView() override;

    void setPages(const PreparedPages* pages);
    void setZoom(double zoom);   // 1.0 = 100 %
    double zoom() const { return m_zoom; }
    void setTwoPages(bool two);
    bool twoPages() const { return m_twoPages; }
    // The area the view is shown in (the scroll area's viewport): the view fills at least
    // that much, its pages centred across it.
    void setViewArea(const QSize& area);
    // With a height, each row of pages takes that much, its pages centred in it, so one
    // row can stand centred in a view area of that height; 0: rows one under the other.
    void setRowHeight(int height);
    int rowHeight() const { return m_rowHeight; }

    // Page rectangle in widget pixels.
    QRect pageRect(int index) const;
    // The page under the point (widget pixels), or -1.
    int pageAt(const QPoint& point) const;
    // A report point (units on a page) in widget pixels.
    QPointF toWidget(int page, const QPointF& units) const;

    void setHighlight(int page, int item);
    int highlightPage() const { return m_highlightPage; }
    int highlightItem() const { return m_highlightItem; }

    QSize sizeHint() const override;

    static constexpr int gap = 10;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void relayout();
    QSize pagePixels() const;

    const PreparedPages* m_pages = nullptr;
    std::unique_ptr<LaidOutText> m_texts;   // what the pages shown so far laid out
    double m_zoom = 1.0;
    bool m_twoPages = false;
    QSize m_viewArea;
    int m_rowHeight = 0;
    int m_highlightPage = -1;
    int m_highlightItem = -1;
};
