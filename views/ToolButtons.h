#pragma once

class DataSetAction;
class QToolButton;
class QWidget;

// A flat 29 x 22 tool button carrying a record action: the action's picture, its hint as
// tooltip and accessible name, its enabled state; a click triggers it.
QToolButton* actionButton(QWidget* bar, const char* name, DataSetAction* action, int left, int top = 1);
