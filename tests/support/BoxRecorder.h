#pragma once

#include "Dialogs.h"

#include <QApplication>
#include <QList>
#include <QPushButton>
#include <QtTest>

#include <functional>

// For a test that only looks at the boxes: `watch` sees each one, and the box is answered with
// its first button (OK). nullptr gives the boxes back to the user.
inline void watchBoxes(std::function<void(const Dialogs::Box&)> watch)
{
    if (!watch) {
        Dialogs::setResponder(nullptr);
        return;
    }
    Dialogs::setResponder([watch = std::move(watch)](const Dialogs::Box& box) {
        watch(box);
        return 0;
    });
}

// Stands in for the user at the program's message boxes: keeps each box shown and answers
// it with the button `answer` (the first, OK, unless a test says otherwise), or, while there
// are some, with the next of `answers`.
// With `boxesTakeFocus`, each box also does to the focus what a real one does: while it is
// open it is the active window with the focus on its button, and closing it gives both back.
class BoxRecorder {
protected:
    void recordBoxes()
    {
        boxes.clear();
        Dialogs::setResponder([this](const Dialogs::Box& b) {
            boxes << b;
            if (boxesTakeFocus)
                holdFocusWhileOpen();
            return boxes.size() <= answers.size() ? answers[boxes.size() - 1] : answer;
        });
    }
    static void stopRecordingBoxes() { Dialogs::setResponder(nullptr); }

    QList<Dialogs::Box> boxes;
    int answer = 0;
    QList<int> answers;
    bool boxesTakeFocus = false;

private:
    static void holdFocusWhileOpen()
    {
        QWidget* previous = QApplication::activeWindow();
        QWidget box;
        auto* ok = new QPushButton(QStringLiteral("OK"), &box);
        box.show();
        box.activateWindow();
        ok->setFocus();
        if (!QTest::qWaitForWindowActive(&box))
            qWarning("the stand-in box did not become active");
        box.hide();
        if (previous) {
            previous->activateWindow();
            if (!QTest::qWaitForWindowActive(previous))
                qWarning("the window behind the box did not become active again");
        }
    }
};
