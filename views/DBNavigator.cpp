/*
 * Draws a bar of record buttons and runs the matching operation on the data source's record set.
 * Glyphs are painted in code when the bar is built, with a separate picture for the disabled
 * state. One rule, enabledRule, decides both which buttons look enabled and whether a click is
 * carried out. The source's signals have the buttons re-evaluated after moves, re-reads and state
 * changes, and each click that passes the rule does so once more at its end.
 */
#include "DBNavigator.h"

#include "DataSource.h"
#include "Dialogs.h"
#include "Guard.h"
#include "RecordSet.h"

#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace {

// The bar's pictures, drawn as the classic navigator glyphs.
QIcon glyph(DBNavigator::Button which, const QColor& colour)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // The tip lies on the middle row, y = 8, and the back edge 5 pixels behind it. With tipX 5.5
    // and left true the back is at 10.5, so the triangle points left; 10.5 with false mirrors it.
    auto triangle = [&](double tipX, bool left) {
        QPainterPath t;
        const double back = left ? tipX + 5 : tipX - 5;
        t.moveTo(tipX, 8);
        t.lineTo(back, 3);
        t.lineTo(back, 13);
        t.closeSubpath();
        p.drawPath(t);
    };
    switch (which) {
    case DBNavigator::First:
        p.drawRect(QRectF(3, 3, 1.6, 10));
        triangle(5.5, true);
        break;
    case DBNavigator::Prior: triangle(5.5, true); break;
    case DBNavigator::Next: triangle(10.5, false); break;
    case DBNavigator::Last:
        triangle(10.5, false);
        p.drawRect(QRectF(11.4, 3, 1.6, 10));
        break;
    case DBNavigator::Insert:
        p.drawRect(QRectF(7, 3, 2, 10));
        p.drawRect(QRectF(3, 7, 10, 2));
        break;
    case DBNavigator::Delete: p.drawRect(QRectF(3, 7, 10, 2)); break;
    case DBNavigator::Post: {
        QPen pen(colour, 2.2);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
        break;
    }
    case DBNavigator::Cancel: {
        QPen pen(colour, 2.2);
        p.setPen(pen);
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
        break;
    }
    case DBNavigator::Refresh: {
        QPen pen(colour, 1.8);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // Qt counts angles in sixteenths of a degree, counter-clockwise from three o'clock. The
        // arc runs from 100 to 380 degrees, that is 20, leaving a gap at the upper right; the
        // arrowhead sits at the 100 degree end.
        p.drawArc(QRectF(3.5, 3.5, 9, 9), 100 * 16, 280 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawPolygon(QPolygonF({QPointF(7, 1), QPointF(10.5, 3.6), QPointF(7, 6)}));
        break;
    }
    case DBNavigator::ButtonCount: break;
    }
    // Painting has to end before the pixmap is copied into the icon and the two pictures below.
    p.end();
    QIcon icon(pixmap);
    // Disabled buttons show their glyph in grey, ringed in white so that it stands out from
    // any ground, the leather's dark grain as the pale panels.
    QPixmap grey = pixmap;
    QPainter g(&grey);
    // SourceIn keeps the glyph's alpha and replaces its colour, so the smoothed edges survive the
    // recolouring.
    g.setCompositionMode(QPainter::CompositionMode_SourceIn);
    g.fillRect(grey.rect(), DBNavigator::disabledGlyphColour());
    g.end();
    QPixmap ring = pixmap;
    QPainter r(&ring);
    r.setCompositionMode(QPainter::CompositionMode_SourceIn);
    r.fillRect(ring.rect(), Qt::white);
    r.end();
    QPixmap disabled(pixmap.size());
    disabled.fill(Qt::transparent);
    QPainter d(&disabled);
    // Nine copies shifted by -1 to 1 each way widen the white shape by one pixel on every side.
    // The grey glyph goes on last, or the white would cover it.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            d.drawPixmap(dx, dy, ring);
    d.drawPixmap(0, 0, grey);
    d.end();
    icon.addPixmap(disabled, QIcon::Disabled);
    return icon;
}

