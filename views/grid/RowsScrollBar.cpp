/*
 * Paints a scroll bar from kept pixmaps, found by a byte key built from what the drawing depends
 * on. Each paint records the key of what it puts on screen; a slider change posts one comparison
 * with it and repaints on a difference. An empty key means the look is not kept, and sends both
 * paths to plain QScrollBar. Resizes and change events drop drawings and key together.
 */
#include "RowsScrollBar.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

namespace {

bool coversWhole(const QImage& drawing)
{
    const QImage argb = drawing.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(line[x]) != 255)
                return false;
    }
    return true;
}

}   // namespace

void RowsScrollBar::sliderChange(SliderChange change)
{
    if (m_shown.isEmpty()) {
        QScrollBar::sliderChange(change);
        return;
    }
    // Further changes before the queued check runs share it, so a new range and then a new value
    // cost one comparison.
    if (m_checkPosted)
        return;
    m_checkPosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_checkPosted = false;
            // The key may have been emptied while the check waited; with nothing to compare
            // against, the bar repaints.
            if (m_shown.isEmpty() || look() != m_shown)
                update();
        },
        Qt::QueuedConnection);
}

void RowsScrollBar::paintEvent(QPaintEvent* event)
{
    m_shown = look();
    if (m_shown.isEmpty()) {
        QScrollBar::paintEvent(event);
        return;
    }
    QPixmap drawing = m_drawings.find(m_shown);
    if (drawing.isNull()) {
        const qreal ratio = devicePixelRatio();
        // Sized in device pixels: at ratio 1.5 a 16 by 200 bar gets a 24 by 300 pixmap.
        drawing = QPixmap(size() * ratio);
        drawing.setDevicePixelRatio(ratio);
        drawing.fill(Qt::transparent);
        QPainter p(&drawing);
        QStyleOptionSlider opt = option();
        style()->drawComplexControl(QStyle::CC_ScrollBar, &opt, &p, this);
        p.end();
        // A bar the style draws whole needs nothing beneath it painted first.
        setAttribute(Qt::WA_OpaquePaintEvent, coversWhole(drawing.toImage()));
        m_drawings.keep(m_shown, drawing);
    }
    QPainter p(this);
    p.drawPixmap(0, 0, drawing);
}

void RowsScrollBar::changeEvent(QEvent* event)
{
    // A new skin, palette or state draws differently: what was kept is of no more use.
    m_drawings.clear();
    m_shown.clear();
    QScrollBar::changeEvent(event);
}

void RowsScrollBar::resizeEvent(QResizeEvent* event)
{
    m_drawings.clear();
    m_shown.clear();
    QScrollBar::resizeEvent(event);
}

QStyleOptionSlider RowsScrollBar::option() const
{
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    opt.subControls = QStyle::SC_All;
    opt.activeSubControls = QStyle::SC_None;
    return opt;
}

QByteArray RowsScrollBar::look() const
{
    // A button held anywhere in the application counts, not just over this bar.
    if (underMouse() || isSliderDown() || QGuiApplication::mouseButtons() != Qt::NoButton)
        return {};
    const QStyleOptionSlider opt = option();
    const QRect slider = style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, this);
    // The range enters only through comparisons and the slider's rectangle: values 500 and 501 of
    // 0 to 100000 share a key if the rectangle is the same. The ratio is stored in hundredths,
    // 1.25 as 125.
    return KeptLooks<QPixmap>::keyOf({width(), height(), qint64(devicePixelRatio() * 100), qint64(opt.state),
                                      qint64(opt.direction), opt.upsideDown, opt.minimum == opt.maximum,
                                      opt.sliderPosition == opt.minimum, opt.sliderPosition == opt.maximum, slider.x(),
                                      slider.y(), slider.width(), slider.height()});
}
