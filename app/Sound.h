#pragma once

#include <QObject>
#include <QUrl>

// A short sound, played through the sound module, which is loaded when the sound is first
// played. Starting it again cuts off the one still playing. Without the module or a sound
// device nothing plays and nothing is reported.
class Sound : public QObject {
    Q_OBJECT
public:
    Sound(const QUrl& source, QObject* parent);

    const QUrl& source() const { return m_source; }
    void play();
    // The player made on the first play; null before it, or when the module cannot be loaded.
    QObject* player() const { return m_player; }

    // The module's file, beside the programs as installed and in the build.
    static QString moduleFile();

private:
    QUrl m_source;
    QObject* m_player = nullptr;
    bool m_tried = false;
};
