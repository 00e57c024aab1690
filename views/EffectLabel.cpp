#include "EffectLabel.h"

#include <QGraphicsDropShadowEffect>

EffectLabel::EffectLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setOffset(1, 1);
    shadow->setBlurRadius(4);
    shadow->setColor(Qt::black);
    setGraphicsEffect(shadow);
    setTextColor(Qt::white);
}

void EffectLabel::setTextColor(const QColor& color)
{
    if (color == m_textColor)
        return;
    m_textColor = color;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
}
