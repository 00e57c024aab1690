/*
 * Loads the sound module on the first play and drives its player by method name, so nothing here
 * depends on the player's class.
 */
#include "Sound.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

Sound::Sound(const QUrl& source, QObject* parent) : QObject(parent), m_source(source) {}

QString Sound::moduleFile()
{
    return QDir(QCoreApplication::applicationDirPath())
        .absoluteFilePath(QStringLiteral(VELORA_MODULE_DIR "/libvelora_sound.so"));
}

void Sound::play()
{
    if (!m_tried) {
        // Set before loading, so a failed load is not tried again on later plays.
        m_tried = true;
        using Create = QObject* (*)(const QUrl&, QObject*);
        // Destroying a QLibrary does not unload the module, so the player's code stays mapped.
        QLibrary module(moduleFile());
        if (auto create = reinterpret_cast<Create>(module.resolve("veloraCreateSound")))
            m_player = create(m_source, this);
    }
    if (!m_player)
        return;
    QMetaObject::invokeMethod(m_player, "stop");
    QMetaObject::invokeMethod(m_player, "play");
}
