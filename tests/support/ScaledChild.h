#pragma once

// The scale factor is read when a program starts: a test that measures the window at several
// pixel ratios starts itself once per ratio, offscreen, and reads what the child printed.

#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <QStringList>

// The lines this test program printed when run with `argument` at scale factor `ratio`;
// empty when it did not end well within `timeout` ms.
inline QStringList linesOfChildAt(const QString& ratio, const char* argument, int timeout = 120000)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), ratio);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(argument)});
    if (!child.waitForFinished(timeout) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return {};
    return QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'));
}
