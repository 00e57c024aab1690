#include "EffectLabel.h"

#include <QPainter>

#include <vector>

namespace {

// One pass of a box blur of the given radius over the alpha values, along rows or columns.
void boxBlur(std::vector<int>& alpha, int width, int height, int radius, bool rows)
{
    std::vector<int> out(alpha.size());
    const int lines = rows ? height : width, length = rows ? width : height;
    for (int l = 0; l < lines; ++l) {
        const auto at = [&](int i) -> int& { return rows ? alpha[l * width + i] : alpha[i * width + l]; };
        int sum = 0;
        for (int i = -radius; i <= radius; ++i)
            sum += (i >= 0 && i < length) ? at(i) : 0;
        for (int i = 0; i < length; ++i) {
            (rows ? out[l * width + i] : out[i * width + l]) = sum / (2 * radius + 1);
            const int in = i + radius + 1, gone = i - radius;
            sum += (in < length ? at(in) : 0) - (gone >= 0 ? at(gone) : 0);
        }
    }
    alpha.swap(out);
}

} // namespace

SoftShadow::SoftShadow(QLabel* label) : QGraphicsEffect(label), m_label(label) {}

QRectF SoftShadow::boundingRectFor(const QRectF& rect) const
{
    return rect.united(rect.translated(offset, offset).adjusted(-blur, -blur, blur, blur));
}

bool SoftShadow::Look::operator==(const Look& o) const
{
    return text == o.text && font == o.font && palette == o.palette && enabled == o.enabled
           && alignment == o.alignment && wordWrap == o.wordWrap && margin == o.margin && indent == o.indent
           && contents == o.contents && format == o.format && style == o.style && area == o.area && dpr == o.dpr;
}

SoftShadow::Look SoftShadow::lookOf(const QRect& area, qreal dpr) const
{
    const QLabel* l = m_label;
    return {l->text(),   l->font(),      l->palette().cacheKey(), l->isEnabled(), l->alignment(),
            l->wordWrap(), l->margin(),  l->indent(),             l->contentsMargins(), l->textFormat(),
            l->style(),  area.size(),    dpr};
}

void SoftShadow::draw(QPainter* painter)
{
    const QTransform restore = painter->worldTransform();
    // Where the drawing goes: the label's rectangle in device pixels, grown by the shadow
    // (as the padded source pixmap is placed).
    const QRect area = boundingRectFor(restore.mapRect(QRectF(m_label->rect()))).toAlignedRect();
    const Look look = lookOf(area, painter->device()->devicePixelRatio());
    if (m_source.isNull() || !(look == m_look)) {
        QPoint at;
        m_source = sourcePixmap(Qt::DeviceCoordinates, &at, QGraphicsEffect::PadToEffectiveBoundingRect);
        if (m_source.isNull())
            return;
        m_look = look;
        const QImage image = m_source.toImage().convertToFormat(QImage::Format_ARGB32);
        const int w = image.width(), h = image.height();
        // The shadow depends on the text's cover alone: a new colour or skin keeps it.
        QByteArray cover(qsizetype(w) * h, Qt::Uninitialized);
        for (int y = 0; y < h; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < w; ++x)
                cover[qsizetype(y) * w + x] = char(qAlpha(line[x]));
        }
        if (cover != m_cover || m_shadow.size() != image.size()) {
            m_cover = cover;
            m_shadow = shadowOf(cover, w, h);
        }
    }
    painter->setWorldTransform(QTransform());
    painter->drawImage(area.topLeft() + QPoint(offset, offset), m_shadow);
    painter->drawPixmap(area.topLeft(), m_source);
    painter->setWorldTransform(restore);
}

QImage SoftShadow::shadowOf(const QByteArray& cover, int w, int h)
{
    std::vector<int> alpha(size_t(w) * h);
    for (size_t i = 0; i < alpha.size(); ++i)
        alpha[i] = uchar(cover[qsizetype(i)]);
    // Two passes of radius 2 each way come close to a Gaussian blur of 4.
    for (int pass = 0; pass < 2; ++pass) {
        boxBlur(alpha, w, h, blur / 2, true);
        boxBlur(alpha, w, h, blur / 2, false);
    }
    QImage shadow(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(shadow.scanLine(y));
        for (int x = 0; x < w; ++x)
            // Full strength: the blur spreads a thin stroke's ink thin; three times its cover
            // brings the halo's core back to black.
            line[x] = qRgba(0, 0, 0, qMin(255, alpha[size_t(y) * w + x] * 3));
    }
    return shadow;
}

EffectLabel::EffectLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setGraphicsEffect(new SoftShadow(this));
    setTextColor(Qt::white);
}

void EffectLabel::setTextColor(const QColor& color)
{
    if (color == m_textColor)
        return;
    m_textColor = color;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
}
