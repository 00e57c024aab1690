#include "PastedContent.h"

#include "RtfCodec.h"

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

} // namespace

bool usable(const QMimeData* source)
{
    if (!source)
        return false;
    return !rtfOf(source).isEmpty() || (source->hasHtml() && !source->html().isEmpty())
           || (source->hasText() && !source->text().isEmpty());
}

bool insert(QTextCursor& cursor, const QMimeData* source, const QFont& font)
{
    if (!usable(source))
        return false;
    const QString rtf = rtfOf(source);
    if (!rtf.isEmpty()) {
        QTextDocument document;
        Rtf::read(rtf, &document, font);
        cursor.insertFragment(QTextDocumentFragment(&document));
    } else if (source->hasHtml() && !source->html().isEmpty()) {
        cursor.insertFragment(QTextDocumentFragment::fromHtml(source->html()));
    } else {
        cursor.insertText(source->text());
    }
    return true;
}

} // namespace PastedContent
