#include "WebLabel.h"

#include "EffectLabel.h"
#include "TColor.h"
#include "WindowFont.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

namespace {
const quint32 silver = 0xC0C0C0;
const quint32 maroon = 0x000080;
}   // namespace

WebLabel::WebLabel(const QString& address, QWidget* parent) : QLabel(address, parent), m_address(address)
{
    setFont(windowFont(11));
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(address);
    setAccessibleDescription(tr("Web adresi"));
    // Its own colours keep; the effect labels' halo makes them readable on any skin.
    setGraphicsEffect(new SoftShadow(this));
    EffectLabel::hintFully(this);
    // Thin strokes at 11 px: without smoothing every pixel of a letter has the link's own colour,
    // which the halo then stands out against (smoothed edges blend into the halo).
    QFont crisp = font();
    crisp.setStyleStrategy(QFont::NoAntialias);
    setFont(crisp);
    setHovered(false);
}

void WebLabel::setHovered(bool hovered)
{
    m_hovered = hovered;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, tcolor(hovered ? maroon : silver));
    setPalette(p);
}

void WebLabel::enterEvent(QEnterEvent* event)
{
    QLabel::enterEvent(event);
    setHovered(true);
    emit mouseEntered();
}

void WebLabel::leaveEvent(QEvent* event)
{
    QLabel::leaveEvent(event);
    setHovered(false);
    emit mouseLeft();
}

void WebLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        QDesktopServices::openUrl(QUrl::fromUserInput(m_address));
    // Presses of the other buttons are accepted too, so none travels on to the parent widget.
    event->accept();
}
