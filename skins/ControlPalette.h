#pragma once

#include <QPalette>

// The colours of every control the skins do not colour themselves: text, boxes, buttons,
// selections, tooltips and greyed text, in the light tones the skins are drawn against. They
// are the program's own, not the desktop's, so a dark desktop theme leaves the window as it is.
QPalette controlPalette();

// Gives the application (every window of the program, its message boxes, pop-ups and the
// preview among them) and its tooltips the control palette. Qt drops the desktop's palettes
// for single kinds of control when the application's palette is set.
void useControlPalette();
