#pragma once

#include <QVector>

class RecordSet;

// Walking record sets from first to last row (a report run) without telling anyone: their
// bound controls, and those of their details, are told nothing until the walk ends, and then
// once; details that are not walked themselves are read once at the end, not at every step.
class QuietWalk {
public:
    explicit QuietWalk(const QVector<RecordSet*>& walked);
    ~QuietWalk();    // ends the walk if finish() was not called, errors dropped
    void finish();   // ends the walk; throws AppError (a deferred read failing)

    QuietWalk(const QuietWalk&) = delete;
    QuietWalk& operator=(const QuietWalk&) = delete;

private:
    QVector<RecordSet*> m_quiet;      // masters before their details
    QVector<RecordSet*> m_deferred;   // details read once at the end
    bool m_finished = false;
};
