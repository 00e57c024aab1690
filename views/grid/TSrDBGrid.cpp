#include "TSrDBGrid.h"

#include "DataSetModel.h"
#include "DataSource.h"
#include "Dialogs.h"
#include "Field.h"
#include "FocusFrame.h"
#include "GridCellEditor.h"
#include "GridEditing.h"
#include "GridMetrics.h"
#include "GridTitleRow.h"
#include "Guard.h"
#include "RecordSet.h"
#include "RowsScrollBar.h"
#include "TColor.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>

namespace {

constexpr int wheelNotch = 120;

// What a cell shows of its text in the font it was last fitted in: the whole text, or, when
// that is wider than the cell, its start and an ellipsis. A value cut without a sign would read
// as another one (a right-aligned number cut at its left shows other digits). The second
// painting of a cell fits it again only when its font changed.
struct FittedText {
    bool done = false;
    QFont font;
    QString shown;
    int width = -1;   // of `shown`; measured only where the placing needs it
};

void fitText(const QFontMetrics& fm, const QString& text, Qt::Alignment alignment, int cellWidth, FittedText* fitted)
{
    const bool leftAligned = !(alignment & (Qt::AlignRight | Qt::AlignHCenter));
    // The room up to the edge where the text would start to be cut.
    const int room = alignment & Qt::AlignRight ? cellWidth - textRight
                     : leftAligned              ? cellWidth - textLeft
                                                : cellWidth;
    fitted->shown = text;
    fitted->width = -1;
    // Left-aligned text short enough in any of its letters needs no measuring.
    if (leftAligned && qint64(text.size()) * fm.maxWidth() <= room)
        return;
    fitted->width = fm.horizontalAdvance(text);
    if (fitted->width > room) {
        fitted->shown = fm.elidedText(text, Qt::ElideRight, cellWidth - textLeft - textRight);
        fitted->width = fm.horizontalAdvance(fitted->shown);
    }
}

void drawCellText(QPainter* p, const QRect& rect, const QString& text, Qt::Alignment alignment,
                  const TSrDBGrid::CellCanvas& canvas, FittedText* fitted)
{
    p->save();
    p->setClipRect(rect);
    p->fillRect(rect, canvas.background);
    p->setFont(canvas.font);
    p->setPen(canvas.text);
    const QFontMetrics fm(canvas.font, p->device());
    if (!fitted->done || fitted->font != canvas.font) {
        fitted->done = true;
        fitted->font = canvas.font;
        fitText(fm, text, alignment, rect.width(), fitted);
    }
    int x = rect.left() + textLeft;
    if (alignment & Qt::AlignRight)
        x = rect.left() + rect.width() - textRight - fitted->width;
    else if (alignment & Qt::AlignHCenter)
        x = rect.left() + (rect.width() - fitted->width) / 2;
    p->drawText(QPoint(x, rect.top() + textTop + fm.ascent()), fitted->shown);
    p->restore();
}

}   // namespace

// Paints each data cell through the grid, which owns the colours.
class GridCellDelegate : public QStyledItemDelegate {
public:
    explicit GridCellDelegate(TSrDBGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        m_grid->paintCell(painter, option.rect, index.row(), index.column());
    }

private:
    TSrDBGrid* m_grid;
};

TSrDBGrid::TSrDBGrid(QWidget* parent)
    : QTableView(parent), m_model(new DataSetModel(this)), m_color(tcolor(16244694)),
      m_fixedColor(palette().color(QPalette::Button)), m_colorAlternative(tcolor(16378595)),
      m_colorSelect(tcolor(16777215)), m_colorSelectText(tcolor(255)), m_editor(new GridCellEditor(this)),
      m_editing(std::make_unique<GridEditing>(this, m_editor))
{
    setHorizontalHeader(new GridTitleRow(this));
    setModel(m_model);
    setItemDelegate(new GridCellDelegate(this));
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setEditTriggers(NoEditTriggers);
    setTabKeyNavigation(true);
    setHorizontalScrollMode(ScrollPerItem);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    // The list always shows where in its record set it stands.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    QPalette p = palette();
    p.setColor(QPalette::Base, m_color);
    setPalette(p);
    applyRowHeight();

    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, &TSrDBGrid::keepPlace);
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        followRecordSet();
        // New rows are laid out before the window repaints, not on the view's own zero
        // timer, which comes after that repaint: they then paint once, in the same round as
        // everything else the re-read changed. Posted events are served before the
        // window's repaint request, which waits at low priority.
        if (!m_layoutPosted) {
            m_layoutPosted = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_layoutPosted = false;
                    if (!isVisible())
                        return;   // a hidden list lays out when shown, as Qt does
                    // The row headers catch up first: asking their length lays them out, which
                    // tells the view its row count changed and would post its layout once more.
                    verticalHeader()->length();
                    horizontalHeader()->length();
                    executeDelayedItemsLayout();
                },
                Qt::QueuedConnection);
        }
    });
    setVerticalScrollBar(new RowsScrollBar(Qt::Vertical));
    // The wheel over the scroll bar moves the record set as over the rows (and the bar
    // must not scroll the rows by itself).
    verticalScrollBar()->installEventFilter(this);
}

