/*
 * Applies one set of colours, fonts and row step to the grid passed in, leaving just the selected
 * text's colour to the caller.
 */
#include "GridStyle.h"

#include "TColor.h"
#include "TSrDBGrid.h"
#include "WindowFont.h"

void styleListGrid(TSrDBGrid* grid, const QColor& selectText)
{
    grid->setColor(Qt::white);
    grid->setFixedColor(tcolor(14070917));         // 0x00D6B485
    grid->setColorAlternative(tcolor(16378595));   // 0x00F9EAE3
    grid->setColorSelect(Qt::black);
    grid->setColorSelectText(selectText);
    grid->setMoveByRows(1);
    grid->setCellFont(windowFont(11));
    grid->setTitleFont(windowFont(11));
}
