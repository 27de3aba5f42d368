#pragma once

#include "socketaddress.h"
#include "uniquefd.h"

#include <QString>

// Non-blocking socket calls for the file store. Every wait also watches the server's stop
// descriptor, so a connection thread never outlives a stop.
namespace net {

enum class Wait { Ready, Timeout, Stopped, Failed };

Wait waitFor(int fd, short events, int stopFd, int timeoutMs);
bool sendAll(int fd, const char *data, qsizetype size, int stopFd, int timeoutMs);

// Listens on every local address (IPv6 and IPv4 where the host has both).
UniqueFd listenOnAllAddresses(quint16 port, QString *error);
UniqueFd listenOn(const SocketAddress &address, QString *error);
UniqueFd acceptOne(int listenFd);
UniqueFd connectTo(const SocketAddress &from, const SocketAddress &to, int stopFd, int timeoutMs, QString *error);

QString errorText(int error);

} // namespace net
