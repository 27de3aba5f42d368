/*
 * Checks how adapter hardware addresses become text, which adapter GetNetBIOSAddress draws on, and
 * how host names resolve.
 */
#include "hostaddress.h"

#include <gtest/gtest.h>

#include <QNetworkInterface>

TEST(AdapterText, LittleEndianHalvesWithoutLeadingZeros)
{
    // The first four bytes are read as a little-endian number and the last two likewise, each
    // written in hex without leading zeros. So 000c29ab becomes ab290c00 and cdef becomes efcd,
    // while 0a000000 gives a and 0100 gives 1. Fewer than six bytes give an empty string.
    EXPECT_EQ(util::adapterText(QByteArray::fromHex("000c29abcdef")), QStringLiteral("ab290c00efcd"));
    EXPECT_EQ(util::adapterText(QByteArray::fromHex("0a0000000100")), QStringLiteral("a1"));
    EXPECT_EQ(util::adapterText(QByteArray::fromHex("000c29abcd")), QString());
}

TEST(AdapterText, ComesFromANonLoopbackAdapter)
{
    const QString text = util::GetNetBIOSAddress();
    QStringList candidates;
    for (const QNetworkInterface &adapter : QNetworkInterface::allInterfaces()) {
        if (!adapter.flags().testFlag(QNetworkInterface::IsLoopBack))
            candidates << util::adapterText(QByteArray::fromHex(adapter.hardwareAddress().remove(u':').toLatin1()));
    }
    // With no adapter text there is nothing to match, so the test is skipped.
    if (text.isEmpty())
        GTEST_SKIP() << "this machine has no adapter with a hardware address";
    EXPECT_TRUE(candidates.contains(text)) << text.toStdString();
}

TEST(HostResolution, LoopbackNamesAndLiterals)
{
    EXPECT_EQ(util::GetHostIP(QStringLiteral("localhost")), QStringLiteral("127.0.0.1"));
    // Surrounding spaces are trimmed before resolving.
    EXPECT_EQ(util::GetHostIP(QStringLiteral(" 127.0.0.1 ")), QStringLiteral("127.0.0.1"));

    QString address = QStringLiteral("unchanged");
    EXPECT_TRUE(util::HostToIP(QStringLiteral("127.0.0.2"), address));
    EXPECT_EQ(address, QStringLiteral("127.0.0.2"));
    EXPECT_TRUE(util::HostToIP(QStringLiteral("localhost"), address));
    EXPECT_EQ(address, QStringLiteral("127.0.0.1"));
}

TEST(HostResolution, FailureLeavesTheAddressAlone)
{
    QString address = QStringLiteral("unchanged");
    // An empty host fails, and the output argument is left as it was.
    EXPECT_FALSE(util::HostToIP(QString(), address));
    EXPECT_EQ(address, QStringLiteral("unchanged"));
}
