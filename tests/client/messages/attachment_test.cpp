#include "attachmentdownload.h"
#include "attachmentrow.h"
#include "coreclient.h"
#include "orgserver.h"
#include "listtext.h"
#include "sendmessage.h"
#include "tfsendmsg.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// ann attaches a file to a message for ben through the attachment row; ben downloads it over a
// file of the same name he already has (the overwrite question answered "yes"): the old file is
// replaced byte for byte and no temporary file is left beside it.
TEST(SendMsgAttachment, UploadedByOneDownloadedByTheOtherByteExact)
{
    QString why;
    auto server = OrgServer::start(&why);
    ASSERT_TRUE(server) << why.toStdString();
    CoreClient ann, ben;
    ann.useServer(server->port(), QStringLiteral("ann"), OrgServer::password(QStringLiteral("ann")));
    ben.useServer(server->port(), QStringLiteral("ben"), OrgServer::password(QStringLiteral("ben")));
    ASSERT_TRUE(ann.loginAndWait());
    ASSERT_TRUE(ben.loginAndWait());

    QTemporaryDir annDisk, benDisk;
    QByteArray content;
    for (int i = 0; i < 150000; ++i)
        content += char(i % 251);
    const QString source = annDisk.filePath(QStringLiteral("报价 v2.xls"));
    ASSERT_TRUE(writeFile(source, content));

    AttachmentRow row(ann.core(), QLatin1Char('m'));
    QSignalSpy attached(&row, &AttachmentRow::attached);
    ASSERT_TRUE(row.attach(source));
    ASSERT_TRUE(processEventsUntil([&] { return !attached.isEmpty(); }, 30000));
    EXPECT_EQ(row.trueFileName(), QStringLiteral("报价 v2.xls"));
    EXPECT_TRUE(row.fileName().endsWith(QLatin1Char('m')));

    messages::MessageDraft draft;
    draft.roomInfo = {OrgServer::id(QStringLiteral("ben"))};
    draft.title = QStringLiteral("报价");
    draft.trueFileName = row.trueFileName();
    draft.fileName = row.fileName();
    for (const TCBMsg &record : messages::messageRecords(draft, ann->Me()->Name.text(), QDateTime::currentDateTime()))
        ASSERT_TRUE(ann->sendMsg(record));
    ASSERT_TRUE(processEventsUntil([&] { return !ben.received.isEmpty(); }));
    const TCBMsg message = ben.received.first();
    EXPECT_EQ(message.TrueFileName.text(), row.trueFileName());

    const QString target = benDisk.filePath(FileTransfer::safeBaseName(message.TrueFileName.text()));
    ASSERT_TRUE(writeFile(target, "an older copy"));
    QSignalSpy done(&ben.core(), &ClientCore::transferFinished);
    ASSERT_TRUE(downloadAttachmentTo(ben.core(), message.FileName.text(), target));
    ASSERT_TRUE(processEventsUntil([&] { return !done.isEmpty(); }, 30000));
    EXPECT_TRUE(done.first().at(0).toBool()) << done.first().at(1).toString().toStdString();
    EXPECT_EQ(readAll(target), content);
    EXPECT_EQ(QDir(benDisk.path()).entryList(QDir::Files), QStringList{QFileInfo(target).fileName()});
}

// 发送 pressed while the attachment still uploads is refused with 146 and keeps everything typed;
// once the upload is done the message goes out with it. A long file name keeps its end, so the
// receiver still sees the extension.
TEST(SendMsgAttachment, SendWaitsForTheUploadAndALongNameKeepsItsExtension)
{
    QString why;
    auto server = OrgServer::start(&why);
    ASSERT_TRUE(server) << why.toStdString();
    CoreClient ann, ben;
    ann.useServer(server->port(), QStringLiteral("ann"), OrgServer::password(QStringLiteral("ann")));
    ben.useServer(server->port(), QStringLiteral("ben"), OrgServer::password(QStringLiteral("ben")));
    ASSERT_TRUE(ann.loginAndWait());
    ASSERT_TRUE(ben.loginAndWait());

    QTemporaryDir annDisk;
    const QString source = annDisk.filePath(QStringLiteral("二〇二六年第一季度各部门预算与实际支出对照表终稿.xlsx"));
    ASSERT_TRUE(writeFile(source, QByteArray(2 * 1024 * 1024, 'x')));

    TFSendMsg window(ann.core());
    window.show();
    QVector<int> told;
    QObject::connect(&window, &TFSendMsg::told, [&](int n) { told.append(n); });
    window.setRecipients({OrgServer::id(QStringLiteral("ben"))}, {QStringLiteral("ben")});
    window.titleEdit()->setText(QStringLiteral("预算"));
    QSignalSpy attached(window.attachment(), &AttachmentRow::attached);
    ASSERT_TRUE(window.attachment()->attach(source));
    window.bsSendClick(); // the upload has not finished: its end is reported on this thread
    EXPECT_EQ(told, QVector<int>{146});
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.titleEdit()->text(), QStringLiteral("预算"));
    EXPECT_TRUE(ben.received.isEmpty());

    ASSERT_TRUE(processEventsUntil([&] { return !attached.isEmpty(); }, 30000));
    const QString shown = window.attachment()->trueFileName();
    EXPECT_EQ(shown, util::attachmentName(source));
    EXPECT_TRUE(shown.endsWith(QStringLiteral(".xlsx"))) << shown.toStdString();
    window.bsSendClick();
    ASSERT_TRUE(processEventsUntil([&] { return !ben.received.isEmpty(); }));
    EXPECT_EQ(ben.received.first().TrueFileName.text(), shown);
    EXPECT_EQ(ben.received.first().FileName.text(), window.attachment()->fileName());
    EXPECT_TRUE(processEventsUntil([&] { return window.result() == QDialog::Accepted; }));
    const QString stored = server->folder() + QStringLiteral("/FILES/") + window.attachment()->fileName();
    EXPECT_EQ(QFileInfo(stored).size(), 2 * 1024 * 1024);
}

} // namespace
