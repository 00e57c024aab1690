#include "GridCellEditor.h"

#include "DataSetModel.h"
#include "Field.h"
#include "TSrDBGrid.h"

#include <QKeyEvent>

GridCellEditor::GridCellEditor(TSrDBGrid* grid) : QLineEdit(grid->viewport()), m_grid(grid)
{
    setObjectName(QStringLiteral("InplaceEditor"));
    setFrame(false);
    hide();
}

Field* GridCellEditor::field() const
{
    return m_grid->fieldOfColumn(m_column);
}

void GridCellEditor::open(int column, const QString* typed)
{
    m_column = column;
    const Field* f = field();
    setMaxLength(f && f->size() > 0 ? f->size() : 32767);
    setFont(m_grid->font());
    setAlignment((f && f->isInteger() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    setText(f ? f->editText() : QString());
    setModified(false);
    reposition();
    show();
    setFocus();
    if (typed) {
        // The key replaces what the cell held, as typing over a selected cell does.
        selectAll();
        insert(*typed);
        setModified(true);
    } else {
        selectAll();
    }
}

void GridCellEditor::reposition()
{
    const QModelIndex current = m_grid->currentIndex();
    if (!current.isValid())
        return;
    setGeometry(m_grid->visualRect(current.siblingAtColumn(m_column)).adjusted(0, 0, -1, -1));
}

void GridCellEditor::commit()
{
    if (!isOpen() || !isModified())
        return;
    if (Field* f = field())
        f->setText(text());   // a refusal throws and leaves the editor as it is
    setModified(false);
}

void GridCellEditor::revert()
{
    const Field* f = field();
    setText(f ? f->editText() : QString());
    setModified(false);
}

void GridCellEditor::close()
{
    if (isHidden())
        return;
    // The grid takes the focus back before the editor hides: a focused widget that hides
    // passes the focus along the tab chain, and the grid answers that with a Tab of its own.
    if (m_grid->window()->focusWidget() == this)
        m_grid->setFocus();
    hide();
}

bool GridCellEditor::event(QEvent* event)
{
    // Tab and Shift+Tab are cell keys, not focus moves (QWidget would send them along the
    // focus chain, where the grid takes them without the editor storing its text first).
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            keyPressEvent(key);
            return true;
        }
    }
    return QLineEdit::event(event);
}

void GridCellEditor::keyPressEvent(QKeyEvent* event)
{
    // The grid decides on keys that end or leave the cell.
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: m_grid->editorKey(event); return;
    case Qt::Key_Delete:
        if (event->modifiers() & Qt::ControlModifier) {
            m_grid->editorKey(event);
            return;
        }
        break;
    default: break;
    }
    QLineEdit::keyPressEvent(event);
    // A key the line does not use stops here: passed on to the grid it would act on the
    // cell behind the editor (F2 reopening it over the typing, Insert beginning a row).
    event->accept();
}

void GridCellEditor::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    m_grid->focusLeft(event->reason());
}
