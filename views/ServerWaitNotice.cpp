#include "ServerWaitNotice.h"

#include <QApplication>

ServerWaitNotice::ServerWaitNotice(QWidget* window) : QLabel(window)
{
    setObjectName(QStringLiteral("serverWaitNotice"));
    // Its own colours: dark text on a pale ground reads the same over every skin.
    setStyleSheet(QStringLiteral("QLabel#serverWaitNotice { color: #000000; background: #FFF8D0; "
                                 "border: 1px solid #7A6A20; padding: 6px 12px; }"));
    setAlignment(Qt::AlignCenter);
    hide();
}

ServerWaitNotice::~ServerWaitNotice()
{
    if (m_busyPointer)
        QApplication::restoreOverrideCursor();
}

void ServerWaitNotice::setWaiting(bool waiting, const QString& location)
{
    if (waiting) {
        setText(tr("Waiting for the database server %1 to answer…").arg(location));
        place();
        raise();
        show();
        if (!m_busyPointer)
            QApplication::setOverrideCursor(Qt::BusyCursor);
        m_busyPointer = true;
        return;
    }
    hide();
    if (m_busyPointer)
        QApplication::restoreOverrideCursor();
    m_busyPointer = false;
}

// Centred near the window's top, over whatever view is showing.
void ServerWaitNotice::place()
{
    adjustSize();
    const QWidget* window = parentWidget();
    const int width = qMin(sizeHint().width(), window->width() - 16);
    setGeometry((window->width() - width) / 2, window->height() / 8, width, sizeHint().height());
}
