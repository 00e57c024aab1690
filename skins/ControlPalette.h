#pragma once

#include <QPalette>

struct ColourScheme;
struct Skin;

// The colours of every control the skins do not colour themselves: text, boxes, buttons,
// selections, tooltips and greyed text, in the light tones the skins are drawn against. They
// are the program's own, not the desktop's, so a dark desktop theme leaves the window as it is.
QPalette controlPalette();

// Gives the application (every window of the program, its message boxes, pop-ups and the
// preview among them) and its tooltips the control palette. Qt drops the desktop's palettes
// for single kinds of control when the application's palette is set.
void useControlPalette();

// The palette of the program's own windows beside the main one (its message boxes, the
// preview, the print, margins and colour dialogs) under `skin` with its colour scheme: the
// scheme's window colour behind them, the skin's button face on their buttons and the scheme's
// box colour in their boxes, each with the skin's text colour where that reads on it (4.5:1),
// black or white where it does not.
QPalette dialogPalette(const Skin& skin, const ColourScheme& scheme);
