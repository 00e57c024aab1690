/*
 * Builds the labels, value boxes and description frame of a details view at fixed pixel positions,
 * with each widget owned by the parent passed in. Captions and count labels widen when their text
 * needs more room than the design gives, captions once when made and counts at each change of
 * text. A caption has to exist before its value box, which becomes its buddy and takes its name.
 */
#include "DetailsLayout.h"

#include "DBControls.h"
#include "EffectLabel.h"
#include "WindowFont.h"

#include <QFrame>

namespace DetailsLayout {

EffectLabel* captionLabel(QWidget* parent, const char* name, const QString& caption, int left, int top, int width,
                          Qt::Alignment alignment)
{
    auto* label = new EffectLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(windowFont(11));
    // A caption beside a value box ends at the layout's right edge, 1 px before the box,
    // whatever the font's width: a text wider than the layout grows to the left there.
    const bool right = alignment & Qt::AlignRight;
    // Measured after the font is set, since the hint depends on it. With left 58, width 51 and a
    // hint of 60, a right-aligned label starts at 49 and still ends at 109.
    const int needed = qMax(width, label->sizeHint().width());
    label->setGeometry(right ? left + width - needed : left, top, needed, 21);
    label->setAlignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return label;
}

EffectLabel* countLabel(QWidget* parent, const char* name, const QString& text, int left, int top, int designWidth)
{
    auto* label = new EffectLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(windowFont(13, true));
    label->setGeometry(left, top, designWidth, 24);
    return label;
}

void setCountText(QLabel* label, const QString& text, int designWidth)
{
    if (label->text() == text)
        return;
    // The text goes in before the hint is read. A shorter text lets the label shrink again, but
    // not below designWidth.
    label->setText(text);
    const int width = qMax(designWidth, label->sizeHint().width());
    if (label->width() != width)
        label->resize(width, label->height());
}

DBEdit* valueBox(QWidget* parent, const char* name, DataSource* source, const QString& field, int left, int top,
                 int width, bool bold, EffectLabel* caption)
{
    auto* box = new DBEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setFont(windowFont(11, bold));
    box->setGeometry(left, top, width, 21);
    box->setDataField(source, field);
    caption->setBuddy(box);
    // text() returns a copy, so the caption on screen keeps its colon; "Genel Nüfusu :" gives the
    // name "Genel Nüfusu".
    box->setAccessibleName(caption->text().remove(QLatin1Char(':')).trimmed());
    return box;
}

QFrame* descriptionPanel(QWidget* parent, const char* name)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setGeometry(335, 1, 339, 382);
    panel->setFrameShape(QFrame::StyledPanel);
    return panel;
}

}   // namespace DetailsLayout
