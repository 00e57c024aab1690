#include "DBRichEdit.h"

#include "DataSource.h"
#include "DescriptionLoader.h"
#include "Field.h"
#include "FocusFrame.h"
#include "Guard.h"
#include "HeldPictures.h"
#include "ListMarkers.h"
#include "PastedContent.h"
#include "RecordSet.h"
#include "RtfCodec.h"
#include "RtfPieces.h"
#include "WindowFont.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <cstdlib>
#include <memory>
#include <new>
#include <optional>

DBRichEdit::DBRichEdit(QWidget* parent) : QTextEdit(parent), m_loader(new DescriptionLoader(this))
{
    connect(m_loader, &DescriptionLoader::ready, this, [this] {
        showDocument(m_loader->take());
        emit loaded();
    });
    setTabChangesFocus(true);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setAcceptRichText(true);
    followState();
    document()->setDefaultFont(windowFont(11));
    // The selection shows only while the editor has the focus.
    QPalette p = palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Base));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::Text));
    setPalette(p);
}

// A read in flight ends before the editor goes: its worker uses nothing of the editor's, but
// it must not outlive the window.
DBRichEdit::~DBRichEdit()
{
    delete m_loader;
}

void DBRichEdit::setDataField(DataSource* source, const QString& fieldName)
{
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    m_fieldName = fieldName;
    connect(source, &DataSource::currentMoved, this, &DBRichEdit::load);
    connect(source, &DataSource::rowsReplaced, this, &DBRichEdit::load);
    connect(source, &DataSource::stateChanged, this, &DBRichEdit::followState);
    connect(source, &DataSource::updateData, this, &DBRichEdit::writePending);
    load();
}

Field* DBRichEdit::field() const
{
    return m_source ? m_source->dataSet()->findField(m_fieldName) : nullptr;
}

void DBRichEdit::load()
{
    read(false);
}

void DBRichEdit::read(bool evenHidden)
{
    const Field* f = field();
    const bool active = f && f->dataSet()->isActive();
    const QString text = active ? f->asString() : QString();
    const int index = active ? f->dataSet()->currentIndex() : -1;
    // A row is known by its key where it has one (rows read again may stand elsewhere now).
    const QVariant key = active ? f->dataSet()->rowKey(index) : QVariant();
    const QString row = key.isValid() ? QStringLiteral("key ") + key.toString() : QString::number(index);
    // The same text on the same row (shown, or still being read) is not read again.
    if (!document()->isModified() && row == m_shownRow && text == m_shownText && !m_loadPending) {
        followState();
        return;
    }
    // A hidden editor reads its description when it is shown: a move in one details view
    // costs nothing for the other's. Until then what it holds counts for nothing.
    if (!isVisible() && !evenHidden) {
        m_loadPending = true;
        document()->setModified(false);
        followState();
        return;
    }
    m_loadPending = false;
    m_shownRow = row;
    m_shownText = text;
    const QFont font = windowFont(11);
    m_loader->cancel();   // a read for another record no longer counts
    if (text.size() < BackgroundReadLength) {
        showDocument(DescriptionLoader::read(text, font));
        return;
    }
    // The previous record's text goes at once; this one's follows when it is read.
    showDocument(DescriptionLoader::read(QString(), font));
    m_loader->start(text, font);
    followState();
}

bool DBRichEdit::isLoading() const
{
    return m_loader->isBusy();
}

// Whatever would change the text waits for the description to be in: typing and pasting into
// an editor still being filled would be lost with the half-read document, or worse, written
// back as the description. The wait is as long as the rest of the read.
void DBRichEdit::finishLoading()
{
    if (m_loadPending)
        read(true);
    if (!m_loader->isBusy())
        return;
    showDocument(m_loader->wait());
    emit loaded();
}

