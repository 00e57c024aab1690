#include "ImageList.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

namespace {
const char* const sources[ImageList::count] = {"00-edit",   "01-bold", "02-italic",  "03-underline",
                                               "04-colour", "05-save", "06-first",   "07-prior",
                                               "08-next",   "09-last", "10-bullets", "11-printer"};
}

ImageList::ImageList(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("ImageList1"));
    for (const char* name : sources) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined pixels, so it is cleared before the SVG is drawn over it.
        image.fill(Qt::transparent);
        QSvgRenderer svg(QStringLiteral(":/images/%1.svg").arg(QLatin1String(name)));
        QPainter painter(&image);
        svg.render(&painter);
        painter.end();
        m_pixmaps.append(QPixmap::fromImage(image));
    }
}

QPixmap ImageList::pixmap(int index) const
{
    // value() gives a null pixmap for an index out of range.
    return m_pixmaps.value(index);
}

QIcon ImageList::icon(int index) const
{
    return QIcon(pixmap(index));
}
