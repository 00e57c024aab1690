#pragma once

#include "ReportObject.h"

#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QRectF>

class QPaintDevice;

// The text of report pages laid out once and drawn again from its glyphs. The same headings,
// region and district names and numbers come back on page after page; shaping each of them
// anew (and measuring it once more to choose its alignment) was most of the time a large
// report took to paint. The resolution of the device is part of what is kept.
class LaidOutText {
public:
    // One text set in a box, in the box's own coordinates (its top-left corner at 0,0).
    struct Shape {
        QList<QGlyphRun> runs;
        double x = 0;             // where the line starts, after the alignment
        bool overflows = false;   // the line is longer (or taller) than the box: cut at the box
        QRectF ink;               // what its glyphs cover
    };

    // `box`: the text's box after the insets, in the same units as the font at `scale` times
    // its size; `device` gives the resolution the font is for.
    const Shape& shape(const QString& text, const FontSpec& spec, double scale, const QSizeF& box,
                       Qt::Alignment alignment, const QPaintDevice* device);

    // The font of a template's font spec at `scale` times its size, for the device.
    const QFont& font(const FontSpec& spec, double scale, const QPaintDevice* device);
    static QFont makeFont(const FontSpec& spec, double scale, const QPaintDevice* device);

private:
    struct Key {
        QString text;
        QString family;
        double pointSize;
        bool bold;
        double width;
        double height;
        int alignment;
        int dpi;
        bool operator==(const Key& o) const
        {
            return text == o.text && family == o.family && pointSize == o.pointSize && bold == o.bold
                   && width == o.width && height == o.height && alignment == o.alignment && dpi == o.dpi;
        }
    };
    friend size_t qHash(const Key& k, size_t seed) { return qHashMulti(seed, k.text, k.width, k.pointSize, k.dpi); }

    struct FontKey {
        QString family;
        double pointSize;
        bool bold;
        int dpi;
        bool operator==(const FontKey& o) const
        {
            return family == o.family && pointSize == o.pointSize && bold == o.bold && dpi == o.dpi;
        }
    };
    friend size_t qHash(const FontKey& k, size_t seed) { return qHashMulti(seed, k.family, k.pointSize, k.dpi); }

    // Texts seen once (a province's own name and figures) would make the cache grow with
    // the report. It keeps two generations: when the newer holds this many, it becomes the
    // older and the older goes; a text used again is taken over into the newer, so the texts
    // of every page stay while those seen once leave.
    static constexpr int maxShapes = 20000;

    QHash<Key, Shape> m_shapes;
    QHash<Key, Shape> m_older;
    QHash<FontKey, QFont> m_fonts;
};