// Indexed by Button value, as is the spoken list, so both must follow the enum's order. These
// become the buttons' object names.
const char* const names[] = {"First", "Prior", "Next", "Last", "Insert", "Delete", "Post", "Cancel", "Refresh"};
// Read by screen readers; the bar shows no tooltips.
const char* const spoken[] = {"İlk", "Önceki", "Sonraki", "Son", "Ekle", "Sil", "Kaydet", "Vazgeç", "Yenile"};

}   // namespace

DBNavigator::DBNavigator(QWidget* parent) : QFrame(parent)
{
    for (int i = 0; i < ButtonCount; ++i) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(names[i]));
        // Buttons stand side by side, 20 pixels wide: index 3 starts at x = 60.
        b->setGeometry(20 * i, 0, 20, 25);
        b->setAutoRaise(true);
        // Clicking a button leaves the keyboard focus where it was.
        b->setFocusPolicy(Qt::NoFocus);
        b->setIcon(glyph(Button(i), i == Delete || i == Cancel ? QColor(160, 20, 20)
                                    : i == Post                ? QColor(20, 120, 20)
                                                               : QColor(20, 20, 20)));
        b->setAccessibleName(QString::fromUtf8(spoken[i]));
        connect(b, &QToolButton::clicked, this, [this, i] { click(Button(i)); });
        m_buttons << b;
    }
    updateButtons();
}

// A null source is accepted: the old connections go and every button becomes disabled.
void DBNavigator::setDataSource(DataSource* source)
{
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (source) {
        connect(source, &DataSource::stateChanged, this, &DBNavigator::updateButtons);
        connect(source, &DataSource::currentMoved, this, &DBNavigator::updateButtons);
        connect(source, &DataSource::rowsReplaced, this, &DBNavigator::updateButtons);
    }
    updateButtons();
}

// Without a source, or with an inactive record set, nothing is enabled. Post and Cancel also need
// an edit in progress, and Delete a row to remove.
bool DBNavigator::enabledRule(Button which) const
{
    const RecordSet* rs = m_source ? m_source->dataSet() : nullptr;
    if (!rs || !rs->isActive())
        return false;
    switch (which) {
    case First:
    // Judged by the end flags, not by the row number, so a button can stay enabled on the
    // outermost row until a move past it is tried.
    case Prior: return !rs->bof();
    case Next:
    case Last: return !rs->eof();
    case Insert:
    case Refresh: return rs->canModify();
    case Delete: return rs->canModify() && !rs->isEmpty();
    case Post:
    case Cancel: return rs->canModify() && rs->isEditing();
    case ButtonCount: break;
    }
    return false;
}

void DBNavigator::updateButtons()
{
    for (int i = 0; i < ButtonCount; ++i) {
        const bool enabled = enabledRule(Button(i));
        if (m_buttons[i]->isEnabled() != enabled)
            m_buttons[i]->setEnabled(enabled);
    }
}

void DBNavigator::click(Button which)
{
    RecordSet* rs = m_source ? m_source->dataSet() : nullptr;
    // The rule is asked again at the click, since the record set may have changed since the
    // buttons were last updated.
    if (!rs || !enabledRule(which))
        return;
    guarded(
        [&] {
            switch (which) {
            case First: rs->first(); break;
            case Prior: rs->prior(); break;
            case Next: rs->next(); break;
            case Last: rs->last(); break;
            case Insert: rs->insert(); break;
            case Delete:
                // Declining the confirmation leaves the record set untouched. The question is
                // asked inside the guarded call, like the operation itself.
                if (Dialogs::confirmDelete(*rs, window()))
                    rs->remove();
                break;
            case Post: rs->post(); break;
            case Cancel: rs->cancel(); break;
            case Refresh: rs->refresh(); break;
            case ButtonCount: break;
            }
        },
        window());
    updateButtons();   // an attempt past an end changes only the end flags
}
