/*
 * Silences the given record sets and all their details for the length of a walk. The constructor
 * gathers them, disables their controls and defers the rereads of those not walked themselves;
 * finish() undoes both. The deferred reads run while the controls are still silent, so the
 * notifications sent afterwards describe the final rows.
 */
#include "QuietWalk.h"

#include "RecordSet.h"

#include <exception>

QuietWalk::QuietWalk(const QVector<RecordSet*>& walked)
{
    QVector<RecordSet*> pending = walked;
    while (!pending.isEmpty()) {
        RecordSet* rs = pending.takeFirst();
        // A detail reached twice is taken once, which keeps disable and enable calls paired.
        if (m_quiet.contains(rs))
            continue;
        m_quiet << rs;
        for (RecordSet* detail : rs->details())
            pending << detail;
    }
    for (RecordSet* rs : m_quiet) {
        rs->disableControls();
        if (!walked.contains(rs)) {
            rs->setRereadsDeferred(true);
            m_deferred << rs;
        }
    }
}

void QuietWalk::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    // Controls are told last, once, whatever the reads do.
    struct Enable {
        const QVector<RecordSet*>& sets;
        ~Enable()
        {
            for (auto it = sets.crbegin(); it != sets.crend(); ++it)
                (*it)->enableControls();
        }
    } enable{m_quiet};
    // The first failure is kept, and the remaining deferred reads still run.
    std::exception_ptr failure;
    for (RecordSet* rs : m_deferred) {
        try {
            rs->setRereadsDeferred(false);
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

QuietWalk::~QuietWalk()
{
    try {
        finish();
    } catch (...) {
        // Only reached when the walk itself failed; that failure is the one reported.
    }
}
