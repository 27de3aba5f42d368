#include "clientcore.h"
#include "ownstateprompt.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <optional>

namespace {

// The state is typed into the project's input box: at most 20 characters and never more than
// the 20 bytes it travels in, so a Chinese state is cut on a whole character, not on the wire.
TEST(OwnStatePrompt, KeepsTheStateWithinItsRoomAndSkipsAnEmptyAnswer)
{
    QTemporaryDir dir;
    ClientCore::Options options;
    options.settingsPath = dir.filePath(QStringLiteral("Client.conf"));
    options.paths = ClientPaths::under(dir.filePath(QStringLiteral("data")), dir.filePath(QStringLiteral("program")));
    options.configFolder = dir.filePath(QStringLiteral("config"));
    options.localAddress = QStringLiteral("127.0.0.1");
    ClientCore core(options);
    QWidget parent;

    struct Case {
        QString typed;
        std::optional<QString> chosen;
    };
    const Case cases[] = {
        {QStringLiteral("  外出开会  "), QStringLiteral("外出开会")},
        {QString(25, QChar(0x4E2D)), QString(10, QChar(0x4E2D))},
        {QString(30, u'a'), QString(20, u'a')},
        {QStringLiteral("   "), std::nullopt},
    };
    for (const Case &c : cases) {
        std::optional<QString> chosen;
        QWidget *box = shell::askOwnState(&parent, core, [&](const QString &state) { chosen = state; });
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isVisible());
        EXPECT_EQ(box->windowTitle(), core.text(160));
        ASSERT_NE(box->findChild<QLabel *>(), nullptr);
        EXPECT_EQ(box->findChild<QLabel *>()->text(), core.text(161));
        auto *edit = box->findChild<QLineEdit *>();
        ASSERT_NE(edit, nullptr);
        edit->setText(c.typed);
        auto *buttons = box->findChild<QDialogButtonBox *>();
        ASSERT_NE(buttons, nullptr);
        buttons->buttons().constFirst()->click();
        EXPECT_EQ(chosen, c.chosen) << c.typed.toStdString();
    }
}

} // namespace
