#pragma once

#include "records.h"
#include "scriptedserver.h"

#include <QString>

// Pieces of the server's side of a login, for scripted peers.
namespace scripted {

// Reads the code byte and the login record; false when they do not come.
bool readLogin(int fd, ScriptedServer &server, TCBLogin *login = nullptr);
// An accepted login, one department and one user with that login code (id 1, seq 0).
bool acceptWithOrganisation(int fd, ScriptedServer &server, const QString &userCode);
QByteArray refusal(const QString &result);

} // namespace scripted
