#pragma once

#include "Dialogs.h"

#include <QList>

// Stands in for the user at the program's message boxes: keeps each box shown and answers
// it with the button `answer` (the first, OK, unless a test says otherwise).
class BoxRecorder {
protected:
    void recordBoxes()
    {
        boxes.clear();
        Dialogs::setResponder([this](const Dialogs::Box& b) {
            boxes << b;
            return answer;
        });
    }
    static void stopRecordingBoxes() { Dialogs::setResponder(nullptr); }

    QList<Dialogs::Box> boxes;
    int answer = 0;
};
