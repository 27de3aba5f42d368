#include "clientcore.h"
#include "shellcontroller.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTemporaryDir>

using namespace shell;

namespace {

QMessageBox *shownMessageBox()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *box = qobject_cast<QMessageBox *>(window); box && box->isVisible())
            return box;
    }
    return nullptr;
}

// 登录 in the tray brings a hidden board; 取消登录 leaves it where it is.
TEST(ShellController, LoggingInFromTheTrayShowsTheBoard)
{
    ShellController shell;
    QWidget board;
    shell.setBoard(&board);
    shell.popFile().ClientLogout();
    shell.popFile().action(TrayItem::MConnect)->trigger();
    EXPECT_TRUE(board.isVisible());

    board.hide();
    shell.popFile().setConnecting(true);
    shell.popFile().action(TrayItem::MConnect)->trigger();
    EXPECT_FALSE(board.isVisible());
}

// A state change that cannot go out logs the user out and says so in a box (texts 124/159).
TEST(ShellController, AFailedStateChangeIsShown)
{
    QTemporaryDir folder;
    ClientCore::Options options;
    options.settingsPath = folder.filePath(QStringLiteral("Client.conf"));
    options.paths = ClientPaths::under(folder.filePath(QStringLiteral("data")), folder.path());
    options.configFolder = folder.path();
    options.localAddress = QStringLiteral("127.0.0.1");
    ClientCore core(options);
    ShellController shell;
    QWidget board;
    shell.setBoard(&board);
    shell.showCoreNotices(core);

    EXPECT_FALSE(core.ChangeMyState(core.text(76)));
    QMessageBox *box = shownMessageBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->windowTitle(), core.text(124));
    EXPECT_EQ(box->text(), core.text(159));
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    box->close();
}

} // namespace
