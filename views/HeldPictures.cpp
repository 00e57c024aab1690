/*
 * Moves pictures between text documents as PNG or JPEG bytes, stored as resources under names
 * derived from their content. carry() finds the pictures of a piece, gets the bytes of each from
 * its data: URL or from the source document, and renames it to the resource added to the target. A
 * picture that yields no bytes is removed from the piece. Empty bytes mean "no picture" throughout
 * the helpers.
 */
#include "HeldPictures.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QPixmap>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextImageFormat>
#include <QUrl>

#include <vector>

namespace HeldPictures {

namespace {

bool isPng(const QByteArray& data)
{
    // The signature takes 8 bytes and the first chunk's length 4, so its type stands at 12; 24
    // bytes reach to the end of the width and height that follow it.
    return data.size() >= 24 && data.startsWith("\x89PNG\r\n\x1a\n") && data.mid(12, 4) == "IHDR";
}

bool isJpeg(const QByteArray& data)
{
    return data.startsWith("\xFF\xD8\xFF");
}

QByteArray pngOf(const QImage& image)
{
    QByteArray data;
    if (image.isNull())
        return data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

// The bytes of a data: URL ("data:image/png;base64,...").
QByteArray dataUrlBytes(const QString& name)
{
    const qsizetype comma = name.indexOf(QLatin1Char(','));
    if (comma < 0)
        return QByteArray();
    // Skips the five characters of "data:", which the caller has checked. In
    // "data:image/png;base64,..." the comma is at 21, so the header is the 16 characters
    // "image/png;base64".
    const QString header = name.mid(5, comma - 5);
    const QByteArray payload = name.mid(comma + 1).toLatin1();
    if (header.endsWith(QLatin1String(";base64"), Qt::CaseInsensitive))
        return QByteArray::fromBase64(QByteArray::fromPercentEncoding(payload));
    return QByteArray::fromPercentEncoding(payload);
}

// A picture's bytes as the writer keeps them: PNG or JPEG; empty when it is none.
QByteArray storedBytes(const QVariant& picture)
{
    switch (picture.userType()) {
    case QMetaType::QImage: return pngOf(picture.value<QImage>());
    case QMetaType::QPixmap: return pngOf(picture.value<QPixmap>().toImage());
    case QMetaType::QByteArray: {
        const QByteArray data = picture.toByteArray();
        if (isPng(data) || isJpeg(data))
            return data;
        // Bytes of another kind are decoded and written as PNG; if they cannot be decoded the
        // image is null and the result empty.
        return pngOf(QImage::fromData(data));
    }
    default: return QByteArray();
    }
}

QString addBytes(const QByteArray& data, QTextDocument* into)
{
    // The same bytes give the same name, so adding a picture twice keeps one resource.
    const QString name = QStringLiteral("picture-%1.%2")
                             .arg(QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha1).toHex()),
                                  isJpeg(data) ? QStringLiteral("jpg") : QStringLiteral("png"));
    into->addResource(QTextDocument::ImageResource, QUrl(name), data);
    return name;
}

}   // namespace

QVariant none()
{
    // A valid variant: Qt reads a file only when nothing at all comes back.
    return QVariant(QImage());
}

QVariant PieceDocument::loadResource(int, const QUrl&)
{
    return none();
}

void carry(QTextDocument* piece, const QTextDocument* from, QTextDocument* into)
{
    // Positions are gathered first because the edits below would upset the iteration. Neighbouring
    // pictures of equal format share one fragment, one character each, so a fragment of length 3
    // at 10 gives 10, 11 and 12.
    std::vector<int> positions;
    for (QTextBlock block = piece->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().isImageFormat()) {
                for (int i = 0; i < fragment.length(); ++i)
                    positions.push_back(fragment.position() + i);
            }
        }
    }
    // From the end, so that a picture taken out moves none still to be done.
    for (auto at = positions.rbegin(); at != positions.rend(); ++at) {
        QTextCursor cursor(piece);
        cursor.setPosition(*at);
        cursor.setPosition(*at + 1, QTextCursor::KeepAnchor);
        // The cursor's format is that of the character before its position, so it has to stand
        // after the picture.
        QTextImageFormat format = cursor.charFormat().toImageFormat();
        const QString name = format.name();
        const bool carried = name.startsWith(QLatin1String("data:"), Qt::CaseInsensitive);
        const QByteArray data = storedBytes(carried ? QVariant(dataUrlBytes(name))
                                                    : from->resource(QTextDocument::ImageResource, QUrl(name)));
        if (data.isEmpty()) {
            cursor.removeSelectedText();
            continue;
        }
        // Only the name changes in the copied format, so a width or height set on the picture
        // stays.
        format.setName(addBytes(data, into));
        cursor.setCharFormat(format);
    }
}

QTextImageFormat add(const QImage& image, QTextDocument* into)
{
    QTextImageFormat format;
    const QByteArray data = pngOf(image);
    if (!data.isEmpty())
        format.setName(addBytes(data, into));
    return format;
}

}   // namespace HeldPictures
