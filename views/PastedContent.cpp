#include "PastedContent.h"

#include "HeldPictures.h"
#include "RtfCodec.h"

#include <QImage>
#include <QMimeData>
#include <QStringList>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

namespace PastedContent {

namespace {

// The names RTF travels under on the desktop's clipboard; LibreOffice offers the last one too.
const QStringList& rtfFormats()
{
    static const QStringList formats = {QStringLiteral("text/rtf"), QStringLiteral("application/rtf"),
                                        QStringLiteral("text/richtext")};
    return formats;
}

// RTF is 7-bit text whose other bytes are escaped; Latin-1 keeps any stray byte as it is
// for the reader's code-page handling.
QString rtfOf(const QMimeData* source)
{
    for (const QString& format : rtfFormats()) {
        if (!source->hasFormat(format))
            continue;
        const QString text = QString::fromLatin1(source->data(format));
        if (Rtf::looksLikeRtf(text))
            return text;
    }
    return QString();
}

// A picture on its own, as a screenshot tool or an image viewer copies it.
QImage pictureOf(const QMimeData* source)
{
    return source->hasImage() ? qvariant_cast<QImage>(source->imageData()) : QImage();
}

}   // namespace

bool usable(const QMimeData* source)
{
    if (!source)
        return false;
    return !rtfOf(source).isEmpty() || (source->hasHtml() && !source->html().isEmpty())
           || (source->hasText() && !source->text().isEmpty()) || !pictureOf(source).isNull();
}

bool insert(QTextCursor& cursor, const QMimeData* source, const QFont& font)
{
    if (!usable(source))
        return false;
    const QString rtf = rtfOf(source);
    const bool html = source->hasHtml() && !source->html().isEmpty();
    if (rtf.isEmpty() && !html) {
        if (source->hasText() && !source->text().isEmpty()) {
            cursor.insertText(source->text());
            return true;
        }
        cursor.insertImage(HeldPictures::add(pictureOf(source), cursor.document()));
        return true;
    }
    HeldPictures::PieceDocument piece;
    if (!rtf.isEmpty())
        Rtf::read(rtf, &piece, font);
    else   // a style sheet the HTML links to is not read either
        QTextCursor(&piece).insertFragment(QTextDocumentFragment::fromHtml(source->html(), &piece));
    HeldPictures::carry(&piece, &piece, cursor.document());
    // A web page's picture copied with its address only: the picture that comes with it.
    if (piece.isEmpty() && !pictureOf(source).isNull()) {
        cursor.insertImage(HeldPictures::add(pictureOf(source), cursor.document()));
        return true;
    }
    cursor.insertFragment(QTextDocumentFragment(&piece));
    return true;
}

}   // namespace PastedContent
