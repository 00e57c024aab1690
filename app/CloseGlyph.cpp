#include "CloseGlyph.h"

#include <QBitmap>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

QPixmap closeGlyph()
{
    const QColor magenta(255, 0, 255);
    QImage image(26, 26, QImage::Format_ARGB32);
    image.fill(magenta);
    {
        QPainter p(&image);
        // Hard edges only: soft ones would blend into the magenta and leave a pink rim.
        p.setRenderHint(QPainter::Antialiasing, false);
        QPainterPath tile;
        tile.addRoundedRect(QRectF(1, 1, 24, 24), 5, 5);
        QLinearGradient shade(0, 1, 0, 25);
        shade.setColorAt(0, QColor(236, 70, 60));
        shade.setColorAt(1, QColor(178, 20, 18));
        p.fillPath(tile, shade);
        QPen ring(Qt::white, 2.4, Qt::SolidLine, Qt::FlatCap);
        p.setPen(ring);
        // A ring open at the top, crossed by a short vertical bar.
        p.drawArc(QRectF(7, 7.5, 12, 12), 120 * 16, 300 * 16);
        p.drawLine(QPointF(13, 5), QPointF(13, 12.5));
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setMask(pixmap.createMaskFromColor(magenta, Qt::MaskInColor));
    return pixmap;
}
