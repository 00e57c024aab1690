#pragma once

#include <QGraphicsEffect>
#include <QLabel>

// A soft black shadow, offset 1 px down and right with a blur of 4, kept at full strength:
// the blurred edge would otherwise fade to almost nothing, and pale text needs the dark halo
// to stand on a light panel.
class SoftShadow : public QGraphicsEffect {
    Q_OBJECT
public:
    explicit SoftShadow(QObject* parent = nullptr);
    QRectF boundingRectFor(const QRectF& rect) const override;

    static constexpr int offset = 1;
    static constexpr int blur = 4;

protected:
    void draw(QPainter* painter) override;

private:
    static QImage shadowOf(const QByteArray& cover, int width, int height);
    QByteArray m_cover;   // the text's cover the shadow was made for
    QImage m_shadow;
};

// Text with the soft shadow, as the title and captions show it. Its text colour is the skin's.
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
