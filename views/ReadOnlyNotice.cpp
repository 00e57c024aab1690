/*
 * Keeps the record set behind each watched button and, when a disabled one is pressed, has that
 * set's read-only connection give its notice.
 */
#include "ReadOnlyNotice.h"

#include "Connection.h"
#include "Guard.h"
#include "RecordSet.h"

#include <QEvent>
#include <QWidget>

void ReadOnlyNotice::watch(QWidget* button, RecordSet* recordSet)
{
    m_recordSetOf.insert(button, recordSet);
    button->installEventFilter(this);
}

bool ReadOnlyNotice::eventFilter(QObject* watched, QEvent* event)
{
    // A disabled button still passes its clicks through its event filters.
    if (event->type() == QEvent::MouseButtonPress) {
        auto* button = static_cast<QWidget*>(watched);
        RecordSet* rs = m_recordSetOf.value(watched);
        // The order matters: connection() is asked only of a record set that is present and
        // active.
        if (!button->isEnabled() && rs && rs->isActive() && rs->connection()->isReadOnly())
            guarded([rs] { rs->connection()->noticeReadOnly(); }, button->window());
    }
    // The press is not consumed here.
    return QObject::eventFilter(watched, event);
}
