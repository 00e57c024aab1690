#pragma once

#include <QObject>
#include <functional>

class ActionList;
class DataSetAction;
class QWidget;

// One idle pass each time the event loop is about to wait for input: first the window's
// idle handler, then the record actions' update; never re-entered. Every rule writes only
// what differs, so a pass that changes nothing posts no event and the idle program sleeps.
class IdlePass : public QObject {
    Q_OBJECT
public:
    IdlePass(QWidget* mainWindow, std::function<void()> appIdle, ActionList* actions, QObject* parent);

    void start();     // from now on a pass runs whenever the event loop is about to block
    void run();       // one pass
    int passes() const { return m_passes; }

    // An action is kept current only while a control carrying it is visible.
    static bool carriedByVisibleControl(const DataSetAction* action);

private:
    void updateActions();

    QWidget* m_mainWindow;
    std::function<void()> m_appIdle;
    ActionList* m_actions;
    bool m_running = false;
    int m_passes = 0;
};
