#pragma once

// Contrast measured on pixels, as a reader sees it: a text's (or a sign's) colour against what
// lies directly around each of its glyphs on a grab of the window.

#include "SkinColour.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <algorithm>
#include <vector>

namespace contrast {

// The worst glyph of a grab: its ratio, where it lies and how many glyphs were measured.
struct Reading {
    double ratio = 0;   // 0: no glyph found
    QRect where;        // the worst glyph, in the grab's pixels
    int glyphs = 0;
    QString text() const
    {
        return QStringLiteral("%1:1 at (%2, %3) over %4 glyphs").arg(ratio, 0, 'f', 2).arg(where.x()).arg(where.y()).arg(glyphs);
    }
};

inline int apart(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b));
}

// Each glyph is a connected run (across gaps narrower than `reach`) of the text's own pixels: those where `plain` (the
// text drawn alone, without a shadow or halo) differs from `bare` (the same place without the text). It reads by its
// core's pixels on `grab` as they are (where the text changed the place by at least half its most), by their mean
// luminance: a thin stroke that falls between two pixel columns never reaches the text's colour. Around it, the ring of
// the pixels up to `reach` device pixels away that are not the text's: what the glyph is read
// against on `grab` (a halo belongs to it), by its mean luminance. Specks of fewer than
// `minPixels` pixels are antialiasing, not glyphs. Only glyphs inside `within` (the whole
// grab when empty) count. Without a halo or shadow, `plain` is `grab` itself. Given `ink`, only
// the pixels near that colour are the glyph's, and a ring drawn with it belongs to the ground
// (a picture's outline).
inline Reading glyphContrast(const QImage& grab, const QImage& bare, const QImage& plain, int reach,
                             const QRect& within = QRect(), int minPixels = 3, const QColor& ink = QColor())
{
    const QImage image = grab.convertToFormat(QImage::Format_RGB32);
    const QImage ground = bare.convertToFormat(QImage::Format_RGB32);
    const QImage alone = plain.convertToFormat(QImage::Format_RGB32);
    if (ground.size() != image.size() || alone.size() != image.size())
        return {};
    const int w = image.width(), h = image.height();
    const QRect area = within.isEmpty() ? image.rect() : within.intersected(image.rect());
    std::vector<bool> inkAnywhere(size_t(w) * h, false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            inkAnywhere[size_t(y) * w + x] = apart(alone.pixel(x, y), ground.pixel(x, y)) > 60
                                             && (!ink.isValid() || apart(image.pixel(x, y), ink.rgb()) < 90);
    std::vector<int> label(size_t(w) * h, 0);   // 0 none, -1 ink not yet labelled, n glyph n
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (inkAnywhere[size_t(y) * w + x])
                label[size_t(y) * w + x] = -1;

    Reading reading;
    int next = 0;
    std::vector<QPoint> stack, glyph;
    for (int y0 = area.top(); y0 <= area.bottom(); ++y0)
        for (int x0 = area.left(); x0 <= area.right(); ++x0) {
            if (label[size_t(y0) * w + x0] != -1)
                continue;
            ++next;
            glyph.clear();
            stack.assign(1, QPoint(x0, y0));
            label[size_t(y0) * w + x0] = next;
            QRect box;
            while (!stack.empty()) {
                const QPoint p = stack.back();
                stack.pop_back();
                glyph.push_back(p);
                box |= QRect(p, QSize(1, 1));
                // A gap narrower than `reach` still joins: the dots of "ü" and "İ" belong to
                // their letter.
                for (int dy = -reach; dy <= reach; ++dy)
                    for (int dx = -reach; dx <= reach; ++dx) {
                        const int x = p.x() + dx, y = p.y() + dy;
                        if (x < 0 || y < 0 || x >= w || y >= h || label[size_t(y) * w + x] != -1)
                            continue;
                        label[size_t(y) * w + x] = next;
                        stack.push_back(QPoint(x, y));
                    }
            }
            if (int(glyph.size()) < minPixels)
                continue;
            // The glyph's core, where the text changed its place by at least half as much as
            // anywhere: its antialiased edge is no part of its colour.
            int most = 0;
            for (const QPoint& p : glyph)
                most = qMax(most, apart(alone.pixel(p), ground.pixel(p)));
            double inkLuminance = 0;
            int cores = 0;
            for (const QPoint& p : glyph)
                if (2 * apart(alone.pixel(p), ground.pixel(p)) >= most) {
                    inkLuminance += luminance(QColor(image.pixel(p)));
                    ++cores;
                }
            inkLuminance /= qMax(1, cores);
            // The ring: every non-ink pixel within reach of this glyph, once.
            const QRect around = box.adjusted(-reach, -reach, reach, reach).intersected(image.rect());
            std::vector<bool> near(size_t(around.width()) * around.height(), false);
            for (const QPoint& p : glyph)
                for (int y = qMax(around.top(), p.y() - reach); y <= qMin(around.bottom(), p.y() + reach); ++y)
                    for (int x = qMax(around.left(), p.x() - reach); x <= qMin(around.right(), p.x() + reach); ++x)
                        near[size_t(y - around.top()) * around.width() + x - around.left()] = true;
            double sum = 0;
            int count = 0;
            for (int y = around.top(); y <= around.bottom(); ++y)
                for (int x = around.left(); x <= around.right(); ++x)
                    if (near[size_t(y - around.top()) * around.width() + x - around.left()]
                        && !inkAnywhere[size_t(y) * w + x]) {
                        sum += luminance(QColor(image.pixel(x, y)));
                        ++count;
                    }
            if (count == 0)
                continue;
            const double ring = sum / count;
            const double ratio = (std::max(inkLuminance, ring) + 0.05) / (std::min(inkLuminance, ring) + 0.05);
            ++reading.glyphs;
            if (reading.glyphs == 1 || ratio < reading.ratio) {
                reading.ratio = ratio;
                reading.where = box;
            }
        }
    return reading;
}

// A sign that shows a state (a focus frame): the pixels that differ between the grab
// without it and the grab with it, and the ratio of their mean luminance in the one against
// the other, what the sign is seen against. 0 when nothing differs.
inline double changeContrast(const QImage& without, const QImage& with, int threshold = 30)
{
    const QImage a = without.convertToFormat(QImage::Format_RGB32), b = with.convertToFormat(QImage::Format_RGB32);
    if (a.size() != b.size())
        return 0;
    double before = 0, after = 0;
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (apart(a.pixel(x, y), b.pixel(x, y)) > threshold) {
                before += luminance(QColor(a.pixel(x, y)));
                after += luminance(QColor(b.pixel(x, y)));
                ++count;
            }
    if (count == 0)
        return 0;
    before /= count;
    after /= count;
    return (std::max(before, after) + 0.05) / (std::min(before, after) + 0.05);
}

}   // namespace contrast
