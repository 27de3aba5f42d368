/*
 * Runs the shared file list end to end with three clients on one test server. They are ann, ben in
 * department 12 and boss, each logged in during setup. A file is shared by sending a record built
 * by files::buildFileRecord from ann and waiting for the server's fileAdded echo. Lists are read
 * by requesting them and waiting on the gauge signal until the last record arrives. The tests
 * check the audience, downloads, deletion from the store, clearing on logout and the numeric size
 * sort of the list window.
 */
#include "coreclient.h"
#include "fileupload.h"
#include "filelistmodel.h"
#include "orgserver.h"
#include "attachmentrow.h"
#include "tffilelist.h"
#include "tffileup.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTreeView>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

constexpr int kWorks = 12; // ben's department

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns a pointer into the core's current rows, or nullptr when no row has that name; the first
// match wins.
const TCBFile *rowNamed(ClientCore &core, const QString &name)
{
    for (const TCBFile &row : core.fileList().rows()) {
        if (row.TrueFileName.text() == name)
            return &row;
    }
    return nullptr;
}

class FileListSharing : public testing::Test
{
protected:
    void SetUp() override
    {
        QString why;
        server = OrgServer::start(&why);
        ASSERT_TRUE(server) << why.toStdString();
        // All three users log in before anything is shared, so each can request a list afterwards.
        for (auto [client, code] : {std::pair{&ann, "ann"}, {&ben, "ben"}, {&boss, "boss"}}) {
            const QString login = QString::fromLatin1(code);
            client->useServer(server->port(), login, OrgServer::password(login));
            ASSERT_TRUE(client->loginAndWait()) << code;
        }
        // Everybody's list holds this row, so every answer has a last record to wait for.
        share(files::Everybody, {}, {QStringLiteral("notice.txt"), QStringLiteral("20260101000000000p"), 3});
    }

    void share(int audience, const QList<int> &ids, const files::UploadedFile &file)
    {
        // ann's own employee record supplies the sender ID and name for the record.
        const Employee *me = ann->Me();
        ASSERT_NE(me, nullptr);
        // The spy is made before sending so the echo cannot arrive unseen.
        QSignalSpy echoed(&ann.core(), &ClientCore::fileAdded);
        ASSERT_TRUE(ann->sendAddFile(files::buildFileRecord(audience, ids, QString(), file, QStringLiteral("季度"),
                                                            me->ID, me->Name.text(), QDateTime::currentDateTime())));
        // Returning after the echo means the row is on the server before any list is requested.
        ASSERT_TRUE(processEventsUntil([&] { return !echoed.isEmpty(); }));
    }

    // Asks for the list and waits for the answer's last record.
    static bool listWhole(CoreClient &client)
    {
        // Created before the request so no gauge step is missed.
        QSignalSpy gauge(&client.core(), &ClientCore::gauge);
        if (!client->sendFileList())
            return false;
        return processEventsUntil([&] {
            for (const QList<QVariant> &step : gauge) {
                // A step whose third argument is false is treated as the final record; earlier
                // steps only report progress.
                if (!step.at(2).toBool())
                    return true;
            }
            return false;
        });
    }

    std::unique_ptr<OrgServer> server;
    CoreClient ann, ben, boss;
    QTemporaryDir local;
};

// ann shares with the Works department: ben (Works) downloads it byte for byte, boss (Head)
// never sees it; ann deletes it and the stored file leaves the file store.
TEST_F(FileListSharing, DepartmentShareDownloadAndDelete)
{
    QByteArray content;
    // Multiplying by 7, which shares no factor with 256, makes the 70000 bytes run through every
    // byte value.
    for (int i = 0; i < 70000; ++i)
        content += char(i * 7);
    const QString name = QStringLiteral("预算 2026.bin");
    const QString source = local.filePath(name);
    QFile out(source);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(content);
    out.close();

    const QString stored = files::storedFileName(QDateTime::currentDateTime());
    QSignalSpy uploaded(&ann.core(), &ClientCore::transferFinished);
    ASSERT_TRUE(ann->uploadFile(source, stored));
    ASSERT_TRUE(processEventsUntil([&] { return !uploaded.isEmpty(); }, 30000));
    // The share only goes ahead once the stored file really exists in the store.
    ASSERT_TRUE(uploaded.first().at(0).toBool());
    // The department audience with kWorks alone; only members of that department should list it.
    share(files::Departments, {kWorks}, {source, stored, content.size()});

    ASSERT_TRUE(listWhole(ben));
    ASSERT_NE(rowNamed(ben.core(), name), nullptr);
    ASSERT_TRUE(listWhole(boss));
    // boss still receives a list, since notice.txt is there, but it lacks the department file.
    EXPECT_NE(rowNamed(boss.core(), QStringLiteral("notice.txt")), nullptr);
    EXPECT_EQ(rowNamed(boss.core(), name), nullptr);
    // Copied, not kept as a pointer; the assertion on ben's row above guarantees the dereference
    // finds a row.
    const TCBFile row = *rowNamed(ben.core(), name);
    EXPECT_EQ(row.FileSize, content.size());
    // Department IDs are stored wrapped in commas, so {12} becomes ",12,".
    EXPECT_EQ(row.DeptIDs.text(), QStringLiteral(",12,"));

    QSignalSpy offered(&ben.core(), &ClientCore::fileDownloadOffered);
    // The download uses the record from the server's fileDownloadOffered answer, not the list row.
    ASSERT_TRUE(ben->sendFileInfo(row.ID));
    ASSERT_TRUE(processEventsUntil([&] { return !offered.isEmpty(); }));
    const auto offer = offered.first().at(0).value<TCBFile>();
    QSignalSpy downloaded(&ben.core(), &ClientCore::transferFinished);
    const QString target = local.filePath(QStringLiteral("copy.bin"));
    ASSERT_TRUE(ben->downloadFile(offer, target));
    ASSERT_TRUE(processEventsUntil([&] { return !downloaded.isEmpty(); }, 30000));
    EXPECT_TRUE(downloaded.first().at(0).toBool());
    EXPECT_EQ(readAll(target), content);

    // The sharer deletes the row the server's echo gave her (she is outside the audience, so a
    // refresh would not list it).
    ASSERT_NE(rowNamed(ann.core(), name), nullptr);
    // The store keeps uploads under FILES in the server folder, named by the stored name.
    const QString storedPath = server->folder() + QStringLiteral("/FILES/") + stored;
    ASSERT_TRUE(QFile::exists(storedPath)) << storedPath.toStdString();
    QSignalSpy deleted(&ann.core(), &ClientCore::fileDeleted);
    ASSERT_TRUE(ann->sendDelFile(*rowNamed(ann.core(), name)));
    ASSERT_TRUE(processEventsUntil([&] { return !deleted.isEmpty(); }));
    EXPECT_EQ(rowNamed(ann.core(), name), nullptr);
    // Removal from the store can follow the delete echo, so it is polled for up to 15000 ms.
    EXPECT_TRUE(processEventsUntil([&] { return !QFile::exists(storedPath); }, 15000));
}

