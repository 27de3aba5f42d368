#include "eventsound.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

namespace util {

void PlayEventSound(const QString &fileName)
{
    // Without an output device an effect would wait for one forever.
    if (!QCoreApplication::instance() || fileName.isEmpty() || QMediaDevices::defaultAudioOutput().isNull())
        return;
    // The effect belongs to the application until it has played or failed.
    auto *effect = new QSoundEffect(QCoreApplication::instance());
    QObject::connect(effect, &QSoundEffect::statusChanged, effect, [effect] {
        if (effect->status() == QSoundEffect::Error)
            effect->deleteLater();
    });
    QObject::connect(effect, &QSoundEffect::playingChanged, effect, [effect] {
        if (!effect->isPlaying())
            effect->deleteLater();
    });
    effect->setSource(QUrl::fromLocalFile(fileName));
    effect->play();
}

} // namespace util
