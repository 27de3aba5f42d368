#pragma once

#include <QByteArrayView>
#include <QString>

// The adapter text sent at login and host-name resolution.
namespace util {

// Hardware address of the first non-loopback adapter in the adapter-text form, or empty.
QString GetNetBIOSAddress();

// The first four bytes of a 6-byte hardware address as one little-endian number, then the
// last two likewise, both "%x": 00-0C-29-AB-CD-EF gives "ab290c00efcd".
QString adapterText(QByteArrayView hardwareAddress);

// First IPv4 address of the host (empty or blank name: this machine) dotted, or empty.
QString GetHostIP(const QString &hostName);

// On success writes the first IPv4 address dotted and returns true; else leaves it alone.
bool HostToIP(const QString &hostName, QString &address);

} // namespace util
