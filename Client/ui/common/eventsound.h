#pragma once

#include <QString>

namespace util {

// Plays a sound file without waiting for it; a missing file, an unreadable format or a
// machine without sound output is ignored. Needs a running application object.
void PlayEventSound(const QString &fileName);

} // namespace util
