#include "autostart.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// The settings dialog ticks "开机自动启动" only for an entry that starts this very program.
TEST(Autostart, AnEntryCountsOnlyForItsOwnProgram)
{
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    const QString program = QStringLiteral("/opt/tarnly bin/Client");
    EXPECT_FALSE(platform::hasAutostartEntry(QStringLiteral("Client"), program));
    ASSERT_TRUE(platform::writeAutostartEntry(QStringLiteral("Client"), QStringLiteral("Tarnly"), program));
    EXPECT_TRUE(platform::hasAutostartEntry(QStringLiteral("Client"), program));
    EXPECT_FALSE(platform::hasAutostartEntry(QStringLiteral("Client"), QStringLiteral("/usr/bin/Client")));
    EXPECT_FALSE(platform::hasAutostartEntry(QStringLiteral("Client"), QStringLiteral("/opt/tarnly")));
    ASSERT_TRUE(platform::removeAutostartEntry(QStringLiteral("Client")));
    EXPECT_FALSE(platform::hasAutostartEntry(QStringLiteral("Client"), program));
}

} // namespace
