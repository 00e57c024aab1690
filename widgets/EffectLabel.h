#pragma once

#include <QGraphicsEffect>
#include <QLabel>

// A soft black shadow, offset 1 px down and right with a blur of 4 (logical pixels, as many
// more device pixels as the screen's ratio gives, rounded down), kept at full strength:
// the blurred edge would otherwise fade to almost nothing. Over it a halo hugs every glyph,
// in black under pale text and in white under dark text (a link under the pointer), so the
// text stands out from whatever panel, gradient or texture lies around it.
//
// On a label (its parent) the effect keeps the label's drawing, its shadow and its halo while
// the label looks the same, so repainting the panel under a caption costs three image draws
// instead of drawing the label's text again and blurring it.
class SoftShadow : public QGraphicsEffect {
    Q_OBJECT
public:
    explicit SoftShadow(QLabel* label);
    QRectF boundingRectFor(const QRectF& rect) const override;

    static constexpr int offset = 1;
    static constexpr int blur = 4;
    // The halo: solid for this far around the text's ink, fading out over `softness` beyond,
    // in the colour that stands out most from the text.
    static constexpr int spread = 2;
    static constexpr qreal softness = 1.5;
    static QColor haloColourFor(const QColor& text);

protected:
    void draw(QPainter* painter) override;

private:
    // Everything a plain text label's drawing depends on.
    struct Look {
        QString text;
        QFont font;
        qint64 palette = 0;
        bool enabled = false;
        Qt::Alignment alignment;
        bool wordWrap = false;
        int margin = 0;
        int indent = 0;
        QMargins contents;
        Qt::TextFormat format = Qt::AutoText;
        const QStyle* style = nullptr;
        QSize area;   // of the drawing, shadow included, in logical pixels
        qreal dpr = 1;
        bool operator==(const Look& other) const;
    };
    Look lookOf(const QRect& area, qreal dpr) const;
    static QImage shadowOf(const QByteArray& cover, int width, int height, qreal dpr);
    static QImage haloOf(const QByteArray& cover, int width, int height, qreal dpr);   // black

    QLabel* m_label;
    Look m_look;          // what m_source shows; m_source is null until the first draw
    QPixmap m_source;     // the label drawn by itself, padded to the shadow's reach
    QByteArray m_cover;   // the text's cover the shadow was made for
    QImage m_shadow;
    QImage m_haloShape;
    QImage m_halo;   // the shape in m_haloColour
    QColor m_haloColour;
};

// Text with the soft shadow, as the title and captions show it. Its text colour is the skin's.
class EffectLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QColor TextColor READ textColor WRITE setTextColor)
public:
    explicit EffectLabel(const QString& text, QWidget* parent = nullptr);

    void setTextColor(const QColor& color);
    QColor textColor() const { return m_textColor; }

    // The fonts of labels with a halo are fully hinted: stems then fall on whole pixels and
    // keep the text's own colour instead of smearing half-strength over two columns of the
    // halo, as slightly hinted strokes do.
    static void hintFully(QWidget* label);

protected:
    void changeEvent(QEvent* event) override;

private:
    QColor m_textColor;
};
