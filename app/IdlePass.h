#pragma once

#include <QObject>
#include <functional>

class ActionList;
class DataSetAction;
class QWidget;

// One idle pass each time the event loop is about to wait for input: first the catch-up
// with other programs' changes, then the window's idle handler, then the record actions'
// update; never re-entered. Every rule writes only what differs, so a pass that changes
// nothing posts no event and the idle program sleeps.
class IdlePass : public QObject {
    Q_OBJECT
public:
    IdlePass(QWidget* mainWindow, std::function<void()> appIdle, ActionList* actions, QObject* parent);

    // What brings the record sets up to date with other programs' changes. It runs only at a
    // quiet moment: no modal box or dialog, no popup, no mouse button held.
    void setCatchUp(std::function<void()> catchUp) { m_catchUp = std::move(catchUp); }
    static bool isQuietMoment();

    void start();   // from now on a pass runs whenever the event loop is about to block
    void run();     // one pass
    int passes() const { return m_passes; }

    // An action is kept current only while a control carrying it is visible.
    static bool carriedByVisibleControl(const DataSetAction* action);

private:
    void updateActions();

    QWidget* m_mainWindow;
    std::function<void()> m_appIdle;
    std::function<void()> m_catchUp;
    ActionList* m_actions;
    bool m_running = false;
    int m_passes = 0;
};
