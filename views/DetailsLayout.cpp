#include "DetailsLayout.h"

#include "DBControls.h"
#include "EffectLabel.h"
#include "WindowFont.h"

EffectLabel* captionLabel(QWidget* parent, const char* name, const QString& caption, int left, int top, int width)
{
    auto* label = new EffectLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(windowFont(11));
    label->setGeometry(left, top, width, 21);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

void setCountText(QLabel* label, const QString& text, int designWidth)
{
    if (label->text() == text)
        return;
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
    box->setAccessibleName(caption->text().remove(QLatin1Char(':')).trimmed());
    return box;
}
