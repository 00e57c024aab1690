#include "GridEditing.h"

#include "Connection.h"
#include "DataSource.h"
#include "Field.h"
#include "GridCellEditor.h"
#include "Guard.h"
#include "RecordSet.h"
#include "TSrDBGrid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

namespace {

// Drops the one mouse press on its way to a widget that it gave the focus to, when the grid
// refused to let the focus go. Only that press: one that never comes is not waited for.
class RefusedPress : public QObject {
public:
    explicit RefusedPress(QWidget* target) : QObject(target)
    {
        target->installEventFilter(this);
        QTimer::singleShot(0, this, [this] { deleteLater(); });
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
            return false;
        deleteLater();
        return true;
    }
};

}   // namespace

bool GridEditing::commitEditor()
{
    return guarded([this] { m_editor->commit(); }, m_grid);
}

void GridEditing::startEditing(const QString* typed)
{
    const QModelIndex current = m_grid->currentIndex();
    RecordSet* rs = m_grid->recordSet();
    DataSource* source = m_grid->dataSource();
    const int column = current.isValid() ? current.column() : 0;
    const Field* field = m_grid->fieldOfColumn(column);
    if (!rs || !rs->isActive() || !field || field->isReadOnly())
        return;
    bool editing = false;
    // Typing first puts the record set into edit state; a record set that cannot change
    // takes no typing at all.
    if (!guarded([&] { editing = source->edit(); }, m_grid) || !editing)
        return;
    if (!m_grid->currentIndex().isValid())
        m_grid->followRecordSet();
    m_grid->layOutNow();
    m_grid->scrollTo(m_grid->currentIndex());   // a cell only partly in view is edited whole
    m_editor->open(column, typed);
}

bool GridEditing::handleEditingKey(QKeyEvent* event)
{
    RecordSet* rs = m_grid->recordSet();
    if (!rs || !rs->isActive())
        return false;
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const QString text = event->text();
    const bool printable = !text.isEmpty() && text.at(0).isPrint() && !(mods & (Qt::ControlModifier | Qt::AltModifier));
    if (printable) {
        if (m_editor->isOpen())
            QApplication::sendEvent(m_editor, event);
        else
            startEditing(&text);
        return true;
    }
    switch (event->key()) {
    case Qt::Key_F2:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (mods == Qt::NoModifier) {
            startEditing(nullptr);
            return true;
        }
        return false;
    case Qt::Key_Insert:
        if (mods == Qt::NoModifier) {
            guarded(
                [rs] {
                    if (rs->canModify())
                        rs->insert();
                    else
                        rs->connection()->noticeReadOnly();
                },
                m_grid);
            return true;
        }
        return false;
    case Qt::Key_Escape:
        // The row's changes are dropped; typing in a closed cell is already gone.
        guarded([rs] { rs->cancel(); }, m_grid);
        return true;
    case Qt::Key_Down:
        if (mods == Qt::NoModifier && rs->currentIndex() == rs->rowCount() - 1) {
            // Past the last row a new one begins, unless that row is a new, untouched one.
            if (rs->canModify() && !(rs->state() == RecordSet::State::Insert && !rs->isModified()))
                guarded([rs] { rs->append(); }, m_grid);
            return true;
        }
        return false;
    default: return false;
    }
}

void GridEditing::editorKey(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        // First the typing in the cell goes; a cell without typing drops the row's changes.
        if (m_editor->isModified()) {
            m_editor->revert();
            m_editor->close();
        } else {
            m_editor->close();
            if (RecordSet* rs = m_grid->recordSet())
                guarded([rs] { rs->cancel(); }, m_grid);
        }
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (commitEditor())
            m_editor->close();
        return;
    default:
        // Keys that leave the cell: its text is stored first; refused text keeps the cell.
        if (!commitEditor())
            return;
        m_editor->close();
        m_grid->keyPressEvent(event);
        return;
    }
}

void GridEditing::focusLeft(Qt::FocusReason reason)
{
    QWidget* now = QApplication::focusWidget();
    if (now == m_grid || now == m_editor)
        return;
    // Focus in another window (a message box, another program) comes back here when that
    // window closes: the grid was not left. Storing the cell again would show its refusal
    // a second time, from inside the box that shows it.
    if (!now || now->window() != m_grid->window())
        return;
    // Leaving the grid: typed text is stored, and a new row nobody touched is dropped.
    if (m_editor->isOpen()) {
        if (!commitEditor()) {
            // Refused: the cell keeps the focus and its text, and the click that took the
            // focus away presses nothing (a button it went down on would stay down, its
            // release taken by the box).
            if (reason == Qt::MouseFocusReason)
                new RefusedPress(now);
            m_editor->setFocus();
            return;
        }
        m_editor->close();
    }
    RecordSet* rs = m_grid->recordSet();
    if (rs && rs->state() == RecordSet::State::Insert && !rs->isModified())
        guarded([rs] { rs->cancel(); }, m_grid);
}

// Before the record set ends an edit (a post, a move, a re-read), text typed into the open
// cell reaches its field; a refusal stops the edit from ending.
void GridEditing::writePendingText()
{
    if (m_editor->isOpen() && m_editor->isModified() && m_editor->field()) {
        m_grid->dataSource()->applyText(m_editor->field(), m_editor->text());
        m_editor->setModified(false);
    }
}
