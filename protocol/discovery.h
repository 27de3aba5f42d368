#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The server search over UDP, on the same port number as the server's TCP port.
namespace discovery {

inline constexpr int kMaxDatagram = 2048;
inline constexpr int kRefusalSize = 749;

// A client's probe and the server's answer: the single byte skServer.
QByteArray probe();
QByteArray answer();

// Byte skLoginResult and a refused TCBLoginResult carrying text.
QByteArray refusal(const QString &text);

// What the server sends back for a datagram; empty: no answer.
QByteArray reply(QByteArrayView datagram, const QString &refusalText);

} // namespace discovery
