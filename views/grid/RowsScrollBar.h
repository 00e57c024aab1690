#pragma once

#include "KeptLooks.h"

#include <QByteArray>
#include <QPixmap>
#include <QScrollBar>
#include <QStyleOptionSlider>

// The list's scroll bar. Its look depends on the slider's place and length in pixels, not on
// the value and range behind them: a move that leaves them where they were does not repaint
// the bar, and a look it showed before is drawn again from the drawing it kept. While the
// mouse is over it or a button is down (hover and pressed parts) it draws as any bar.
class RowsScrollBar : public QScrollBar {
public:
    explicit RowsScrollBar(Qt::Orientation orientation) : QScrollBar(orientation) {}

protected:
    // A re-read sets the range and value in steps (none while the rows are replaced, then the
    // new ones): whether the look changed is decided once they are set, before the repaint.
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QStyleOptionSlider option() const;
    // What the bar's drawing depends on, or nothing while the mouse takes part in it.
    QByteArray look() const;

    QByteArray m_shown;
    KeptLooks<QPixmap> m_drawings;
    bool m_checkPosted = false;
};
