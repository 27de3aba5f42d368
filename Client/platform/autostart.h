#pragma once

#include <QString>

namespace platform {

// The desktop's auto-start entry of the program: $XDG_CONFIG_HOME/autostart/<name>.desktop.
QString autostartEntryPath(const QString &name);
bool writeAutostartEntry(const QString &name, const QString &title, const QString &programPath);
bool removeAutostartEntry(const QString &name);
bool hasAutostartEntry(const QString &name);

} // namespace platform
