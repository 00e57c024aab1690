#pragma once

#include <QLabel>

// Text with a soft black shadow (offset 1, blur 4), as the title and captions show it.
// Its text colour is the skin's.
class EffectLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QColor TextColor READ textColor WRITE setTextColor)
public:
    explicit EffectLabel(const QString& text, QWidget* parent = nullptr);

    void setTextColor(const QColor& color);
    QColor textColor() const { return m_textColor; }

private:
    QColor m_textColor;
};
