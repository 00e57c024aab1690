#pragma once

#include <QLineEdit>

class Field;
class TSrDBGrid;

// The in-place editor of an editable grid, laid over the current cell. It offers the
// field's edit text and writes back only text the user typed: a population shown with its
// thousands separators is never refused just because the cell was opened and left.
class GridCellEditor : public QLineEdit {
    Q_OBJECT
public:
    explicit GridCellEditor(TSrDBGrid* grid);

    bool isOpen() const { return !isHidden(); }
    int column() const { return m_column; }
    Field* field() const;

    // Opens over the current cell; `typed` (when given) replaces the cell's text, as a
    // printable key pressed on a closed cell does.
    void open(int column, const QString* typed);
    // Writes typed text into the field. False when the field refuses it; the editor then
    // stays open with the text so the user can correct it. Throws AppError.
    void commit();
    void revert();   // back to the field's edit text, nothing typed
    void close();
    void reposition();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    TSrDBGrid* m_grid;
    int m_column = -1;
};
