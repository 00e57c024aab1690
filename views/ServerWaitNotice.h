#pragma once

#include <QLabel>

// While a step waits for a database server that is slow to answer, the window says so at its
// top and the pointer shows it is busy. The user's input is held meanwhile and taken when the
// step is over, so nothing typed is lost.
class ServerWaitNotice : public QLabel {
    Q_OBJECT
public:
    explicit ServerWaitNotice(QWidget* window);
    ~ServerWaitNotice() override;

    void setWaiting(bool waiting, const QString& location);

private:
    void place();
    bool m_busyPointer = false;
};
