/*
 * Keeps edit boxes and labels filled with the display text of one field of a data source's current
 * row. A FieldLink listens to the source's signals, looks its field up by name and hands the text
 * to a callback, through which DBEdit and DBText each show it in their own way. Nothing here
 * writes back to the record set. The edit boxes share one style object, which stores painted
 * frames and copies them while size, state, colours and background stay the same.
 */
#include "DBControls.h"

#include "DataSource.h"
#include "Field.h"
#include "KeptLooks.h"
#include "RecordSet.h"

#include <QApplication>
#include <QPaintEngine>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

namespace {

// The value boxes' frame and background as the window's style draws them over what lies
// beneath, drawn once for each size, state, colours and background and then copied: a move
// rewrites many boxes, and the style's rounded frame costs more than the text in it. The
// background is read from the window's picture, which the box's parent painted just before.
class KeptFrameStyle : public QProxyStyle {
public:
    // A proxy style takes ownership of its base, so it gets a fresh instance made from the
    // application style's name, not the application's own style object.
    KeptFrameStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        QImage beneath;
        if (element == PE_PanelLineEdit)
            beneath = background(option->rect, painter);
        // A null picture means the background could not be read, or the element is not an edit
        // box's frame; both are drawn directly and never kept.
        if (beneath.isNull()) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        // Taken before anything is drawn into beneath, because the key hashes the bare background;
        // after the painting below it would never match a later lookup.
        const QByteArray key = keyOf(option, beneath);
        QImage kept = m_kept.find(key);
        if (kept.isNull()) {
            QPainter p(&beneath);
            // The picture starts at 0,0 while the option's rect may not: a rect at 2,3 is shifted
            // by -2,-3 to fill the picture exactly.
            p.translate(-option->rect.topLeft());
            QProxyStyle::drawPrimitive(element, option, &p, widget);
            p.end();
            kept = beneath;
            m_kept.keep(key, kept);
        }
        painter->drawImage(option->rect.topLeft(), kept);
    }

private:
    // What the window's picture holds beneath `rect` of the painted widget, when the whole of
    // it is being painted now (and so holds what the parent painted), at the picture's scale 1.
    static QImage background(const QRect& rect, QPainter* painter)
    {
        QPaintEngine* engine = painter->paintEngine();
        if (!engine || engine->type() != QPaintEngine::Raster || !engine->paintDevice()
            || engine->paintDevice()->devType() != QInternal::Image)
            return {};
        const auto* picture = static_cast<const QImage*>(engine->paintDevice());
        const QTransform& t = painter->deviceTransform();
        // A scaled or rotated painter would not map the rect one to one onto the picture's pixels,
        // so it gets no copy.
        if (t.type() > QTransform::TxTranslate || picture->devicePixelRatio() != 1
            || (picture->format() != QImage::Format_ARGB32_Premultiplied && picture->format() != QImage::Format_RGB32))
            return {};
        const QRect at = t.mapRect(rect);
        if (!picture->rect().contains(at) || !engine->systemClip().contains(at)
            || (painter->hasClipping() && !painter->clipRegion().contains(rect)))
            return {};
        return picture->copy(at).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }

    static QByteArray keyOf(const QStyleOption* option, const QImage& beneath)
    {
        QList<qint64> parts{option->rect.width(), option->rect.height(), qint64(option->state), qint64(option->direction),
                            qint64(qHashBits(beneath.constBits(), size_t(beneath.sizeInBytes())))};
        if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option))
            parts << frame->lineWidth << frame->midLineWidth << qint64(frame->features);
        // Each brush is read from the palette's current colour group, so enabled and disabled
        // boxes with different colours get different keys. A texture counts by its cache key.
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const QBrush& b = option->palette.brush(QPalette::ColorRole(role));
            parts << qint64(b.color().rgba64()) << qint64(b.style())
                  << (b.style() == Qt::TexturePattern ? b.texture().cacheKey() : 0);
        }
        return KeptLooks<QImage>::keyOf(parts);
    }

    mutable KeptLooks<QImage> m_kept;
};

// QWidget::setStyle takes no ownership, so the one shared style is parented to qApp. The first
// call therefore needs the application object to exist.
QStyle* keptFrameStyle()
{
    static QStyle* style = [] {
        auto* s = new KeptFrameStyle;
        s->setParent(qApp);
        return s;
    }();
    return style;
}

}   // namespace

FieldLink::FieldLink(QObject* parent, std::function<void(const QString&)> show)
    : QObject(parent), m_show(std::move(show))
{
}

void FieldLink::bind(DataSource* source, const QString& fieldName)
{
    // Dropping the old source's connections first lets a link be bound again without still
    // following the earlier source.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    m_fieldName = fieldName;
    connect(source, &DataSource::currentMoved, this, &FieldLink::refresh);
    connect(source, &DataSource::rowsReplaced, this, &FieldLink::refresh);
    connect(source, &DataSource::stateChanged, this, &FieldLink::refresh);
    // The signal names the field that changed; a change to another field of the row leaves this
    // text alone.
    connect(source, &DataSource::fieldChanged, this, [this](Field* changed) {
        if (changed == field())
            refresh();
    });
    refresh();
}

Field* FieldLink::field() const
{
    return m_source ? m_source->dataSet()->findField(m_fieldName) : nullptr;
}

void FieldLink::refresh()
{
    const Field* f = field();
    m_show(f && f->dataSet()->isActive() ? f->displayText() : QString());
}

DBEdit::DBEdit(QWidget* parent) : QLineEdit(parent)
{
    setStyle(keptFrameStyle());
    m_link = new FieldLink(this, [this](const QString& text) {
        if (text != this->text())
            setText(text);
        // setText leaves the cursor at the end, which would scroll a long value; position 0 keeps
        // its beginning in view.
        setCursorPosition(0);
    });
    setEnabled(false);
    // A disabled box still shows its value in the window-text colour.
    QPalette p = palette();
    p.setColor(QPalette::Disabled, QPalette::Text, p.color(QPalette::Active, QPalette::WindowText));
    setPalette(p);
}

void DBEdit::setDataField(DataSource* source, const QString& fieldName)
{
    m_link->bind(source, fieldName);
    // Alignment and length limit are set only if the field is already found at binding time. A
    // size of 0 sets no limit.
    if (const Field* f = m_link->field()) {
        setAlignment((f->isInteger() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        if (f->size() > 0)
            setMaxLength(f->size());
    }
}

DBText::DBText(QWidget* parent) : QLabel(parent)
{
    m_link = new FieldLink(this, [this](const QString& text) {
        if (text == this->text())
            return;
        // The width follows the new text while the height stays as laid out.
        setText(text);
        resize(sizeHint().width(), height());
    });
    setAttribute(Qt::WA_TranslucentBackground);
}

void DBText::setDataField(DataSource* source, const QString& fieldName)
{
    m_link->bind(source, fieldName);
}