void DBRichEdit::showDocument(std::unique_ptr<QTextDocument> document)
{
    const QFont font = windowFont(11);
    if (!document)
        document = DescriptionLoader::read(QString(), font);
    QTextDocument* fresh = document.release();
    fresh->setParent(this);
    // A long text surely needs the vertical scroll bar: shown from the start, it does not
    // narrow the page once the document is laid out, which would lay it out a second time
    // (a paragraph is laid out whole, so a long one costs seconds each time).
    const bool tall = fresh->characterCount() >= BackgroundReadLength;
    if (tall)
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Laid out once, at the editor's width, when the editor gives it its page size: a new
    // document would be laid out unwrapped as the editor takes it, and then again at its width
    // (an empty page size lays nothing out).
    fresh->setPageSize(QSizeF(0, 0));
    // The editor's first document belongs to the editor itself and goes with the swap;
    // the ones made here are deleted by us.
    QTextDocument* old = this->document();
    const bool ours = old->parent() == this;
    setDocument(fresh);
    if (ours)
        delete old;
    if (tall)
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // New text has the window's font and no colour of its own: it shows in the editor's text
    // colour and is stored with the default colour, so it reads the same for every user of the
    // file, whatever their desktop's colours.
    QTextCharFormat plain;
    plain.setFont(font);
    if (this->document()->isEmpty())
        setCurrentCharFormat(plain);
    this->document()->setModified(false);
    followState();
}

void DBRichEdit::followState()
{
    const RecordSet* rs = m_source ? m_source->dataSet() : nullptr;
    // Still being read: read-only whatever the state, so nothing is typed into the empty
    // stand-in that the description replaces.
    const bool writable = rs && rs->isEditing() && rs->canModify() && !isLoading();
    if (isReadOnly() == writable)
        setReadOnly(!writable);
    // Read-only keeps the caret and keyboard selection (QTextEdit would allow the mouse only).
    const Qt::TextInteractionFlags browsing = Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard;
    if (!writable && textInteractionFlags() != browsing)
        setTextInteractionFlags(browsing);
}

// Both write only a changed description, and neither while it is still being read: the
// field holds it whole, and what the editor shows meanwhile is no part of it.
std::optional<QString> DBRichEdit::changedRtf() const
{
    if (!document()->isModified() || isLoading() || m_loadPending || !field())
        return std::nullopt;
    return Rtf::write(document());
}

void DBRichEdit::markWritten(const QString& rtf)
{
    m_shownText = rtf;
    document()->setModified(false);
}

void DBRichEdit::writePending()
{
    std::optional<QString> rtf;
    try {
        rtf = changedRtf();
    } catch (const std::bad_alloc&) {
        // No RTF (memory ran out): the post stops with the error and the field keeps what it held.
        m_source->refuse(AppError(QStringLiteral("The description could not be written: there is not enough "
                                                 "memory. The stored description is kept")));
        return;
    }
    if (rtf) {
        m_source->applyText(field(), *rtf);
        markWritten(*rtf);
    }
}

void DBRichEdit::writeToField()
{
    if (const std::optional<QString> rtf = changedRtf()) {
        field()->setValue(*rtf);
        markWritten(*rtf);
    }
}

