#pragma once

#include <QColor>
#include <QFrame>
#include <QPainter>

// Draws a control's focus sign over the lines of its own frame, at most two pixels deep, so
// the control keeps its geometry and nothing inside the frame changes. Called after the
// control has painted, while it has the focus.
inline void drawFocusFrame(QFrame* control, const QColor& colour)
{
    QPainter painter(control);
    painter.setPen(colour);
    painter.setBrush(Qt::NoBrush);
    for (int i = 0; i < qMin(control->frameWidth(), 2); ++i)
        painter.drawRect(control->frameRect().adjusted(i, i, -1 - i, -1 - i));
}
