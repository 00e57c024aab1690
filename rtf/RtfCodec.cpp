#include "RtfCodec.h"

#include "RtfLexer.h"
#include "RtfReader.h"
#include "RtfWriter.h"

namespace Rtf {

bool looksLikeRtf(const QString& text)
{
    return withoutLeadingSpace(text).startsWith(u"{\\rtf");
}

bool read(const QString& text, QTextDocument* document, const QFont& defaultFont)
{
    if (!document)
        return false;
    const bool rtf = looksLikeRtf(text);
    const bool undo = document->isUndoRedoEnabled();
    // Loading is not an edit: it leaves no undo history.
    document->setUndoRedoEnabled(false);
    document->clear();
    document->setDefaultFont(defaultFont);
    try {
        if (rtf) {
            // One edit block for the whole load: outside one, every insertion lays out its
            // paragraph again to place the cursor, which is quadratic in the paragraph's length.
            QTextCursor batch(document);
            batch.beginEditBlock();
            Reader reader(document, defaultFont);
            reader.parse(text);
            batch.endEditBlock();
        } else {
            document->setPlainText(text);
        }
    } catch (...) {
        // Only an exhausted memory can end up here; an empty description is the safe outcome.
        document->clear();
    }
    document->setUndoRedoEnabled(undo);
    document->setModified(false);
    return rtf;
}

QString write(const QTextDocument* document)
{
    if (!document)
        return QString();
    return Writer(document).write();
}

}   // namespace Rtf

QString Rtf::plainText(const QString& stored)
{
    if (!looksLikeRtf(stored))
        return stored;
    QTextDocument document;
    read(stored, &document, QFont());
    return document.toPlainText().trimmed();
}
