#include "EffectLabel.h"

#include "ColourContrast.h"

#include <QEvent>
#include <QPainter>

#include <cmath>

#include <vector>

namespace {

// One pass of a box blur of the given radius over the alpha values, along rows or columns.
void boxBlur(std::vector<int>& alpha, int width, int height, int radius, bool rows)
{
    std::vector<int> out(alpha.size());
    const int lines = rows ? height : width, length = rows ? width : height;
    const int step = rows ? 1 : width, lineStep = rows ? width : 1;
    const int span = 2 * radius + 1;
    for (int l = 0; l < lines; ++l) {
        const int* in = alpha.data() + qsizetype(l) * lineStep;
        int* to = out.data() + qsizetype(l) * lineStep;
        int sum = 0;
        for (int i = 0; i <= radius && i < length; ++i)
            sum += in[i * step];
        for (int i = 0; i < length; ++i) {
            to[i * step] = sum / span;
            const int come = i + radius + 1, gone = i - radius;
            if (come < length)
                sum += in[come * step];
            if (gone >= 0)
                sum -= in[gone * step];
        }
    }
    alpha.swap(out);
}

}   // namespace

SoftShadow::SoftShadow(QLabel* label) : QGraphicsEffect(label), m_label(label) {}

QRectF SoftShadow::boundingRectFor(const QRectF& rect) const
{
    const int around = spread + blur;
    return rect.united(rect.translated(offset, offset).adjusted(-blur, -blur, blur, blur))
        .united(rect.adjusted(-around, -around, around, around));
}

QColor SoftShadow::haloColourFor(const QColor& text)
{
    // At a relative luminance of about 0.18 black and white stand out from the text alike, and
    // then black, the shadow's own, is taken.
    return luminance(text) >= 0.18 ? QColor(Qt::black) : QColor(Qt::white);
}

bool SoftShadow::Look::operator==(const Look& o) const
{
    return text == o.text && font == o.font && palette == o.palette && enabled == o.enabled && alignment == o.alignment
           && wordWrap == o.wordWrap && margin == o.margin && indent == o.indent && contents == o.contents
           && format == o.format && style == o.style && area == o.area && dpr == o.dpr;
}

SoftShadow::Look SoftShadow::lookOf(const QRect& area, qreal dpr) const
{
    const QLabel* l = m_label;
    return {l->text(),   l->font(),   l->palette().cacheKey(), l->isEnabled(),  l->alignment(), l->wordWrap(),
            l->margin(), l->indent(), l->contentsMargins(),    l->textFormat(), l->style(),     area.size(),
            dpr};
}

void SoftShadow::draw(QPainter* painter)
{
    const QTransform restore = painter->worldTransform();
    // Where the drawing goes: the label's rectangle grown by the shadow (as the padded source
    // pixmap is placed), in the painter's coordinates without its transform. These are still
    // logical pixels: a screen's pixel ratio lies under the world transform, and the source
    // pixmap and the shadow carry it.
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
        if (cover != m_cover || m_shadow.size() != image.size() || m_shadow.devicePixelRatio() != look.dpr) {
            m_cover = cover;
            m_shadow = shadowOf(cover, w, h, look.dpr);
            m_haloShape = haloOf(cover, w, h, look.dpr);
            m_halo = QImage();
        }
        const QColor haloColour = haloColourFor(m_label->palette().color(m_label->foregroundRole()));
        if (m_halo.isNull() || haloColour != m_haloColour) {
            m_haloColour = haloColour;
            m_halo = m_haloShape;
            QPainter tint(&m_halo);
            tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
            tint.fillRect(m_halo.rect(), haloColour);
        }
    }
    painter->setWorldTransform(QTransform());
    // The shadow lies a whole number of device pixels from the text, the offset scaled by the
    // ratio and rounded down, as its blur is: it stays as crisp as at ratio 1 and inside the
    // effect's bounds.
    const qreal shift = qMax(1, int(offset * look.dpr)) / look.dpr;
    painter->drawImage(QPointF(area.topLeft()) + QPointF(shift, shift), m_shadow);
    painter->drawImage(QPointF(area.topLeft()), m_halo);
    painter->drawPixmap(area.topLeft(), m_source);
    painter->setWorldTransform(restore);
}

