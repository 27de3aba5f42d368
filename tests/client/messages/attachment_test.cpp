#include "attachmentdownload.h"
#include "attachmentrow.h"
#include "coreclient.h"
#include "orgserver.h"
#include "sendmessage.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

} // namespace