bool TSrDBGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Wheel && watched == verticalScrollBar()) {
        // Consumed here either way; an ignored event still goes on to the grid's parent.
        wheelEvent(static_cast<QWheelEvent*>(event));
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

TSrDBGrid::~TSrDBGrid() = default;

void TSrDBGrid::setDataSource(DataSource* source)
{
    if (DataSource* old = m_model->dataSource())
        disconnect(old, nullptr, this, nullptr);
    m_model->setDataSource(source);
    if (source) {
        connect(source, &DataSource::currentMoved, this, &TSrDBGrid::followRecordSet);
        connect(source, &DataSource::stateChanged, this, [this] {
            const RecordSet* rs = recordSet();
            if (!rs || !rs->isEditing())
                m_editor->close();
            viewport()->update();
        });
        connect(source, &DataSource::updateData, this, [this] { m_editing->writePendingText(); });
    }
    applyColumnWidths();
    followRecordSet();
}

void TSrDBGrid::setRowSelect(bool wholeRow)
{
    setSelectionBehavior(wholeRow ? SelectRows : SelectItems);
    followRecordSet();
}

void TSrDBGrid::setEditable(bool editable)
{
    m_editable = editable;
    if (!editable)
        m_editor->close();
}

Field* TSrDBGrid::fieldOfColumn(int column) const
{
    return m_model->fieldAt(column);
}

DataSource* TSrDBGrid::dataSource() const
{
    return m_model->dataSource();
}

RecordSet* TSrDBGrid::recordSet() const
{
    return m_model->recordSet();
}

void TSrDBGrid::setColumns(const QVector<Column>& columns)
{
    m_columns = columns;
    QStringList names, titles;
    for (const Column& c : columns) {
        names << c.fieldName;
        titles << c.title;
    }
    m_model->setColumns(names, titles);
    applyColumnWidths();
}

// A column of default width fits its field's display width in digits of the cell font
// (10 for whole numbers, the declared size for text), or its title if that is wider.
void TSrDBGrid::applyColumnWidths()
{
    for (int i = 0; i < m_columns.size(); ++i) {
        int width = m_columns[i].width;
        if (width == DefaultWidth) {
            const Field* f = m_model->fieldAt(i);
            const int displayWidth = !f || f->isInteger() ? 10 : (f->size() > 0 ? f->size() : 10);
            const QFontMetrics cell(font());
            const QFontMetrics title(horizontalHeader()->font());
            width = qMax(displayWidth * cell.horizontalAdvance(QLatin1Char('0')) + 4,
                         title.horizontalAdvance(m_columns[i].title) + 4);
        }
        setColumnWidth(i, width + gridLine);
    }
}

void TSrDBGrid::setTitlesVisible(bool visible)
{
    // A hidden title row also means no divider to drag: the columns keep their widths.
    // A title row the grid has not placed yet would size itself to its measured hint first.
    if (visible && !horizontalHeader()->testAttribute(Qt::WA_Resized))
        layOut();
    horizontalHeader()->setVisible(visible);
}

void TSrDBGrid::setGridColor(QColor& member, const QColor& color)
{
    if (member == color)
        return;
    member = color;
    horizontalHeader()->viewport()->update();
    viewport()->update();
}

void TSrDBGrid::setColor(const QColor& color)
{
    if (m_color == color)
        return;
    m_color = color;
    QPalette p = palette();
    p.setColor(QPalette::Base, color);   // the area below the last row
    setPalette(p);
    viewport()->update();
}

void TSrDBGrid::setFixedColor(const QColor& color)
{
    setGridColor(m_fixedColor, color);
}
void TSrDBGrid::setColorAlternative(const QColor& color)
{
    setGridColor(m_colorAlternative, color);
}
void TSrDBGrid::setColorSelect(const QColor& color)
{
    setGridColor(m_colorSelect, color);
}
void TSrDBGrid::setColorSelectText(const QColor& color)
{
    setGridColor(m_colorSelectText, color);
}

void TSrDBGrid::setCellFont(const QFont& font)
{
    setFont(font);
    applyRowHeight();
    applyColumnWidths();
}

void TSrDBGrid::setTitleFont(const QFont& font)
{
    horizontalHeader()->setFont(font);
    applyColumnWidths();
    updateGeometries();
}

void TSrDBGrid::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        applyRowHeight();
}

