#pragma once

#include <QString>
#include <QUrl>

namespace util {

// Plays a sound file without waiting for it; a missing file, an unreadable format or a
// machine without sound output is ignored. Needs a running application object.
void PlayEventSound(const QString &fileName);
// The address of a sound file for the player: built-in sounds (":/...") are resources.
QUrl soundUrl(const QString &fileName);

} // namespace util
