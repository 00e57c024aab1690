#pragma once

#include <QFont>

class QMimeData;
class QTextCursor;

// What the clipboard or a drop offers a description: RTF (as word processors copy it), HTML,
// plain text or a picture alone, turned into a piece of the editor's own document. Anything
// else (nothing at all, a file list) is not pasted. Pictures come only with the clipboard's own
// bytes (RTF pictures, data: URLs in HTML, a copied picture): HTML that names a file or a web
// address for a picture pastes without it, and nothing is read from the disk.
namespace PastedContent {

bool usable(const QMimeData* source);
// Puts the source's content at the cursor, over its selection; false (nothing changed) when
// it holds nothing usable. Plain text takes the cursor's format, as typed text does; RTF
// without fonts of its own takes `font`.
bool insert(QTextCursor& cursor, const QMimeData* source, const QFont& font);

}   // namespace PastedContent
