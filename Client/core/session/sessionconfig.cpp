/*
 * HostIP is used only when it parses as IPv4; otherwise HostName is used.
 */
#include "sessionconfig.h"

#include <QHostAddress>

QString SessionConfig::connectHost() const
{
    QHostAddress address;
    if (address.setAddress(HostIP) && address.protocol() == QAbstractSocket::IPv4Protocol)
        return HostIP;
    return HostName;
}
