#pragma once

#include <QColor>
#include <QList>
#include <optional>

class QObject;
class QWidget;

// The colours the program gives, with each skin, to what the skin does not paint.
struct ColourScheme {
    QColor windowBrush;     // the window's own background brush
    QColor boxColour;       // the description editors, the skin chooser and the search box
    QColor gridAlternate;   // ColorAlternative of the grids
};

// The scheme for the skin chooser's item `index`: 0 "Deri Kaplama", 1 "Mavi Plastik",
// 2 "Ahşap". No scheme for any other index (no item chosen).
std::optional<ColourScheme> schemeFor(int index);

// Gives each box the scheme's box colour as its background (palette Base; combo boxes, which
// draw a non-editable box with the button colour, get Button as well), and sets each grid's
// ColorAlternative property. Null entries are skipped. The window brush is the caller's to paint.
void applyScheme(const ColourScheme& scheme, const QList<QWidget*>& boxes, const QList<QObject*>& grids);
