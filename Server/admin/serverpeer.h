#pragma once

#include <QString>

// The server that runs on a folder, found through the lock file it holds there.
namespace serverpeer {

// The lock file a running server holds in its folder; it names the server's process.
QString lockPath(const QString &folder);

// Asks the server running on this folder to reload its organisation (SIGHUP). False when
// no server runs there.
bool requestReload(const QString &folder);

} // namespace serverpeer