// Ctrl+Y redoes on every desktop, beside the desktop's own redo key (GNOME's key bindings, for
// one, have only Ctrl+Shift+Z).
bool DBRichEdit::isRedo(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Y && (event->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

bool DBRichEdit::isPaste(const QKeyEvent* event)
{
    return event->matches(QKeySequence::Paste)
           || (event->key() == Qt::Key_Insert && event->modifiers() == Qt::ShiftModifier);
}

bool DBRichEdit::changesText(const QKeyEvent* event)
{
    if (isPaste(event) || event->matches(QKeySequence::Cut))
        return true;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Backspace:
    case Qt::Key_Delete: return true;
    default: break;
    }
    const QString text = event->text();
    return !text.isEmpty() && text.at(0).isPrint() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

bool DBRichEdit::beginEdit()
{
    bool editing = false;
    guarded([&] { editing = m_source && m_source->edit(); }, this);
    followState();
    return editing && !isReadOnly();
}

void DBRichEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && m_source && m_source->dataSet()->isEditing()) {
        load();   // the changes not yet written go; the record stays in edit state
        event->accept();
        return;
    }
    if (changesText(event))
        finishLoading();
    if (isRedo(event)) {
        // As the text control's own redo: nothing while browsing, when the editor is read-only.
        event->accept();
        if (!isReadOnly())
            redo();
        return;
    }
    if (isPaste(event)) {
        // Pasted here, never by the text control: it fails on a clipboard without content.
        event->accept();
        insertFromMimeData(QApplication::clipboard()->mimeData());
        return;
    }
    if (isReadOnly() && changesText(event)) {
        // A read-only editor would swallow the key: enter edit state, then act on it.
        if (!beginEdit()) {
            event->accept();
            return;
        }
    }
    if (!isReadOnly() && keyAtPieceJoin(event))
        return;
    const int before = textCursor().position();
    QTextEdit::keyPressEvent(event);
    stepOverPieceJoin(event, before);
}

// A long paragraph is shown in pieces (RtfPieces.h); where two meet there is no character,
// so the keys that delete one act on the character on the other side, and a paragraph break
// typed there makes the second piece a paragraph of its own.
bool DBRichEdit::keyAtPieceJoin(QKeyEvent* event)
{
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection() || event->modifiers() & ~(Qt::KeypadModifier))
        return false;
    const QTextBlock block = cursor.block();
    const bool atStartOfPiece = cursor.atBlockStart() && Rtf::continuesParagraph(block);
    const bool atEndOfPiece = cursor.atBlockEnd() && Rtf::continuedByNext(block);
    switch (event->key()) {
    case Qt::Key_Backspace:
        if (!atStartOfPiece)
            return false;
        cursor.movePosition(QTextCursor::PreviousCharacter);
        cursor.deletePreviousChar();
        break;
    case Qt::Key_Delete:
        if (!atEndOfPiece)
            return false;
        cursor.movePosition(QTextCursor::NextCharacter);
        cursor.deleteChar();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (atStartOfPiece) {
            Rtf::startParagraph(block);
            break;
        }
        if (!Rtf::continuesParagraph(block) && !Rtf::continuedByNext(block))
            return false;
        QTextEdit::keyPressEvent(event);
        Rtf::startParagraph(textCursor().block());
        event->accept();
        return true;
    default: return false;
    }
    setTextCursor(cursor);
    event->accept();
    return true;
}

// The caret moved by one character across the join of two pieces stands where it stood, in
// the text: it goes on by one more.
void DBRichEdit::stepOverPieceJoin(const QKeyEvent* event, int before)
{
    const int key = event->key();
    if (key != Qt::Key_Left && key != Qt::Key_Right)
        return;
    QTextCursor cursor = textCursor();
    const int after = cursor.position();
    if (std::abs(after - before) != 1)
        return;
    const QTextBlock earlier = document()->findBlock(std::min(before, after));
    if (!Rtf::continuedByNext(earlier) || std::min(before, after) != earlier.position() + earlier.length() - 1)
        return;
    const QTextCursor::MoveMode mode = event->modifiers() & Qt::ShiftModifier ? QTextCursor::KeepAnchor
                                                                              : QTextCursor::MoveAnchor;
    cursor.movePosition(after > before ? QTextCursor::NextCharacter : QTextCursor::PreviousCharacter, mode);
    setTextCursor(cursor);
}

