/*
 * Checks the desktop autostart helpers in a sandbox. The XDG and PATH variables point at temporary
 * folders, where an installed program is reached through a command link in bin. When a system menu
 * entry's Exec names a command that resolves to the program, writeAutostartEntry copies that entry
 * and adds the autostart flag; otherwise it writes a minimal entry of its own. hasAutostartEntry
 * and removeAutostartEntry are checked against the written file.
 */
#include "autostart.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    // Creates missing parent folders first, and succeeds only when every byte was written.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A user's config folder and a system's data folders of the test's own, with an installed
// program that a menu entry starts by its command name.
class AutostartEntry : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid() && system.isValid());
        // All lookups go to the test's folders: config and user data under home, system data under
        // system's share.
        qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_DATA_DIRS", system.filePath(QStringLiteral("share")).toUtf8());
        program = system.filePath(QStringLiteral("lib/tarnly/Client"));
        ASSERT_TRUE(writeFile(program, "#!/bin/sh\n"));
        QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        ASSERT_TRUE(QDir().mkpath(system.filePath(QStringLiteral("bin"))));
        // The link makes the command name resolve to the program through PATH, which is put first
        // below.
        ASSERT_TRUE(QFile::link(program, system.filePath(QStringLiteral("bin/tarnly-client"))));
        qputenv("PATH", system.filePath(QStringLiteral("bin")).toUtf8() + ":/usr/bin:/bin");
    }

    QTemporaryDir home;
    QTemporaryDir system;
    QString program;
};

TEST_F(AutostartEntry, AnInstalledProgramStartsAsItsMenuEntryDoes)
{
    const QByteArray menuEntry = "[Desktop Entry]\nType=Application\nName=Tarnly\nName[zh_CN]=Tarnly 工作安排\n"
                                 "Exec=tarnly-client\nIcon=tarnly-client\n";
    // A second entry whose Exec names a different command must not be chosen.
    ASSERT_TRUE(writeFile(system.filePath(QStringLiteral("share/applications/other.desktop")),
                          "[Desktop Entry]\nType=Application\nName=Other\nExec=true\n"));
    ASSERT_TRUE(writeFile(system.filePath(QStringLiteral("share/applications/tarnly-client.desktop")), menuEntry));

    ASSERT_TRUE(platform::writeAutostartEntry(QStringLiteral("Client"), QStringLiteral("Board"), program));
    // The menu entry is copied unchanged except for the autostart flag, which is inserted right
    // after the group header.
    EXPECT_EQ(
        readFile(platform::autostartEntryPath(QStringLiteral("Client"))),
        "[Desktop Entry]\nX-GNOME-Autostart-enabled=true\nType=Application\nName=Tarnly\nName[zh_CN]=Tarnly 工作安排\n"
        "Exec=tarnly-client\nIcon=tarnly-client\n");
    EXPECT_TRUE(platform::hasAutostartEntry(QStringLiteral("Client")));
    EXPECT_TRUE(platform::removeAutostartEntry(QStringLiteral("Client")));
    EXPECT_FALSE(platform::hasAutostartEntry(QStringLiteral("Client")));
}

TEST_F(AutostartEntry, AProgramWithoutMenuEntryGetsAnEntryOfItsOwn)
{
    // The space in the folder name checks that Exec quotes the path.
    const QString elsewhere = home.filePath(QStringLiteral("build dir/Client"));
    ASSERT_TRUE(writeFile(elsewhere, "#!/bin/sh\n"));
    ASSERT_TRUE(writeFile(system.filePath(QStringLiteral("share/applications/tarnly-client.desktop")),
                          "[Desktop Entry]\nType=Application\nName=Tarnly\nExec=tarnly-client\n"));

    // The menu entry's command resolves to the system program, not this one, so that entry is not
    // used. The entry's name comes from the second argument, and the autostart flag goes last.
    ASSERT_TRUE(platform::writeAutostartEntry(QStringLiteral("Client"), QStringLiteral("Board"), elsewhere));
    EXPECT_EQ(
        readFile(platform::autostartEntryPath(QStringLiteral("Client"))),
        QStringLiteral("[Desktop Entry]\nType=Application\nName=Board\nExec=\"%1\"\nX-GNOME-Autostart-enabled=true\n")
            .arg(elsewhere)
            .toUtf8());
}

} // namespace
