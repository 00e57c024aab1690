#pragma once

#include <QFrame>
#include <QPoint>
#include <functional>

class QEventLoop;

// The window's own title bar. A press of any mouse button on its free surface (not on one
// of its child controls) reports sPanel1MouseDown; moveWindow() then follows the pointer
// until the button is released.
class TitleBar : public QFrame {
    Q_OBJECT
public:
    explicit TitleBar(QWidget* parent = nullptr);

    using PressHandler = std::function<void(Qt::MouseButton, Qt::KeyboardModifiers, const QPoint&)>;
    void setOnMouseDown(PressHandler handler) { m_onMouseDown = std::move(handler); }

    // Moves the window with the pointer and returns once the button is released: the window
    // manager's move for the left button where it offers one, our own pointer-following
    // otherwise.
    void moveWindow(Qt::MouseButton button);
    bool isMoving() const { return m_loop != nullptr; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void followPointer(QMouseEvent* event);   // moves the window as far as the pointer went since the press

    PressHandler m_onMouseDown;
    QEventLoop* m_loop = nullptr;
    QPoint m_pressGlobal;
    QPoint m_windowStart;
};
