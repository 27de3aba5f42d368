/*
 * Tests the register of shared-file entries against each database engine. save() builds an entry
 * from sharer 4 with chosen roles and comma lists, stores it at a given time and returns what was
 * stored. visibleIds() lists the ids one user in one branch may see. As the tests show, roles 1
 * shares by user id, 2 by department and 3 with everybody. isSharedWith is also tested on its own,
 * with no database.
 */
#include "servicesdbtest.h"

#include <fileregister.h>
#include <records.h>
#include <wiredate.h>

#include <QDate>

namespace {

class FileRegisterTest : public ServicesDbTest
{
protected:
    // ID 0 asks for a new entry, while an existing ID replaces that entry. StateIndex 6 and DCount
    // 77 are supplied to show that neither is stored.
    TCBFile save(int id, int roles, const QString &deptIds, const QString &userIds, const QDateTime &when)
    {
        TCBFile file{};
        file.ID = id;
        file.Roles = roles;
        file.FromID = 4;
        file.FromName.set(QStringLiteral("Zhao"));
        file.DeptIDs.set(deptIds);
        file.UserIDs.set(userIds);
        file.TrueFileName.set(QStringLiteral("plan.xls"));
        file.CreateFileName.set(QStringLiteral("20260520150000000p"));
        file.FileSize = 1234;
        file.StateIndex = 6;
        file.DCount = 77;
        file.Remark.set(QStringLiteral("备注"));
        TCBFile stored{};
        run([&](DbContext &s) { stored = FileRegister(s).save(file, when); });
        return stored;
    }

    QList<int> visibleIds(int userId, int branchId)
    {
        QList<TCBFile> files;
        run([&](DbContext &s) { files = FileRegister(s).visibleTo(userId, branchId); });
        QList<int> ids;
        for (const TCBFile &file : files)
            ids << file.ID;
        return ids;
    }

    const QDateTime m_now = QDateTime(QDate(2026, 5, 20), QTime(15, 0));
};

TEST_P(FileRegisterTest, FirstEntryGetsIdOneAndTheDate)
{
    // The first new entry gets ID 1, and TheDate is the time passed to save.
    const TCBFile stored = save(0, 3, {}, {}, m_now);
    EXPECT_EQ(stored.ID, 1);
    EXPECT_EQ(fromWireDate(stored.TheDate), m_now);
    std::optional<TCBFile> back;
    run([&](DbContext &s) { back = FileRegister(s).read(1); });
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->FileSize, 1234);
    // The 77 given for DCount is not kept, and neither is StateIndex 6.
    EXPECT_EQ(back->DCount, 0); // never written by the server
    EXPECT_EQ(back->StateIndex, 0);
    EXPECT_EQ(back->Remark.text(), QStringLiteral("备注"));
    EXPECT_EQ(back->FromName.text(), QStringLiteral("Zhao"));
}

TEST_P(FileRegisterTest, SharedWithDepartmentThreeIsNotListedForThirty)
{
    // Saved one second apart, so the expected lists also show the newest-first order.
    const int dept3 = save(0, 2, QStringLiteral(",3,"), {}, m_now).ID;
    const int user30 = save(0, 1, {}, QStringLiteral(",30,"), m_now.addSecs(1)).ID;
    const int all = save(0, 3, {}, {}, m_now.addSecs(2)).ID;
    // User 30 in department 3 matches all three entries, newest first.
    EXPECT_EQ(visibleIds(30, 3), QList<int>({all, user30, dept3}));
    // User 3 in department 30 matches neither list, because each list is compared with its own
    // kind of id.
    EXPECT_EQ(visibleIds(3, 30), QList<int>({all}));
}

TEST_P(FileRegisterTest, SharerSeesHerOwnEntriesOnceEach)
{
    // Sharer 4 works in department 7: one entry reaches her only as its sharer, one also
    // through its audience.
    const int otherDepartment = save(0, 2, QStringLiteral(",3,"), {}, m_now).ID;
    const int alsoForHer = save(0, 1, {}, QStringLiteral(",4,30,"), m_now.addSecs(1)).ID;
    // Each entry is listed once and newest first. alsoForHer matches twice, and otherDepartment is
    // shown only because she is its sharer.
    EXPECT_EQ(visibleIds(4, 7), QList<int>({alsoForHer, otherDepartment}));
    // User 5 in the same department 7 sees neither entry.
    EXPECT_EQ(visibleIds(5, 7), QList<int>());
}

TEST_P(FileRegisterTest, ReplacementKeepsIdAndDate)
{
    const TCBFile first = save(0, 3, {}, {}, m_now);
    TCBFile change = first;
    change.Roles = 2;
    change.DeptIDs.set(QStringLiteral(",1,"));
    std::optional<TCBFile> back;
    run([&](DbContext &s) {
        FileRegister store(s);
        // Saving under an existing ID returns that same ID.
        EXPECT_EQ(store.save(change, m_now.addDays(5)).ID, first.ID);
        back = store.read(first.ID);
    });
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->Roles, 2);
    // TheDate stays at the first save, although the change was saved five days later.
    EXPECT_EQ(fromWireDate(back->TheDate), m_now);
    run([&](DbContext &s) {
        FileRegister store(s);
        store.remove(first.ID);
        back = store.read(first.ID);
    });
    EXPECT_FALSE(back.has_value());
}

TEST(FileAudience, SharedWithByRolesAndCommaLists)
{
    TCBFile file{};
    file.Roles = 2;
    file.DeptIDs.set(QStringLiteral(",3,"));
    EXPECT_TRUE(FileRegister::isSharedWith(file, 1, 3));
    // Roles 2 looks only at the department, so user 3 in department 30 is left out.
    EXPECT_FALSE(FileRegister::isSharedWith(file, 3, 30));
    file.Roles = 1;
    file.UserIDs.set(QStringLiteral(",7,9,"));
    EXPECT_TRUE(FileRegister::isSharedWith(file, 9, 3));
    // ",7,9," holds 7 and 9 but not 79.
    EXPECT_FALSE(FileRegister::isSharedWith(file, 79, 3));
    file.Roles = 3;
    // Roles 3 ignores both lists.
    EXPECT_TRUE(FileRegister::isSharedWith(file, 1, 1));
}

INSTANTIATE_ON_ENGINES(FileRegisterTest);

} // namespace
