#pragma once

#include <QFont>

// The window's sans font at a pixel size (11 px is 8 pt at 96 dpi). Liberation Sans keeps
// the widths of the classic Windows sans faces, so captions fit their fixed boxes.
QFont windowFont(int pixelSize = 11, bool bold = false);
