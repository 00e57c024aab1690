#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// The built velora-db (its path is the test's VELORA_DB definition), run as a user would.
struct Run {
    int code;
    QString out;
    QString err;
};

// `password` is the password setting for the run; a null one leaves the setting unset.
inline Run velora_db(const QStringList& args, const QString& password = QString())
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!password.isNull())
        env.insert(QStringLiteral("VELORA_DB_PASSWORD"), password);
    else
        env.remove(QStringLiteral("VELORA_DB_PASSWORD"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VELORA_DB), args);
    p.waitForFinished(120000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}
