#pragma once

#include <QColor>

class TSrDBGrid;

// The look the window's lists share: white rows, the fixed colour 14070917 for titles, the
// alternate colour 16378595, black selection with `selectText`, 11 px fonts, one row a notch.
void styleListGrid(TSrDBGrid* grid, const QColor& selectText);
