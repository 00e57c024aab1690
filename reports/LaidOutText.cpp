#include "LaidOutText.h"

#include <QPaintDevice>
#include <QRawFont>
#include <QTextLayout>
#include <QTextOption>

namespace {
int dpiOf(const QPaintDevice* device)
{
    const int dpi = device ? device->logicalDpiY() : 96;
    return dpi > 0 ? dpi : 96;
}
}   // namespace

const QFont& LaidOutText::font(const FontSpec& spec, double scale, const QPaintDevice* device)
{
    const int dpi = dpiOf(device);
    const FontKey key{spec.family, spec.pointSize * scale, spec.bold, dpi};
    auto it = m_fonts.find(key);
    if (it != m_fonts.end())
        return *it;
    return *m_fonts.insert(key, makeFont(spec, scale, device));
}

QFont LaidOutText::makeFont(const FontSpec& spec, double scale, const QPaintDevice* device)
{
    QFont f;
    // Arial where installed; Liberation Sans is its metric twin on Debian.
    f.setFamilies({spec.family, QStringLiteral("Liberation Sans")});
    // Sizes are meant at 96 dpi in report units; the painter's transform does the rest.
    f.setPointSizeF(spec.pointSize * scale * 96.0 / dpiOf(device));
    f.setBold(spec.bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);   // laid out as the templates were designed: no pair kerning
    return f;
}

const LaidOutText::Shape& LaidOutText::shape(const QString& text, const FontSpec& spec, double scale, const QSizeF& box,
                                             Qt::Alignment alignment, const QPaintDevice* device)
{
    Key key{text,
            spec.family,
            spec.pointSize * scale,
            spec.bold,
            box.width(),
            box.height(),
            int(alignment & Qt::AlignHorizontal_Mask),
            dpiOf(device)};
    auto it = m_shapes.find(key);
    if (it != m_shapes.end())
        return *it;
    if (m_shapes.size() >= maxShapes) {
        m_older = std::move(m_shapes);
        m_shapes.clear();
    }
    auto older = m_older.find(key);
    if (older != m_older.end())
        return *m_shapes.insert(key, *older);

    // As QPainter::drawText sets one line of text in a box: line breaks become spaces,
    // trailing spaces count, nothing wraps.
    QString line = text;
    for (QChar& c : line)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    QTextLayout layout(line, font(spec, scale, device), const_cast<QPaintDevice*>(device));
    QTextOption option;
    option.setWrapMode(QTextOption::ManualWrap);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine l = layout.createLine();
    if (l.isValid()) {
        l.setLineWidth(0x01000000);
        l.setPosition(QPointF(0, 0));
    }
    layout.endLayout();

    Shape s;
    if (l.isValid()) {
        const double advance = l.horizontalAdvance();
        // A text too long for its box starts at the left and is cut at the right edge,
        // whatever the box's alignment.
        Qt::Alignment align = alignment;
        if (advance > box.width())
            align = Qt::AlignLeft;
        if (align & Qt::AlignRight)
            s.x = box.width() - advance;
        else if (align & Qt::AlignHCenter)
            s.x = (box.width() - advance) / 2;
        s.runs = layout.glyphRuns();
        for (const QGlyphRun& run : s.runs) {
            const QRawFont raw = run.rawFont();
            const QList<quint32> glyphs = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            for (qsizetype i = 0; i < glyphs.size(); ++i)
                s.ink |= raw.boundingRect(glyphs[i]).translated(positions[i]);
        }
        s.ink.translate(s.x, 0);
        s.overflows = !QRectF(QPointF(0, 0), box).contains(QRectF(s.x, 0, l.naturalTextWidth(), l.height()));
    }
    return *m_shapes.insert(key, s);
}
