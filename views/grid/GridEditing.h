#pragma once

#include <Qt>

class GridCellEditor;
class QKeyEvent;
class QString;
class TSrDBGrid;

// The in-place editing of an editable grid: the grid's keys that open a cell, insert,
// append and undo rows; the keys that end or leave the open cell; the focus leaving the
// grid; and the typed text reaching its field before the record set ends an edit.
class GridEditing {
public:
    GridEditing(TSrDBGrid* grid, GridCellEditor* editor) : m_grid(grid), m_editor(editor) {}

    // A key pressed on the grid; false when it is no editing key.
    bool handleEditingKey(QKeyEvent* event);
    void startEditing(const QString* typed);
    // Stores the open cell's typing; false (the error box shown) when the field refuses it.
    bool commitEditor();
    void writePendingText();

    // A key that ends or leaves the open cell, and the focus leaving the cell or the grid.
    void editorKey(QKeyEvent* event);
    void focusLeft(Qt::FocusReason reason);

private:
    TSrDBGrid* m_grid;
    GridCellEditor* m_editor;
};
