#include "eventsound.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QSoundEffect>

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
    effect->setSource(soundUrl(fileName));
    effect->play();
}

QUrl soundUrl(const QString &fileName)
{
    if (fileName.startsWith(u':'))
        return QUrl(QStringLiteral("qrc") + fileName);
    return QUrl::fromLocalFile(fileName);
}

} // namespace util
