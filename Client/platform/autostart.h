#pragma once

#include <QString>

namespace platform {

// The desktop's auto-start entry of the program: $XDG_CONFIG_HOME/autostart/<name>.desktop.
QString autostartEntryPath(const QString &name);
bool writeAutostartEntry(const QString &name, const QString &title, const QString &programPath);
bool removeAutostartEntry(const QString &name);
// True only for an entry that starts this program (its Exec names programPath, or a command on
// PATH that is programPath): an entry of the same
// name left by a copy elsewhere is not ours.
bool hasAutostartEntry(const QString &name, const QString &programPath);

} // namespace platform
