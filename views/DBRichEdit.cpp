#include "DBRichEdit.h"

#include "DataSource.h"
#include "Field.h"
#include "Guard.h"
#include "RecordSet.h"
#include "RtfCodec.h"
#include "WindowFont.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextDocument>

DBRichEdit::DBRichEdit(QWidget* parent) : QTextEdit(parent)
{
    setTabChangesFocus(true);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setAcceptRichText(true);
    setReadOnly(true);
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
            m_source->applyText(field(), Rtf::write(document()));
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
    const QString text = f && f->dataSet()->isActive() ? f->asString() : QString();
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
}

void DBRichEdit::writeToField()
{
    if (!document()->isModified())
        return;
    if (Field* f = field()) {
        f->setValue(Rtf::write(document()));
        document()->setModified(false);
    }
}

bool DBRichEdit::changesText(const QKeyEvent* event)
{
    if (event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut))
        return true;
    if (event->key() == Qt::Key_Insert && event->modifiers() == Qt::ShiftModifier)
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
    if (isReadOnly() && changesText(event)) {
        // A read-only editor would swallow the key: enter edit state, then act on it.
        if (!beginEdit()) {
            event->accept();
            return;
        }
    }
    QTextEdit::keyPressEvent(event);
}

void DBRichEdit::insertFromMimeData(const QMimeData* source)
{
    if (isReadOnly() && !beginEdit())
        return;
    QTextEdit::insertFromMimeData(source);
}

void DBRichEdit::focusOutEvent(QFocusEvent* event)
{
    QTextEdit::focusOutEvent(event);
    guarded([this] { writeToField(); }, this);
}
