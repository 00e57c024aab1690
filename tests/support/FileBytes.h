#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtTest>

// The bytes of the files the tests read and change: Access files above all.

inline QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the file's contents; fails the test when it cannot.
inline void store(const QString& path, const QByteArray& data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(data), data.size());
}

// A Jet file's bytes with the header of an Access 2007 or later (ACCDB) file: "Standard ACE DB"
// where Jet has "Standard Jet DB", and a version of 2 (Access 2007) or more.
inline QByteArray asAccdb(QByteArray jetFile, char version = 2)
{
    jetFile.replace(4, 15, "Standard ACE DB");
    jetFile[0x14] = version;
    return jetFile;
}