void TSrDBGrid::applyRowHeight()
{
    verticalHeader()->setDefaultSectionSize(QFontMetrics(font()).height() + 3 + gridLine);
}

Qt::Alignment TSrDBGrid::alignmentOf(int column) const
{
    const Qt::Alignment own = m_columns.value(column).alignment & Qt::AlignHorizontal_Mask;
    return own ? own : m_model->defaultAlignment(column);
}

// The base look, the draw handler, then the grid's colours and the final paint, in that order;
// the base look is painted only where the final one lets it show.
// An open record set without rows still shows one empty row, drawn (and reported to the
// draw handler) like any other.
void TSrDBGrid::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    const RecordSet* rs = recordSet();
    if (!rs || !rs->isActive() || m_model->rowCount() > 0)
        return;
    QPainter painter(viewport());
    const int height = verticalHeader()->defaultSectionSize() - gridLine;
    for (int column = 0; column < m_model->columnCount(); ++column) {
        const QRect rect(columnViewportPosition(column), 0, columnWidth(column) - gridLine, height);
        paintCell(&painter, rect, 0, column);
    }
}

void TSrDBGrid::paintCell(QPainter* painter, const QRect& rect, int row, int column) const
{
    const QModelIndex current = currentIndex();
    const bool selected = current.isValid() && current.row() == row
                          && (selectionBehavior() == SelectRows || current.column() == column);
    int state = selected ? Selected : 0;
    if (selected && current.column() == column && hasFocus())
        state |= Focused;

    const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
    CellCanvas canvas{m_color, palette().color(group, QPalette::Text), font()};
    if (selected && hasFocus()) {
        canvas.background = palette().color(group, QPalette::Highlight);
        canvas.text = palette().color(group, QPalette::HighlightedText);
    }
    const QString text = m_model->displayText(row, column);
    const Qt::Alignment alignment = alignmentOf(column);
    FittedText fitted;
    const CellCanvas base = canvas;

    if (m_onDrawColumnCell) {
        try {
            m_onDrawColumnCell(const_cast<TSrDBGrid*>(this), rect, column, m_columns.value(column), state, canvas);
        } catch (...) {
            reportLater(std::current_exception());
        }
    }

    const RecordSet* rs = recordSet();
    const int recNo = rs ? rs->recNoAt(row) : -1;
    if (recNo % 2 == 0)
        canvas.background = m_colorAlternative;
    if (selected) {
        canvas.background = m_colorSelect;
        canvas.text = m_colorSelectText;
    }
    // The base paint shows only through a final background that lets it through: an opaque
    // one covers the whole cell, base text included, and the base is not drawn at all.
    if (!canvas.background.isValid() || canvas.background.alpha() < 255)
        drawCellText(painter, rect, text, alignment, base, &fitted);
    drawCellText(painter, rect, text, alignment, canvas, &fitted);
}

// A box cannot open inside a paint event; the failure is shown once painting is over.
void TSrDBGrid::reportLater(std::exception_ptr error) const
{
    if (m_errorPending)
        return;
    m_errorPending = true;
    auto* self = const_cast<TSrDBGrid*>(this);
    QTimer::singleShot(0, self, [self, error] {
        guarded([&] { std::rethrow_exception(error); }, self);
        self->m_errorPending = false;
    });
}

