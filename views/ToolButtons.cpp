#include "ToolButtons.h"

#include "RecordActions.h"

#include <QToolButton>

QToolButton* actionButton(QWidget* bar, const char* name, DataSetAction* action, int left, int top)
{
    auto* button = new QToolButton(bar);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(left + 1, top, 29, 22);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setIconSize(QSize(16, 16));
    // Picture, tooltip and enabled state come from the action, which the button carries.
    button->setDefaultAction(action);
    button->setAccessibleName(action->toolTip());
    return button;
}
