#pragma once

#include <QFont>

class QMimeData;
class QTextCursor;

// What the clipboard or a drop offers a description: RTF (as word processors copy it), HTML or
// plain text, turned into a piece of the editor's own document. Anything else (nothing at
// all, a picture alone, a file list) is not pasted.
namespace PastedContent {

bool usable(const QMimeData* source);
// Puts the source's content at the cursor, over its selection; false (nothing changed) when
// it holds nothing usable. Plain text takes the cursor's format, as typed text does; RTF
// without fonts of its own takes `font`.
bool insert(QTextCursor& cursor, const QMimeData* source, const QFont& font);

} // namespace PastedContent
