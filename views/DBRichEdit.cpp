#include "DBRichEdit.h"

#include "DataSource.h"
#include "Field.h"
#include "Guard.h"
#include "ListMarkers.h"
#include "PastedContent.h"
#include "RecordSet.h"
#include "RtfCodec.h"
#include "WindowFont.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <memory>

DBRichEdit::DBRichEdit(QWidget* parent) : QTextEdit(parent)
{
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

void DBRichEdit::setDataField(DataSource* source, const QString& fieldName)
{
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    m_fieldName = fieldName;
    connect(source, &DataSource::currentMoved, this, &DBRichEdit::load);
    connect(source, &DataSource::rowsReplaced, this, &DBRichEdit::load);
    connect(source, &DataSource::stateChanged, this, &DBRichEdit::followState);
    connect(source, &DataSource::updateData, this, [this] {
        if (document()->isModified() && field()) {
            m_shownText = Rtf::write(document());
            m_source->applyText(field(), m_shownText);
            document()->setModified(false);
        }
    });
    load();
}

Field* DBRichEdit::field() const
{
    return m_source ? m_source->dataSet()->findField(m_fieldName) : nullptr;
}

void DBRichEdit::load()
{
    const Field* f = field();
    const bool active = f && f->dataSet()->isActive();
    const QString text = active ? f->asString() : QString();
    const int row = active ? f->dataSet()->currentIndex() : -1;
    if (!document()->isModified() && row == m_shownRow && text == m_shownText) {
        followState();
        return;
    }
    m_shownRow = row;
    m_shownText = text;
    const QFont font = windowFont(11);
    // Built apart from the editor and then put in: a document being laid out as it grows
    // would cost a layout pass per paragraph read.
    auto* fresh = new QTextDocument(this);
    fresh->setDefaultFont(font);
    if (!text.isEmpty() && !Rtf::read(text, fresh, font)) {
        // Not RTF: the text as it stands, in the editor's own font.
        fresh->setDefaultFont(font);
        fresh->setPlainText(text);
    }
    // The editor's first document belongs to the editor itself and goes with the swap;
    // the ones made here are deleted by us.
    QTextDocument* old = document();
    const bool ours = old->parent() == this;
    setDocument(fresh);
    if (ours)
        delete old;
    QTextCharFormat plain;
    plain.setFont(font);
    plain.setForeground(palette().color(QPalette::Text));
    if (document()->isEmpty())
        setCurrentCharFormat(plain);
    document()->setModified(false);
    followState();
}

void DBRichEdit::followState()
{
    const RecordSet* rs = m_source ? m_source->dataSet() : nullptr;
    const bool writable = rs && rs->isEditing() && rs->canModify();
    if (isReadOnly() == writable)
        setReadOnly(!writable);
    // Read-only keeps the caret and keyboard selection (QTextEdit would allow the mouse only).
    const Qt::TextInteractionFlags browsing = Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard;
    if (!writable && textInteractionFlags() != browsing)
        setTextInteractionFlags(browsing);
}

void DBRichEdit::writeToField()
{
    if (!document()->isModified())
        return;
    if (Field* f = field()) {
        const QString rtf = Rtf::write(document());
        f->setValue(rtf);
        m_shownText = rtf;
        document()->setModified(false);
    }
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
    case Qt::Key_Delete:
        return true;
    default:
        break;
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
    QTextEdit::keyPressEvent(event);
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
    QTextDocument piece;
    piece.setDefaultFont(document()->defaultFont());
    QTextCursor(&piece).insertFragment(textCursor().selection());
    data->setData(QStringLiteral("text/rtf"), Rtf::write(&piece).toLatin1());
    return data;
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
    if (isReadOnly() && !beginEdit())
        return;
    QTextCursor cursor = textCursor();
    if (PastedContent::insert(cursor, source, windowFont(11))) {
        setTextCursor(cursor);
        ensureCursorVisible();
    }
}

void DBRichEdit::focusOutEvent(QFocusEvent* event)
{
    QTextEdit::focusOutEvent(event);
    // Only leaving for another control of the window ends the typing: a menu, a dialog or
    // another window takes the focus for a while and gives it back, and Esc must still drop
    // what was typed. A post or move writes the text in any case.
    switch (event->reason()) {
    case Qt::PopupFocusReason:
    case Qt::ActiveWindowFocusReason:
    case Qt::MenuBarFocusReason:
        return;
    default:
        guarded([this] { writeToField(); }, this);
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