void TSrDBGrid::followRecordSet()
{
    const QScopedValueRollback<bool> following(m_following, true);
    const RecordSet* rs = recordSet();
    const int row = rs && rs->isActive() ? rs->currentIndex() : -1;
    // A hidden list keeps its place in step with the record set, as the user will find it,
    // and takes up its current row and selection once, when it is shown.
    const bool shown = isVisible();
    m_followPending = !shown;
    if (row < 0 || row >= m_model->rowCount() || m_model->columnCount() == 0) {
        m_followedRow = -1;
        m_placeTop = m_placeCurrent = -1;
        if (shown) {
            selectionModel()->clear();
            viewport()->update();
        }
        return;
    }
    m_followedRow = row;
    const QModelIndex index = m_model->index(row, std::clamp(m_column, 0, m_model->columnCount() - 1));
    if (shown) {
        QItemSelectionModel::SelectionFlags command = QItemSelectionModel::ClearAndSelect;
        if (selectionBehavior() == SelectRows)
            command |= QItemSelectionModel::Rows;
        // The view repaints the rows whose selection changed and what scrolling brings in; no
        // other row's look depends on the current row.
        selectionModel()->setCurrentIndex(index, command);
        selectionModel()->select(index, command);
    }
    layOutNow();
    restorePlace(row);
    scrollTo(index);
}

// Rows replaced (read again, posted, changed by another program) leave the list where the
// user had it: the current row as many rows below the top as before, or, while it was out of
// view, the same top row.
void TSrDBGrid::keepPlace()
{
    // A list without rows has no place to keep, laid out or not.
    if (m_model->rowCount() == 0) {
        m_placeTop = m_placeCurrent = -1;
        return;
    }
    layOutNow();
    m_placeTop = rowAt(0);
    const int current = m_followPending ? m_followedRow : currentIndex().isValid() ? currentIndex().row() : -1;
    const int bottom = rowAt(viewport()->height() - 1);
    const bool inView = m_placeTop >= 0 && current >= m_placeTop && (bottom < 0 || current <= bottom);
    m_placeCurrent = inView ? current - m_placeTop : -1;
}

void TSrDBGrid::restorePlace(int row)
{
    if (m_placeTop < 0)
        return;
    const int top = std::min(m_placeCurrent >= 0 ? std::max(row - m_placeCurrent, 0) : m_placeTop,
                             m_model->rowCount() - 1);
    m_placeTop = m_placeCurrent = -1;
    const int across = horizontalScrollBar()->value();
    scrollTo(m_model->index(top, 0), PositionAtTop);
    horizontalScrollBar()->setValue(across);
}

void TSrDBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (current.isValid())
        m_column = current.column();
    if (m_following || !current.isValid())
        return;
    RecordSet* rs = recordSet();
    if (!rs || !rs->isActive())
        return;
    int target = current.row();
    if (m_editor->isOpen() && (current.row() != rs->currentIndex() || current.column() != m_editor->column())) {
        if (!m_editing->commitEditor()) {
            // Refused: the editor's cell stays current with the text, to be mended or undone.
            m_column = m_editor->column();
            followRecordSet();
            m_editor->setFocus();
            return;
        }
        m_editor->close();
    }
    if (target != rs->currentIndex())
        guarded([&] { rs->moveToRow(target); }, this);
    if (rs->currentIndex() != target || currentIndex().row() != target)   // refused: back to the record set's row
        followRecordSet();
    else
        viewport()->update();
}

// The selection is always the record set's current row (or cell); only followRecordSet() sets it.
QItemSelectionModel::SelectionFlags TSrDBGrid::selectionCommand(const QModelIndex&, const QEvent*) const
{
    return QItemSelectionModel::NoUpdate;
}

void TSrDBGrid::stepColumn(bool forward)
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return;
    int row = current.row();
    int column = current.column() + (forward ? 1 : -1);
    if (column >= m_model->columnCount()) {
        if (row + 1 >= m_model->rowCount()) {
            appendFromLastCell();
            return;
        }
        ++row;
        column = 0;
    } else if (column < 0) {
        if (row == 0)
            return;
        --row;
        column = m_model->columnCount() - 1;
    }
    setCurrentIndex(m_model->index(row, column));
}

