#pragma once

#include "PreparedPages.h"

#include <QWidget>

// The pages of the preview, one under the other (or two side by side), at a zoom factor.
// Lives inside a scroll area.
class PageView : public QWidget {
    Q_OBJECT
public:
    explicit PageView(QWidget* parent = nullptr);

    void setPages(const PreparedPages* pages);
    void setZoom(double zoom);          // 1.0 = 100 %
    double zoom() const { return m_zoom; }
    void setTwoPages(bool two);
    bool twoPages() const { return m_twoPages; }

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
    double m_zoom = 1.0;
    bool m_twoPages = false;
    int m_highlightPage = -1;
    int m_highlightItem = -1;
};