// Copies carry the description's own RTF beside Qt's HTML and text: pasted back into either
// editor they keep everything (list numbers among it), and word processors take it too.
QMimeData* DBRichEdit::createMimeDataFromSelection() const
{
    // Qt's own copy lists a fixed set of formats and would hide one added to it.
    const std::unique_ptr<QMimeData> qt(QTextEdit::createMimeDataFromSelection());
    auto* data = new QMimeData;
    for (const QString& format : qt->formats())
        data->setData(format, qt->data(format));
    HeldPictures::PieceDocument piece;
    piece.setDefaultFont(document()->defaultFont());
    QTextCursor(&piece).insertFragment(textCursor().selection());
    HeldPictures::carry(&piece, document(), &piece);   // the copy's RTF holds its pictures
    if (piece.blockCount() > 1) {
        // A long paragraph shown in pieces is copied as the one paragraph it is.
        const int blocks = piece.blockCount();
        Rtf::joinPieces(&piece);
        if (piece.blockCount() != blocks) {
            const QTextDocumentFragment joined(&piece);
            data->setHtml(joined.toHtml());
            data->setText(joined.toPlainText());
        }
    }
    try {
        data->setData(QStringLiteral("text/rtf"), Rtf::write(&piece).toLatin1());
    } catch (const std::bad_alloc&) {
        // Memory ran out: the copy goes without its RTF, in its other formats.
    }
    return data;
}

// A description shows the pictures its document holds, and nothing else: a name it does not
// hold is never looked up on the disk.
QVariant DBRichEdit::loadResource(int, const QUrl&)
{
    return HeldPictures::none();
}

bool DBRichEdit::canInsertFromMimeData(const QMimeData* source) const
{
    return PastedContent::usable(source);
}

// Every paste ends here: the keys, the context menu, the middle button and drops. Nothing
// usable on the clipboard changes nothing, not even the record set's state.
void DBRichEdit::insertFromMimeData(const QMimeData* source)
{
    if (!PastedContent::usable(source))
        return;
    finishLoading();
    if (isReadOnly() && !beginEdit())
        return;
    QTextCursor cursor = textCursor();
    if (PastedContent::insert(cursor, source, windowFont(11))) {
        setTextCursor(cursor);
        ensureCursorVisible();
    }
}

void DBRichEdit::inputMethodEvent(QInputMethodEvent* event)
{
    if (!event->commitString().isEmpty() || !event->preeditString().isEmpty())
        finishLoading();
    QTextEdit::inputMethodEvent(event);
}

void DBRichEdit::showEvent(QShowEvent* event)
{
    QTextEdit::showEvent(event);
    if (m_loadPending)
        load();
}

void DBRichEdit::focusInEvent(QFocusEvent* event)
{
    QTextEdit::focusInEvent(event);
    update();   // the focus frame
}

// While the editor has the focus its frame is drawn in the highlight colour, over the frame's
// own lines: the sign shows in browse state too, and the editor keeps its geometry.
bool DBRichEdit::event(QEvent* event)
{
    // Ctrl+Y is the editor's, not a shortcut's of the window.
    if (event->type() == QEvent::ShortcutOverride && isRedo(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    const bool handled = QTextEdit::event(event);
    if (event->type() == QEvent::Paint && hasFocus() && frameWidth() > 0)
        drawFocusFrame(this, palette().color(QPalette::Active, QPalette::Highlight));
    return handled;
}

void DBRichEdit::focusOutEvent(QFocusEvent* event)
{
    QTextEdit::focusOutEvent(event);
    update();
    // Only leaving for another control of the window ends the typing: a menu, a dialog or
    // another window takes the focus for a while and gives it back, and Esc must still drop
    // what was typed. A post or move writes the text in any case.
    switch (event->reason()) {
    case Qt::PopupFocusReason:
    case Qt::ActiveWindowFocusReason:
    case Qt::MenuBarFocusReason: return;
    default: guarded([this] { writeToField(); }, this);
    }
}

void DBRichEdit::paintEvent(QPaintEvent* event)
{
    QTextEdit::paintEvent(event);
    // The document is drawn scrolled as QTextEdit scrolls it; the markers go with it.
    const QScrollBar* h = horizontalScrollBar();
    const QPointF scroll(isRightToLeft() ? h->maximum() - h->value() : h->value(), verticalScrollBar()->value());
    QPainter painter(viewport());
    painter.translate(-scroll);
    ListMarkers::paint(painter, *document(), QRectF(event->rect()).translated(scroll), palette().color(QPalette::Text));
}
