#include "PagePainter.h"

#include "AppError.h"

#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

QFont PagePainter::fontFor(const FontSpec& spec, const QPainter& painter)
{
    QFont f;
    // Arial where installed; Liberation Sans is its metric twin on Debian.
    f.setFamilies({spec.family, QStringLiteral("Liberation Sans")});
    // Sizes are meant at 96 dpi in report units; the painter's transform does the rest.
    const int dpi = painter.device() ? painter.device()->logicalDpiY() : 96;
    f.setPointSizeF(spec.pointSize * 96.0 / (dpi > 0 ? dpi : 96));
    f.setBold(spec.bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);   // laid out as the templates were designed: no pair kerning
    return f;
}

double PagePainter::scaleFor(const QPainter& painter)
{
    const int dpi = painter.device() ? painter.device()->logicalDpiX() : 96;
    return dpi / 96.0;
}

void PagePainter::paint(QPainter& painter, const PreparedPage& page, int highlight)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (int i = 0; i < int(page.items.size()); ++i) {
        const DrawnItem& d = page.items[size_t(i)];
        if (i == highlight)
            painter.fillRect(d.rect, QColor(255, 235, 59, 160));
        switch (d.kind) {
        case ReportObject::Kind::Line: {
            QPen pen(Qt::black, 1.0, d.pen, Qt::FlatCap);
            painter.setPen(pen);
            painter.drawLine(QPointF(d.rect.left(), d.rect.top()), QPointF(d.rect.left() + d.rect.width(), d.rect.top()));
            break;
        }
        case ReportObject::Kind::Rectangle: {
            QPen pen(Qt::black, 1.0, d.pen, Qt::FlatCap, Qt::MiterJoin);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(d.rect);
            break;
        }
        case ReportObject::Kind::Text: {
            if (d.text.isEmpty())
                break;
            painter.save();
            painter.setClipRect(d.rect, Qt::IntersectClip);
            // Qt sets fonts in whole pixels: 8 pt at 96 dpi (10.67 px) would become 11 px and
            // headings that just fit their boxes would wrap. Text is laid out at `fine` times
            // its size, where 8, 9, 10 and 12 pt are whole pixels, and scaled back.
            constexpr double fine = 48;
            const QRectF inner = d.rect.adjusted(insetX, insetTop, -insetX, 0);
            painter.translate(inner.topLeft());
            painter.scale(1 / fine, 1 / fine);
            FontSpec big = d.font;
            big.pointSize *= fine;
            painter.setFont(fontFor(big, painter));
            painter.setPen(d.colour);
            // One line, never wrapped: a cell is one line high, so a second line would show
            // only its top half. A text too long for its cell starts at the left and is cut
            // at the right edge, whatever the cell's alignment.
            const QRectF box(0, 0, inner.width() * fine, inner.height() * fine);
            Qt::Alignment align = d.alignment;
            if (QFontMetricsF(painter.font(), painter.device()).horizontalAdvance(d.text) > box.width())
                align = (align & ~Qt::AlignHorizontal_Mask) | Qt::AlignLeft;
            painter.drawText(box, int(align | Qt::AlignTop | Qt::TextSingleLine), d.text);
            painter.restore();
            break;
        }
        }
    }
    painter.restore();
}

void PagePainter::writePdf(const PreparedPages& pages, const QString& fileName, const QString& title)
{
    QPdfWriter writer(fileName);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Velora"));
    writer.setResolution(1200);
    const QSizeF units = pages.empty() ? QSizeF(ReportUnits::fromMm(210), ReportUnits::fromMm(297)) : pages.front().size;
    writer.setPageSize(
        QPageSize(QSizeF(ReportUnits::toMm(units.width()), ReportUnits::toMm(units.height())), QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    QPainter painter;
    if (!painter.begin(&writer))
        throw AppError(QStringLiteral("'%1' yazılamadı").arg(fileName));
    const double scale = scaleFor(painter);
    for (size_t i = 0; i < pages.size(); ++i) {
        if (i > 0)
            writer.newPage();
        painter.save();
        painter.scale(scale, scale);
        paint(painter, pages[i]);
        painter.restore();
    }
    painter.end();
}
