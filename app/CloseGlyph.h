#pragma once

#include <QPixmap>

// The close button's picture, 26 x 26: a red tile with soft corners bearing a white power
// symbol. Drawn on magenta, which is then taken as the transparent colour.
QPixmap closeGlyph();
