/*
 * Tests the upload window's recipient handling and its send checks with a ClientCore that never
 * logs in. Settings and data all live under a temporary folder. Refusals appear as message boxes.
 * shownMessage reads the visible box and closes it, so each step can check the expected text
 * before the next one.
 */
#include "clientcore.h"
#include "tffileup.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>

namespace {

struct FileListUploadWindow : testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<ClientCore> core;
    std::unique_ptr<TFFileUp> form;

    void SetUp() override
    {
        ClientCore::Options options;
        // Every path points into the temporary folder, so the test reads and writes no real
        // settings.
        options.settingsPath = dir.filePath(QStringLiteral("Client.conf"));
        options.paths =
            ClientPaths::under(dir.filePath(QStringLiteral("data")), dir.filePath(QStringLiteral("program")));
        options.configFolder = dir.filePath(QStringLiteral("config"));
        options.localAddress = QStringLiteral("127.0.0.1");
        core = std::make_unique<ClientCore>(options);
        form = std::make_unique<TFFileUp>(DialogContext{*core, {}});
        form->show();
    }

    // Returns the first visible box's text and closes it with Ok, or an empty string when none is
    // shown. This works only because the form's boxes do not block, since the test reads them
    // after the call has returned.
    QString shownMessage() const
    {
        for (QMessageBox *box : form->findChildren<QMessageBox *>()) {
            if (box->isVisible()) {
                const QString text = box->text();
                box->done(QMessageBox::Ok);
                return text;
            }
        }
        return {};
    }
};

TEST_F(FileListUploadWindow, PersonsByDefaultAndASecondChoiceReplacesTheFirst)
{
    EXPECT_EQ(form->TypeID, 1);
    // The second call replaces the first choice and does not add to it.
    form->setRecipients({7, 9}, {QStringLiteral("王芳"), QStringLiteral("李强")}, false);
    form->setRecipients({4}, {QStringLiteral("张伟")}, false);
    EXPECT_EQ(form->RoomInfo, QList<int>{4});
    EXPECT_EQ(form->toObj()->text(), QStringLiteral("张伟"));
    // Switching to audience 3 clears the chosen recipients and their shown names.
    form->setAudience(3);
    EXPECT_TRUE(form->RoomInfo.isEmpty());
    EXPECT_TRUE(form->toObj()->text().isEmpty());
}

TEST_F(FileListUploadWindow, SendChecksShowTheirTexts)
{
    // Audience 1 with no recipients, as in the table case that gives 171.
    form->bsSendClick();
    EXPECT_EQ(shownMessage(), core->text(171));
    form->setAudience(3);
    form->bsSendClick();
    // Audience 3 needs no recipients, so the missing file is what gets reported.
    EXPECT_EQ(shownMessage(), core->text(398));
    EXPECT_TRUE(form->isVisible());
}

TEST_F(FileListUploadWindow, MoreThanSixteenIsRefusedWithItsText)
{
    QList<int> ids;
    QStringList names;
    for (int i = 1; i <= 16; ++i) {
        ids << i;
        names << QString::number(i);
    }
    // Under audience 1, sixteen IDs bring up text 92 while RoomInfo still holds all 16; under
    // audience 2 the same call shows 169.
    form->setRecipients(ids, names, true);
    EXPECT_EQ(shownMessage(), core->text(92));
    EXPECT_EQ(form->RoomInfo.size(), 16);
    form->setAudience(2);
    form->setRecipients(ids, names, true);
    EXPECT_EQ(shownMessage(), core->text(169));
}

} // namespace