// The list one user saw is gone when another user logs in with the same client.
TEST_F(FileListSharing, TheListIsEmptyAfterAnotherUserLogsIn)
{
    ASSERT_TRUE(listWhole(ann));
    ASSERT_GT(ann->fileList().rowCount(), 0);
    // The logout has to reach Idle before the same client logs in as another user.
    ann->ClientLogout();
    ASSERT_TRUE(ann.waitForState(SessionState::Idle));
    QSignalSpy loggedIn(&ann.core(), &ClientCore::loggedIn);
    ann->login(QStringLiteral("ben"), OrgServer::password(QStringLiteral("ben")), false, ann->text(75));
    ASSERT_TRUE(ann.waitForState(SessionState::LoggedIn));
    EXPECT_EQ(ann->Me()->Name.text(), u"Ben");
    // Nothing from ann's session carries over; ben's list stays empty until he asks for one.
    EXPECT_EQ(ann->fileList().rowCount(), 0);
}

// The upload window registers the file with its real size (the list and TFiles.FileSize).
TEST_F(FileListSharing, AnUploadedFileIsRegisteredWithItsSize)
{
    const QString source = local.filePath(QStringLiteral("手册.pdf"));
    QFile out(source);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QByteArray(123457, 'p'));
    out.close();

    // The form is driven directly; attaching uploads the file and the attached signal marks the
    // end.
    TFFileUp form(DialogContext{ann.core(), {}});
    form.show();
    form.setAudience(files::Everybody);
    QSignalSpy attached(form.attachment(), &AttachmentRow::attached);
    ASSERT_TRUE(form.attachment()->attach(source));
    ASSERT_TRUE(processEventsUntil([&] { return !attached.isEmpty(); }, 30000));
    QSignalSpy echoed(&ann.core(), &ClientCore::fileAdded);
    form.bsSendClick();
    ASSERT_TRUE(processEventsUntil([&] { return !echoed.isEmpty(); }));
    // 123457 differs from the 3 bytes of notice.txt, so the echo and the database count can only
    // match this upload.
    EXPECT_EQ(echoed.first().at(0).value<TCBFile>().FileSize, 123457);
    // The server's TFiles table holds exactly one row of that size.
    EXPECT_EQ(server->countRows(QStringLiteral("SELECT COUNT(*) FROM TFiles WHERE FileSize = ?"), {123457}), 1);
}

// 大小 sorts by number, and a list left open over a logout fills again at the next login.
TEST_F(FileListSharing, TheOpenListSortsSizesAsNumbersAndRefillsAfterTheNextLogin)
{
    // With notice.txt's 3 bytes these give sizes 3, 9 and 100; a text sort would give 100, 3, 9.
    share(files::Everybody, {}, {QStringLiteral("nine.txt"), QStringLiteral("20260101000000001p"), 9});
    share(files::Everybody, {}, {QStringLiteral("hundred.txt"), QStringLiteral("20260101000000002p"), 100});
    // Opening the window fills the list by itself, which the wait for three rows relies on.
    TFFileList list(DialogContext{ann.core(), {}}, {}, {});
    list.show();
    ASSERT_TRUE(processEventsUntil([&] { return ann->fileList().rowCount() == 3; }));
    QTreeView *view = list.LVUsers();
    view->sortByColumn(FileListModel::SizeColumn, Qt::AscendingOrder);
    QStringList sizes;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        sizes << view->model()->index(row, FileListModel::SizeColumn).data().toString();
    EXPECT_EQ(sizes, (QStringList{"3", "9", "100"}));

    ann->ClientLogout();
    ASSERT_TRUE(ann.waitForState(SessionState::Idle));
    // Logging out empties the list even with the window still open.
    EXPECT_EQ(ann->fileList().rowCount(), 0);
    ann->login(QStringLiteral("ann"), OrgServer::password(QStringLiteral("ann")), false, ann->text(75));
    ASSERT_TRUE(ann.waitForState(SessionState::LoggedIn));
    // No new request is made here, so the open window must refill the list after the login.
    EXPECT_TRUE(processEventsUntil([&] { return ann->fileList().rowCount() == 3; }));
}

} // namespace
