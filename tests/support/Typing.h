#pragma once

#include <QString>
#include <QtTest>

// Types text key by key into a widget, Turkish letters included (QTest::keyClicks takes
// only ASCII).
inline void typeText(QWidget* w, const QString& text)
{
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}
