#pragma once

// Where the grid's cells and titles place their text; shared by the grid's parts.

// Text starts this far right of a cell's left edge and this far below its top; right-aligned
// text ends this far left of the right edge.
constexpr int textLeft = 2;
constexpr int textTop = 2;
constexpr int textRight = 3;
// Qt's row and column sections include the one-pixel grid line; the given sizes do not.
constexpr int gridLine = 1;
