/*
 * Tests the shared-file messages end to end through logged-in clients. entry() builds an entry
 * with chosen roles and lists, and list() sends skFileList and keeps the TCBSendFileList replies.
 * skAddFile echoes the stored entry with the server's ID, sharer and date. skFileInfo and
 * skDelFile answer with details or an echo of the request, and the deletion's echo names the file
 * for the client to remove from the store.
 */
#include "servicetestbase.h"

#include "records.h"
#include "wiredate.h"

namespace {

class FileServiceTest : public ServiceTest
{
protected:
    // Leaves ID, sharer and date unset, so the server must fill them in.
    static TCBFile entry(int roles, const QString &deptIds, const QString &userIds)
    {
        TCBFile file{};
        file.Roles = roles;
        file.DeptIDs.set(deptIds);
        file.UserIDs.set(userIds);
        file.TrueFileName.set(QStringLiteral("报表.xls"));
        file.CreateFileName.set(QStringLiteral("20261213100000000p"));
        file.FileSize = 4096;
        file.Remark.set(QStringLiteral("monthly figures"));
        return file;
    }

    QVector<TCBSendFileList> list(TestClient &client)
    {
        client.send(skFileList);
        return recordsWithCode<skFileList>(collect(client));
    }
};

TEST_P(FileServiceTest, FirstEntryGetsIdOneAndTodaysDate)
{
    auto dan = ready(QStringLiteral("dan"));
    const QVector<TCBFile> echo = recordsWithCode<skAddFile>(exchange(*dan, skAddFile, entry(2, ",3,", {})));
    ASSERT_EQ(echo.size(), 1);
    EXPECT_EQ(echo[0].ID, 1);
    // The sharer comes from dan's login, user 5 named "Dan", because the entry carried none.
    EXPECT_EQ(echo[0].FromID, 5);
    EXPECT_EQ(echo[0].FromName.text(), QStringLiteral("Dan"));
    EXPECT_EQ(fromWireDate(echo[0].TheDate).date(), QDate::currentDate());
}

TEST_P(FileServiceTest, EntryForDepartmentThreeIsListedThereAndNotForThirty)
{
    auto dan = ready(QStringLiteral("dan"));
    auto eve = ready(QStringLiteral("eve"));
    exchange(*dan, skAddFile, entry(2, ",3,", {}));
    exchange(*dan, skAddFile, entry(3, {}, {}));

    const QVector<TCBSendFileList> forDan = list(*dan);
    ASSERT_EQ(forDan.size(), 2);
    // Current counts from 0 here and Count is the total, so entries 0 and 1 of 2.
    EXPECT_EQ(forDan[0].Current, 0);
    EXPECT_EQ(forDan[0].Count, 2);
    EXPECT_EQ(forDan[1].Current, 1);
    EXPECT_EQ(forDan[1].CBFile.TrueFileName.text(), QStringLiteral("报表.xls"));

    const QVector<TCBSendFileList> forEve = list(*eve);
    ASSERT_EQ(forEve.size(), 1);
    // eve sees only the roles 3 entry.
    EXPECT_EQ(forEve[0].CBFile.Roles, 3);
}

TEST_P(FileServiceTest, DetailsEchoTheRequestAndDeletionNamesTheStoredFile)
{
    auto dan = ready(QStringLiteral("dan"));
    exchange(*dan, skAddFile, entry(1, {}, ",5,"));

    TCBFile request{};
    request.ID = 1;
    request.StateIndex = 4;
    const QVector<TCBFile> details = recordsWithCode<skFileInfo>(exchange(*dan, skFileInfo, request));
    ASSERT_EQ(details.size(), 1);
    EXPECT_EQ(details[0].FileSize, 4096);
    // StateIndex 4 comes back from the request, because the register does not store it.
    EXPECT_EQ(details[0].StateIndex, 4);
    EXPECT_EQ(details[0].Remark.text(), QStringLiteral("monthly figures"));

    request.ID = 77;
    const QVector<TCBFile> unknown = recordsWithCode<skFileInfo>(exchange(*dan, skFileInfo, request));
    ASSERT_EQ(unknown.size(), 1);
    // For an unknown ID the reply is the request unchanged, byte for byte.
    EXPECT_EQ(std::memcmp(&unknown[0], &request, sizeof request), 0);

    // The deletion's echo names the stored file so that the client can remove it from the
    // store; once the entry is gone the request comes back as it went.
    request.ID = 1;
    TCBFile named = request;
    named.TrueFileName.set(QStringLiteral("报表.xls"));
    named.CreateFileName.set(QStringLiteral("20261213100000000p"));
    // The first deletion echoes the stored names. The second finds no entry and echoes the request
    // as it was sent.
    for (const TCBFile &expected : {named, request}) {
        const QVector<TCBFile> echo = recordsWithCode<skDelFile>(exchange(*dan, skDelFile, request));
        ASSERT_EQ(echo.size(), 1);
        EXPECT_EQ(std::memcmp(&echo[0], &expected, sizeof expected), 0);
    }
    // The deletion emptied the table.
    EXPECT_EQ(count(QStringLiteral("select count(*) from TFiles")), 0);
}

INSTANTIATE_ON_ENGINES(FileServiceTest);

} // namespace
