/*
 * Runs UserStore on ServicesDbTest's fresh database on both engines. users() reads every stored
 * user through the store within one operation. The case checks existence, a rename, a combined
 * rename and password change, and a separate password change, then confirms that each change
 * landed on its own user only.
 */
#include "servicesdbtest.h"

#include <userstore.h>

namespace {

class UserStoreTest : public ServicesDbTest
{
protected:
    QList<StoredUser> users()
    {
        QList<StoredUser> rows;
        run([&](DbContext &db) { rows = UserStore(db).users(); });
        return rows;
    }
};

} // namespace

TEST_P(UserStoreTest, NameAndPasswordChangesReachOnlyTheirUser)
{
    addDept(1, 0, QStringLiteral("总部"));
    addUser(1, 1, QStringLiteral("Ann"));
    addUser(2, 1, QStringLiteral("Ben"));
    bool known = false;
    // The start values are the opposite of the expected results, so the checks fail if the
    // operation never runs.
    bool unknown = true;
    run([&](DbContext &db) {
        UserStore store(db);
        known = store.exists(2);
        unknown = store.exists(9);
        store.rename(1, QStringLiteral("安"));
        store.renameAndSetPassword(2, QStringLiteral("Benedikt"), QStringLiteral("hash-b"));
    });
    EXPECT_TRUE(known);
    EXPECT_FALSE(unknown);
    run([&](DbContext &db) { UserStore(db).setStoredPassword(1, QStringLiteral("hash-a")); });

    const QList<StoredUser> rows = users();
    ASSERT_EQ(rows.size(), 2);
    // The checks rely on users() listing user 1 first.
    EXPECT_EQ(rows[0].id, 1);
    EXPECT_EQ(rows[0].name, QStringLiteral("安"));
    EXPECT_EQ(rows[0].storedPassword, QStringLiteral("hash-a"));
    // addUser sets the login code to "u" followed by the id.
    EXPECT_EQ(rows[0].loginCode, QStringLiteral("u1"));
    EXPECT_EQ(rows[1].name, QStringLiteral("Benedikt"));
    EXPECT_EQ(rows[1].storedPassword, QStringLiteral("hash-b"));
}

INSTANTIATE_ON_ENGINES(UserStoreTest);
