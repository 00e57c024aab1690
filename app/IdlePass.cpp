/*
 * Hooks into the event dispatcher so that housekeeping runs just before the thread goes to sleep.
 * The catch-up goes first, so the idle handler and the actions after it work on current data.
 */
#include "IdlePass.h"

#include "Guard.h"
#include "RecordActions.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QWidget>

IdlePass::IdlePass(QWidget* mainWindow, std::function<void()> appIdle, ActionList* actions, QObject* parent)
    : QObject(parent), m_mainWindow(mainWindow), m_appIdle(std::move(appIdle)), m_actions(actions)
{
}

void IdlePass::start()
{
    // The dispatcher is the calling thread's, so this needs the application object to exist
    // already.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this, &IdlePass::run);
}

void IdlePass::run()
{
    // A step that runs an event loop of its own makes aboutToBlock fire again inside the pass; the
    // flag drops that inner call.
    if (m_running)
        return;
    m_running = true;
    // Counted before the steps run, so passes() is already 1 during the first pass.
    ++m_passes;
    if (m_catchUp && isQuietMoment())
        guarded(m_catchUp, m_mainWindow);
    guarded(m_appIdle, m_mainWindow);
    updateActions();
    m_running = false;
}

bool IdlePass::isQuietMoment()
{
    return !QApplication::activeModalWidget() && !QApplication::activePopupWidget()
           && QApplication::mouseButtons() == Qt::NoButton;
}

bool IdlePass::carriedByVisibleControl(const DataSetAction* action)
{
    // isVisible() is false when any ancestor is hidden, so a button on a hidden panel does not
    // count.
    for (QObject* object : action->associatedObjects())
        if (auto* widget = qobject_cast<QWidget*>(object); widget && widget->isVisible())
            return true;
    return false;
}

void IdlePass::updateActions()
{
    // Not behind a modal box or dialog: Qt does not disable the window behind one.
    if (!m_mainWindow->isVisible() || !m_mainWindow->isEnabled() || QApplication::activeModalWidget())
        return;
    for (DataSetAction* action : m_actions->actions())
        if (carriedByVisibleControl(action))
            action->updateState();
}
