/*
 * Registers the shell's global hot keys on a real X display and presses them with xdotool, then
 * waits for their effect in the event loop. Ctrl+Alt+Z opens the message reader window while
 * hasUnreadMessages says so, and otherwise shows the board and stops the tray's flashing;
 * Ctrl+Alt+W shows the board.
 */
#include "shellcontroller.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QTest>

using namespace shell;

namespace {
void pressKeys(const char *keys)
{
    // QProcess::execute blocks until xdotool exits, so the key events have been sent when it
    // returns.
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QString::fromLatin1(keys)});
}

bool waitFor(const std::function<bool()> &done)
{
    // QTest::qWait processes events while it waits, so the hot-key handler can run; after 5
    // seconds done() is checked one last time and its result returned.
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 5000)
        QTest::qWait(20);
    return done();
}
} // namespace

TEST(ShellHotKeys, CtrlAltZOpensTheReaderOrBringsTheBoard)
{
    ShellController shell;
    QWidget board;
    shell.setBoard(&board);
    int readers = 0;
    // The reader is registered under Window::TFSysInfo, and its factory counts each window built.
    shell.openers().registerWindow(Window::TFSysInfo, Modality::Modeless, Instances::Single,
                                   [&readers](QWidget *parent, const QVariant &) {
                                       ++readers;
                                       return new QLabel(QStringLiteral("reader"), parent);
                                   });
    bool unread = true;
    shell.hasUnreadMessages = [&unread] { return unread; };
    ASSERT_TRUE(shell.registerHotKeys());

    pressKeys("ctrl+alt+z");
    ASSERT_TRUE(waitFor([&] { return readers == 1; }));
    // With unread messages the hot key opens the reader only; the board stays hidden.
    EXPECT_FALSE(board.isVisible());

    unread = false;
    // MsgFlashTray starts the flashing so the next key press can be seen to stop it.
    shell.tray().MsgFlashTray();
    pressKeys("ctrl+alt+z");
    ASSERT_TRUE(waitFor([&] { return board.isVisible(); }));
    EXPECT_FALSE(shell.tray().isFlashing());

    board.hide();
    pressKeys("ctrl+alt+w");
    EXPECT_TRUE(waitFor([&] { return board.isVisible(); }));

    // Caps Lock does not stop the keys.
    board.hide();
    pressKeys("Caps_Lock");
    pressKeys("ctrl+alt+w");
    EXPECT_TRUE(waitFor([&] { return board.isVisible(); }));
    // Caps Lock is pressed again so the display's lock state is back to how it started.
    pressKeys("Caps_Lock");
}
