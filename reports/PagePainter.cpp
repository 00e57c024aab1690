#include "PagePainter.h"

#include "AppError.h"
#include "LaidOutText.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>

QFont PagePainter::fontFor(const FontSpec& spec, const QPainter& painter)
{
    return LaidOutText::makeFont(spec, 1, painter.device());
}

double PagePainter::scaleFor(const QPainter& painter)
{
    const int dpi = painter.device() ? painter.device()->logicalDpiX() : 96;
    return dpi / 96.0;
}

void PagePainter::paint(QPainter& painter, const PreparedPage& page, int highlight, LaidOutText* texts)
{
    LaidOutText ownTexts;
    LaidOutText& laid = texts ? *texts : ownTexts;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // Qt sets fonts in whole pixels: 8 pt at 96 dpi (10.67 px) would become 11 px and
    // headings that just fit their boxes would wrap. Text is laid out at `fine` times its
    // size, where 8, 9, 10 and 12 pt are whole pixels, and drawn scaled back. Texts are
    // drawn in that fine scale, lines and rectangles in units; the painter changes between
    // the two only when the kind of item changes, as each change costs a PDF its state.
    constexpr double fine = 48;
    const QTransform units = painter.transform();
    const QTransform fineUnits = QTransform::fromScale(1 / fine, 1 / fine) * units;
    // One device pixel in fine units: how far smoothing carries ink past a glyph's outline.
    const double pixel = fine / std::max(1e-6, units.mapRect(QRectF(0, 0, 1, 1)).height());
    bool inFine = false;
    auto useUnits = [&] {
        if (inFine)
            painter.setTransform(units);
        inFine = false;
    };
    for (int i = 0; i < int(page.items.size()); ++i) {
        const DrawnItem& d = page.items[size_t(i)];
        if (i == highlight) {
            useUnits();
            painter.fillRect(d.rect, QColor(255, 235, 59, 160));
        }
        switch (d.kind) {
        case ReportObject::Kind::Line: {
            useUnits();
            painter.setPen(QPen(Qt::black, 1.0, d.pen, Qt::FlatCap));
            painter.drawLine(QPointF(d.rect.left(), d.rect.top()), QPointF(d.rect.left() + d.rect.width(), d.rect.top()));
            break;
        }
        case ReportObject::Kind::Rectangle: {
            useUnits();
            painter.setPen(QPen(Qt::black, 1.0, d.pen, Qt::FlatCap, Qt::MiterJoin));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(d.rect);
            break;
        }
        case ReportObject::Kind::Text: {
            if (d.text.isEmpty())
                break;
            // One line, never wrapped: a cell is one line high, so a second line would show
            // only its top half. What reaches past the cell is cut at its edge.
            const QRectF inner = d.rect.adjusted(insetX, insetTop, -insetX, 0);
            const LaidOutText::Shape& shape = laid.shape(d.text, d.font, fine, inner.size() * fine, d.alignment,
                                                         painter.device());
            if (shape.runs.isEmpty())
                break;
            if (!inFine)
                painter.setTransform(fineUnits);
            inFine = true;
            painter.setPen(d.colour);
            // Cut at the box where the line is longer than it; else at the object where the ink
            // of its glyphs, smoothed over a device pixel, reaches past it. A text that stays
            // inside is drawn without a clip, which looks the same and costs far less.
            const QPointF box = inner.topLeft() * fine;
            const QRectF object(-insetX * fine, -insetTop * fine, d.rect.width() * fine, d.rect.height() * fine);
            QRectF clip;
            if (shape.overflows)
                clip = QRectF(QPointF(0, 0), inner.size() * fine);
            else if (!object.contains(shape.ink.adjusted(-pixel, -pixel, pixel, pixel)))
                clip = object;
            if (!clip.isNull()) {
                painter.save();
                painter.setClipRect(clip.translated(box), Qt::IntersectClip);
            }
            for (const QGlyphRun& run : shape.runs)
                painter.drawGlyphRun(box + QPointF(shape.x, 0), run);
            if (!clip.isNull())
                painter.restore();
            break;
        }
        }
    }
    painter.restore();
}

struct PdfFile::Writer {
    explicit Writer(const QString& fileName) : file(fileName), writer(fileName) {}
    QString file;
    QPdfWriter writer;
    QPainter painter;
    LaidOutText texts;
    bool first = true;
};

PdfFile::PdfFile(const QString& fileName, const QString& title, const QSizeF& pageUnits)
    : m_writer(std::make_unique<Writer>(fileName))
{
    QPdfWriter& writer = m_writer->writer;
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Velora"));
    writer.setResolution(1200);
    const QSizeF units = pageUnits.isEmpty() ? QSizeF(ReportUnits::fromMm(210), ReportUnits::fromMm(297)) : pageUnits;
    writer.setPageSize(
        QPageSize(QSizeF(ReportUnits::toMm(units.width()), ReportUnits::toMm(units.height())), QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    if (!m_writer->painter.begin(&writer))
        throw AppError(QStringLiteral("'%1' yazılamadı").arg(fileName));
}

PdfFile::~PdfFile() = default;

void PdfFile::add(const PreparedPage& page)
{
    QPainter& painter = m_writer->painter;
    if (!m_writer->first)
        m_writer->writer.newPage();
    m_writer->first = false;
    const double scale = PagePainter::scaleFor(painter);
    painter.save();
    painter.scale(scale, scale);
    PagePainter::paint(painter, page, -1, &m_writer->texts);
    painter.restore();
}

void PdfFile::finish()
{
    if (m_writer->painter.isActive() && !m_writer->painter.end())
        throw AppError(QStringLiteral("'%1' yazılamadı").arg(m_writer->file));
}

void PagePainter::writePdf(const PreparedPages& pages, const QString& fileName, const QString& title)
{
    PdfFile pdf(fileName, title, pages.pageSize());
    for (const PreparedPage& page : pages)
        pdf.add(page);
    pdf.finish();
}
