/*
 * Drags the window by its title bar. A press on the free surface is recorded and handed to the
 * stored handler; moveWindow() then either leaves the drag to the window manager or blocks in a
 * nested event loop, during which the move and release events reposition the window.
 */
#include "TitleBar.h"

#include <QEventLoop>
#include <QMouseEvent>
#include <QWindow>

TitleBar::TitleBar(QWidget* parent) : QFrame(parent) {}

void TitleBar::mousePressEvent(QMouseEvent* event)
{
    // Child labels pass their presses on to us; only the free surface counts.
    if (childAt(event->position().toPoint()) || m_loop) {
        event->ignore();
        return;
    }
    event->accept();
    // Stored before the handler runs, because a moveWindow() called from it measures the drag from
    // this point.
    m_pressGlobal = event->globalPosition().toPoint();
    if (m_onMouseDown)
        m_onMouseDown(event->button(), event->modifiers(), event->position().toPoint());
}

void TitleBar::moveWindow(Qt::MouseButton button)
{
    QWidget* top = window();
    if (button == Qt::LeftButton && top->windowHandle() && top->windowHandle()->startSystemMove())
        return;
    // Follow the pointer ourselves until the button comes up.
    m_windowStart = top->pos();
    QEventLoop loop;
    m_loop = &loop;
    grabMouse();
    loop.exec();
    releaseMouse();
    m_loop = nullptr;
}

void TitleBar::followPointer(QMouseEvent* event)
{
    window()->move(m_windowStart + (event->globalPosition().toPoint() - m_pressGlobal));
    event->accept();
}

void TitleBar::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_loop) {
        QFrame::mouseMoveEvent(event);
        return;
    }
    followPointer(event);
}

void TitleBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_loop) {
        QFrame::mouseReleaseEvent(event);
        return;
    }
    // With several buttons down, only the release of the last one ends the loop.
    followPointer(event);
    if (event->buttons() == Qt::NoButton)
        m_loop->quit();
}
