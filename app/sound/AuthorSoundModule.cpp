// The module that plays the program's sounds. Qt Multimedia and the audio libraries under it
// are loaded with this module, the first time a sound is played, not at every start.
#include <QSoundEffect>
#include <QUrl>

extern "C" Q_DECL_EXPORT QObject* veloraCreateSound(const QUrl& source, QObject* parent)
{
    auto* sound = new QSoundEffect(parent);
    sound->setSource(source);
    return sound;
}