// Tab past the last cell of the last row stores the row and goes on to a new one at the
// first column, as it goes on to the next row elsewhere; a new row nobody touched is not
// followed by another. A refused row stays current in its cell, its refusal shown once.
void TSrDBGrid::appendFromLastCell()
{
    RecordSet* rs = recordSet();
    if (!m_editable || !rs || !rs->isActive() || !rs->canModify()
        || (rs->state() == RecordSet::State::Insert && !rs->isModified()))
        return;
    const int column = m_column;
    m_column = 0;   // the new row is followed at the first column
    if (!guarded([rs] { rs->append(); }, this)) {
        m_column = column;
        followRecordSet();
    }
}

void TSrDBGrid::deleteCurrentRow()
{
    RecordSet* rs = recordSet();
    if (!rs || !rs->isActive() || rs->isEmpty() || !rs->canModify())
        return;
    guarded(
        [this, rs] {
            if (Dialogs::confirmDelete(*rs, this))
                rs->remove();
        },
        this);
}

void TSrDBGrid::keyPressEvent(QKeyEvent* event)
{
    if (m_editable && m_editing->handleEditingKey(event))
        return;
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool plain = !(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (plain && (event->key() == Qt::Key_Backtab || (event->key() == Qt::Key_Tab && (mods & Qt::ShiftModifier)))) {
        stepColumn(false);
        event->accept();
    } else if (plain && event->key() == Qt::Key_Tab) {
        stepColumn(true);
        event->accept();
    } else if (event->key() == Qt::Key_Delete && (mods & Qt::ControlModifier)) {
        deleteCurrentRow();
        event->accept();
    } else if (moveToEnd(event)) {
        event->accept();
    } else {
        QTableView::keyPressEvent(event);
    }
}

// The keys that go to an end, or try to go past one, move the record set itself, so its end
// flags (and the navigation actions that follow them) come out as its own first, last, prior
// and next leave them: the grid alone would just stay on the row, or stop on the end row as
// if a whole page had been moved.
bool TSrDBGrid::moveToEnd(QKeyEvent* event)
{
    RecordSet* rs = recordSet();
    if (!rs || !rs->isActive() || rs->isEmpty())
        return false;
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const int last = rs->rowCount() - 1;
    std::function<void()> move;
    if (mods == Qt::ControlModifier && event->key() == Qt::Key_Home)
        move = [rs] { rs->first(); };
    else if (mods == Qt::ControlModifier && event->key() == Qt::Key_End)
        move = [rs] { rs->last(); };
    else if (mods == Qt::NoModifier && event->key() == Qt::Key_Up && rs->currentIndex() == 0)
        move = [rs] { rs->prior(); };
    else if (mods == Qt::NoModifier && event->key() == Qt::Key_Down && rs->currentIndex() == last)
        move = [rs] { rs->next(); };
    else if (mods == Qt::NoModifier && (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown)
             && pageRunsIntoEnd(event->key() == Qt::Key_PageDown)) {
        // Asked for more rows than there are before that end, the record set stops there and
        // says it ran into it.
        const int beyond = event->key() == Qt::Key_PageDown ? last - rs->currentIndex() + 1 : -(rs->currentIndex() + 1);
        move = [rs, beyond] { rs->moveBy(beyond); };
    }
    if (!move)
        return false;
    guarded(move, this);
    return true;
}

// A page is the list's height, from the current row's top (up) or bottom (down), as the table
// view itself pages; it runs into an end when no row stands where it would stop.
bool TSrDBGrid::pageRunsIntoEnd(bool down) const
{
    const QRect row = visualRect(m_model->index(recordSet()->currentIndex(), 0));
    if (!row.isValid())
        return false;
    const int height = viewport()->height();
    return rowAt(down ? row.bottom() + height : row.top() - height) < 0;
}

void TSrDBGrid::mouseReleaseEvent(QMouseEvent* event)
{
    QTableView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid())
        emit cellClick(index.column());
}

void TSrDBGrid::wheelEvent(QWheelEvent* event)
{
    // Only whole notches count; the rest waits for the next turn of the wheel.
    m_wheelAccumulator += event->angleDelta().y();
    bool handled = false;
    while (std::abs(m_wheelAccumulator) >= wheelNotch) {
        const bool down = m_wheelAccumulator < 0;   // turned toward the user
        m_wheelAccumulator += down ? wheelNotch : -wheelNotch;
        bool failed = false;
        handled = wheelStep(down, event->modifiers(), event->globalPosition().toPoint(), &failed);
        if (failed) {
            // The error box has been shown; the rest of this turn is dropped, not passed on.
            m_wheelAccumulator = 0;
            handled = true;
            break;
        }
    }
    // Not handled: the parent gets the wheel; the grid never scrolls itself.
    event->setAccepted(handled);
}

