#pragma once

#include <QColor>
#include <QFont>
#include <QTableView>
#include <QVector>
#include <exception>
#include <functional>
#include <memory>

class DataSetModel;
class Field;
class GridCellEditor;
class GridEditing;
class DataSource;
class RecordSet;
class GridCellDelegate;

// The data grid of every list and table of the window. Rows are painted in two colours by
// the parity of their record number, the selected cells in a pair of their own whether or
// not the grid has the focus, and the mouse wheel moves the record set by MoveByRows rows.
// The grid's current row is always its record set's current row. While the grid (or its cell
// editor) has the focus, its frame shows it; the cells show no sign of it.
class TSrDBGrid : public QTableView {
    Q_OBJECT
    Q_PROPERTY(QColor ColorAlternative READ colorAlternative WRITE setColorAlternative)
    Q_PROPERTY(QColor ColorSelect READ colorSelect WRITE setColorSelect)
    Q_PROPERTY(QColor ColorSelectText READ colorSelectText WRITE setColorSelectText)
    Q_PROPERTY(int MoveByRows READ moveByRows WRITE setMoveByRows)
    Q_PROPERTY(QColor Color READ color WRITE setColor)
    Q_PROPERTY(QColor FixedColor READ fixedColor WRITE setFixedColor)
public:
    static constexpr int DefaultWidth = -1;   // wide enough for the field's display width
    struct Column {
        QString fieldName;
        QString title;
        int width = 64;                 // of the cell, without its grid line; or DefaultWidth
        Qt::Alignment alignment = {};   // {}: numbers right, text left
    };
    enum DrawStateFlag { Selected = 1, Focused = 2, Fixed = 4 };
    struct CellCanvas {   // what a draw handler may change
        QColor background;
        QColor text;
        QFont font;
    };
    using DrawColumnCellHandler = std::function<void(TSrDBGrid* sender, const QRect& rect, int dataCol,
                                                     const Column& column, int state, CellCanvas& canvas)>;
    // mousePos is in screen coordinates.
    using WheelHandler =
        std::function<void(TSrDBGrid* sender, Qt::KeyboardModifiers shift, const QPoint& mousePos, bool& handled)>;

    explicit TSrDBGrid(QWidget* parent = nullptr);
    ~TSrDBGrid() override;

    void setDataSource(DataSource* source);
    DataSource* dataSource() const;
    RecordSet* recordSet() const;

    void setColumns(const QVector<Column>& columns);
    const QVector<Column>& columns() const { return m_columns; }
    void setTitlesVisible(bool visible);
    void setRowSelect(bool wholeRow);   // the whole current row selected, or the current cell
    // In-place editing: typing into a cell edits its field (the record set enters edit
    // state first), Insert inserts, moving down from the last row appends, Esc undoes the
    // cell's typing and then the row's changes, leaving the grid drops an unchanged new row.
    void setEditable(bool editable);
    bool isEditable() const { return m_editable; }
    Field* fieldOfColumn(int column) const;
    GridCellEditor* cellEditor() const { return m_editor; }

    // For the cell editor: a key that ends or leaves the cell, and the focus leaving it.
    void editorKey(QKeyEvent* event);
    void focusLeft(Qt::FocusReason reason);

    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    QColor fixedColor() const { return m_fixedColor; }
    void setFixedColor(const QColor& color);
    QColor colorAlternative() const { return m_colorAlternative; }
    void setColorAlternative(const QColor& color);
    QColor colorSelect() const { return m_colorSelect; }
    void setColorSelect(const QColor& color);
    QColor colorSelectText() const { return m_colorSelectText; }
    void setColorSelectText(const QColor& color);
    int moveByRows() const { return m_moveByRows; }
    void setMoveByRows(int rows) { m_moveByRows = rows; }

    void setCellFont(const QFont& font);
    void setTitleFont(const QFont& font);

    void setOnDrawColumnCell(DrawColumnCellHandler handler) { m_onDrawColumnCell = std::move(handler); }
    void setOnMouseWheelDown(WheelHandler handler) { m_onMouseWheelDown = std::move(handler); }
    void setOnMouseWheelUp(WheelHandler handler) { m_onMouseWheelUp = std::move(handler); }

    void keyboardSearch(const QString&) override {}   // typing never jumps to a row

signals:
    void cellClick(int dataCol);   // left button released over a data cell, after its row became current

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;   // draws the focus frame
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class GridCellDelegate;
    friend class GridEditing;
    void paintCell(QPainter* painter, const QRect& rect, int row, int column) const;
    bool holdsFocus() const;   // the grid or its cell editor
    Qt::Alignment alignmentOf(int column) const;
    void reportLater(std::exception_ptr error) const;

    void followRecordSet();
    void keepPlace();
    void restorePlace(int row);
    void stepColumn(bool forward);
    void appendFromLastCell();
    bool moveToEnd(QKeyEvent* event);
    bool pageRunsIntoEnd(bool down) const;
    void deleteCurrentRow();
    bool wheelStep(bool down, Qt::KeyboardModifiers shift, const QPoint& mousePos, bool* failed);
    void setGridColor(QColor& member, const QColor& color);
    void layOut();
    void layOutNow();   // a layout a hidden grid put off, before its place in the rows is worked out
    void applyRowHeight();
    void applyColumnWidths();

    DataSetModel* m_model;
    QVector<Column> m_columns;
    QColor m_color;
    QColor m_fixedColor;
    QColor m_colorAlternative;
    QColor m_colorSelect;
    QColor m_colorSelectText;
    int m_moveByRows = 1;
    DrawColumnCellHandler m_onDrawColumnCell;
    WheelHandler m_onMouseWheelDown;
    WheelHandler m_onMouseWheelUp;

    bool m_editable = false;
    GridCellEditor* m_editor;
    std::unique_ptr<GridEditing> m_editing;
    int m_wheelAccumulator = 0;
    int m_column = 0;               // current column, kept across re-reads
    bool m_following = false;       // the grid is moving its current row after the record set
    bool m_followPending = false;   // hidden while its record set moved: selects when shown
    int m_followedRow = -1;         // the record set's row the grid last followed
    // The place in the list before its rows were replaced: the top row shown and, while the
    // current row was in view, how many rows below the top it stood.
    int m_placeTop = -1;
    int m_placeCurrent = -1;
    mutable bool m_errorPending = false;
    bool m_layoutPosted = false;    // a re-read's layout waits in the event queue
    bool m_layoutPending = false;   // hidden while its parts' layout changed: lays out when shown
};