QImage SoftShadow::shadowOf(const QByteArray& cover, int w, int h, qreal dpr)
{
    // The cover is in device pixels: the image says so, and is drawn at the drawing's size.
    QImage shadow(w, h, QImage::Format_ARGB32_Premultiplied);
    shadow.setDevicePixelRatio(dpr);
    shadow.fill(0);
    // The blur reaches only so far from the text's ink: the rest of the label stays clear,
    // and only the ink's bounds, grown by that reach, are blurred.
    int left = w, right = -1, top = h, bottom = -1;
    for (int y = 0; y < h; ++y) {
        const char* line = cover.constData() + qsizetype(y) * w;
        for (int x = 0; x < w; ++x)
            if (line[x]) {
                left = qMin(left, x);
                right = qMax(right, x);
                top = qMin(top, y);
                bottom = y;
            }
    }
    if (right < 0)
        return shadow;
    // Two passes of radius blur / 2 each way come close to a Gaussian blur of 4, in logical
    // pixels: on a denser screen the radius grows with the ratio, rounded down so that the blur
    // stays inside the effect's bounds.
    constexpr int passes = 2;
    const int radius = qMax(1, int(blur / 2 * dpr)), reach = passes * radius;
    left = qMax(0, left - reach);
    top = qMax(0, top - reach);
    right = qMin(w - 1, right + reach);
    bottom = qMin(h - 1, bottom + reach);
    const int bw = right - left + 1, bh = bottom - top + 1;
    std::vector<int> alpha(size_t(bw) * bh);
    for (int y = 0; y < bh; ++y)
        for (int x = 0; x < bw; ++x)
            alpha[size_t(y) * bw + x] = uchar(cover[qsizetype(top + y) * w + left + x]);
    for (int pass = 0; pass < passes; ++pass) {
        boxBlur(alpha, bw, bh, radius, true);
        boxBlur(alpha, bw, bh, radius, false);
    }
    for (int y = 0; y < bh; ++y) {
        auto* line = reinterpret_cast<QRgb*>(shadow.scanLine(top + y)) + left;
        for (int x = 0; x < bw; ++x)
            // Full strength: the blur spreads a thin stroke's ink thin; three times its cover
            // brings the halo's core back to black.
            line[x] = qRgba(0, 0, 0, qMin(255, alpha[size_t(y) * bw + x] * 3));
    }
    return shadow;
}

QImage SoftShadow::haloOf(const QByteArray& cover, int w, int h, qreal dpr)
{
    QImage halo(w, h, QImage::Format_ARGB32_Premultiplied);
    halo.setDevicePixelRatio(dpr);
    halo.fill(0);
    // Solid up to `spread` from the ink, fading to nothing over `softness` beyond, measured in
    // device pixels as the logical lengths scaled by the ratio: the halo looks the same at
    // every ratio. A faint antialiased pixel of a thin stroke counts three times.
    const qreal solid = spread * dpr, fade = softness * dpr;
    const int r = int(std::ceil(solid + fade));
    std::vector<int> kernel(size_t(2 * r + 1) * (2 * r + 1));
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
            const qreal d = std::hypot(qreal(dx), qreal(dy));
            kernel[size_t(dy + r) * (2 * r + 1) + dx + r] = qRound(255 * qBound(0.0, (solid + fade - d) / fade, 1.0));
        }
    std::vector<int> alpha(size_t(w) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int ink = qMin(255, 3 * uchar(cover[qsizetype(y) * w + x]));
            if (ink == 0)
                continue;
            for (int dy = qMax(-r, -y); dy <= qMin(r, h - 1 - y); ++dy)
                for (int dx = qMax(-r, -x); dx <= qMin(r, w - 1 - x); ++dx) {
                    int& to = alpha[size_t(y + dy) * w + x + dx];
                    to = qMax(to, ink * kernel[size_t(dy + r) * (2 * r + 1) + dx + r] / 255);
                }
        }
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(halo.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = qRgba(0, 0, 0, alpha[size_t(y) * w + x]);
    }
    return halo;
}

EffectLabel::EffectLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setGraphicsEffect(new SoftShadow(this));
    setTextColor(Qt::white);
}

void EffectLabel::hintFully(QWidget* label)
{
    if (label->font().hintingPreference() == QFont::PreferFullHinting)
        return;
    QFont f = label->font();
    f.setHintingPreference(QFont::PreferFullHinting);
    label->setFont(f);
}

void EffectLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        hintFully(this);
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
