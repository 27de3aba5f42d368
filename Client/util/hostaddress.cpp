/*
 * Finds this machine's adapter text and resolves host names to IPv4 addresses using Qt's network
 * classes. GetNetBIOSAddress scans the adapters, reads each hardware address into bytes with
 * hardwareBytes and formats the chosen one with adapterText. GetHostIP and HostToIP both take the
 * first IPv4 entry that firstIPv4 gets from a blocking QHostInfo lookup.
 */
#include "hostaddress.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>

#include <cstdint>

namespace util {

namespace {

constexpr qsizetype hardwareAddressSize = 6;

QByteArray hardwareBytes(const QNetworkInterface &adapter)
{
    QString hex = adapter.hardwareAddress();
    hex.remove(u':');
    // "00:0C:29:AB:CD:EF" becomes six bytes; an empty or odd-sized address gives some other size,
    // which the caller skips.
    return QByteArray::fromHex(hex.toLatin1());
}

QString firstIPv4(const QString &hostName)
{
    // QHostInfo::fromName blocks until the lookup has finished.
    const QHostInfo info = QHostInfo::fromName(hostName);
    for (const QHostAddress &address : info.addresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol)
            return address.toString();
    }
    return {};
}

} // namespace

QString adapterText(QByteArrayView hardwareAddress)
{
    if (hardwareAddress.size() != hardwareAddressSize)
        return {};
    const auto byte = [&](int i) { return static_cast<std::uint32_t>(static_cast<std::uint8_t>(hardwareAddress[i])); };
    // Bytes 00 0C 29 AB give low = 0xab290c00. The numbers are not zero-padded, so a high part of
    // 0x00ef is written as "ef".
    const std::uint32_t low = byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
    const std::uint32_t high = byte(4) | byte(5) << 8;
    return QString::number(low, 16) + QString::number(high, 16);
}

QString GetNetBIOSAddress()
{
    // Adapters that are up come first, so that a dormant virtual device is not preferred.
    QByteArray firstDown;
    for (const QNetworkInterface &adapter : QNetworkInterface::allInterfaces()) {
        if (adapter.flags().testFlag(QNetworkInterface::IsLoopBack))
            continue;
        const QByteArray bytes = hardwareBytes(adapter);
        // Skips adapters without a 6-byte address and those whose address is all zeros.
        if (bytes.size() != hardwareAddressSize || bytes.count('\0') == hardwareAddressSize)
            continue;
        if (adapter.flags().testFlag(QNetworkInterface::IsUp))
            return adapterText(bytes);
        if (firstDown.isEmpty())
            firstDown = bytes;
    }
    // With no usable adapter firstDown is empty, and adapterText then returns an empty text.
    return adapterText(firstDown);
}

QString GetHostIP(const QString &hostName)
{
    const QString name = hostName.trimmed();
    return firstIPv4(name.isEmpty() ? QHostInfo::localHostName() : name);
}

bool HostToIP(const QString &hostName, QString &address)
{
    const QString found = firstIPv4(hostName);
    if (found.isEmpty())
        return false;
    address = found;
    return true;
}

} // namespace util
