#pragma once

#include <QByteArray>
#include <QString>

#include <netinet/in.h>

// Blocking socket steps with a time limit each; on failure errno holds the reason
// (ETIMEDOUT when the limit passed, ECONNRESET when the peer closed early).
namespace posixsocket {

// Strict dotted IPv4 form, no name lookup.
bool parseIPv4(const QString &dotted, in_addr &address);

bool connectWithin(int fd, const sockaddr_in &peer, int timeoutMs);
bool sendAll(int fd, const QByteArray &bytes, int timeoutMs);
bool receiveExactly(int fd, char *buffer, qsizetype size, int timeoutMs);

// Closes fd when open and marks it closed.
void closeSocket(int &fd);

} // namespace posixsocket
