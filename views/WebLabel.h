#pragma once

#include <QLabel>

// A web address shown as its own caption: silver, maroon while the pointer is over it,
// hand cursor; a left press opens the address with the desktop's URL opener.
class WebLabel : public QLabel {
    Q_OBJECT
public:
    explicit WebLabel(const QString& address, QWidget* parent = nullptr);

    const QString& address() const { return m_address; }
    bool isHovered() const { return m_hovered; }

signals:
    void mouseEntered();
    void mouseLeft();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void setHovered(bool hovered);

    QString m_address;
    bool m_hovered = false;
};