bool TSrDBGrid::wheelStep(bool down, Qt::KeyboardModifiers shift, const QPoint& mousePos, bool* failed)
{
    bool handled = false;
    const WheelHandler& handler = down ? m_onMouseWheelDown : m_onMouseWheelUp;
    const bool ok = guarded(
        [&] {
            if (handler)
                handler(this, shift, mousePos, handled);
            if (handled)
                return;
            RecordSet* rs = recordSet();
            if (!rs || !rs->isActive())
                return;
            const int rows = down ? m_moveByRows : (m_moveByRows == INT_MIN ? INT_MAX : -m_moveByRows);
            handled = rs->moveBy(rows) != 0;
        },
        this);
    *failed = !ok;
    return handled;
}

// For the cell editor, whose keys and focus the in-place editing decides on.
void TSrDBGrid::editorKey(QKeyEvent* event)
{
    m_editing->editorKey(event);
}

void TSrDBGrid::focusLeft(Qt::FocusReason reason)
{
    update();   // the focus frame
    m_editing->focusLeft(reason);
}

bool TSrDBGrid::holdsFocus() const
{
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == this || isAncestorOf(focus));
}

void TSrDBGrid::focusInEvent(QFocusEvent* event)
{
    QTableView::focusInEvent(event);
    update();   // the focus frame
}

// While the grid holds the focus its frame is drawn in the focus colour over the frame's own
// lines, never inside the cells: the grid keeps its geometry and its cells their colours.
// The colour is the window text's, dark on every skin's panels and against the light rows.
bool TSrDBGrid::event(QEvent* event)
{
    const bool handled = QTableView::event(event);
    if (event->type() == QEvent::Paint && frameWidth() > 0 && holdsFocus())
        drawFocusFrame(this, palette().color(QPalette::Active, QPalette::WindowText));
    return handled;
}

void TSrDBGrid::focusOutEvent(QFocusEvent* event)
{
    QTableView::focusOutEvent(event);
    update();   // the focus frame
    if (m_editable)
        focusLeft(event->reason());
}

void TSrDBGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    if (m_editable && event->button() == Qt::LeftButton && indexAt(event->position().toPoint()).isValid())
        m_editing->startEditing(nullptr);
}

void TSrDBGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // Columns scroll whole. At the end of the bar Qt lines the last column up with the right
    // edge instead, cutting the first column shown by a few pixels.
    QHeaderView* titles = horizontalHeader();
    const int whole = titles->sectionPosition(titles->logicalIndex(horizontalScrollBar()->value()));
    if (whole >= 0 && titles->offset() != whole) {
        titles->setOffset(whole);
        viewport()->update();
    }
    if (m_editor->isOpen())
        m_editor->reposition();
}

void TSrDBGrid::showEvent(QShowEvent* event)
{
    layOutNow();
    QTableView::showEvent(event);
    if (m_followPending)
        followRecordSet();
}

void TSrDBGrid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    // A grid made shorter or narrower still shows its current cell.
    if (currentIndex().isValid()) {
        layOutNow();
        scrollTo(currentIndex());
    }
}

// A hidden grid lays out its parts once it is shown, or when its place in the rows is worked
// out before that: building and filling a list changes its columns, fonts and rows many
// times, each of which would lay it out again.
void TSrDBGrid::updateGeometries()
{
    if (!isVisible()) {
        m_layoutPending = true;
        return;
    }
    layOut();
}

void TSrDBGrid::layOutNow()
{
    if (m_layoutPending)
        layOut();
}

void TSrDBGrid::layOut()
{
    m_layoutPending = false;
    {
        std::optional<QScopedValueRollback<bool>> layingOut;
        if (auto* titles = dynamic_cast<GridTitleRow*>(horizontalHeader()))
            layingOut.emplace(titles->m_layingOut, true);
        QTableView::updateGeometries();
    }
    if (m_editor && m_editor->isOpen())
        m_editor->reposition();
}
