/*
 * Tests the passwords helpers and the path that replaces plain-text passwords. hash gives a
 * different salted value on each call. verify compares a given password with a stored value,
 * hashed or plain, and uses needsRehash to report that a plain match should be replaced by a hash.
 * The database cases run on each engine. One covers a login that rehashes after a plain match. The
 * other checks that prepareSchema, on restart, leaves every stored password hashed, including an
 * empty one.
 */
#include "dbfixture.h"

#include <passwords.h>
#include <serverdatabase.h>

#include <QSqlQuery>
#include <QVariant>

namespace {

TEST(Passwords, HashIsSaltedAndVerifies)
{
    const QString first = passwords::hash(QStringLiteral("秘密pass"));
    const QString second = passwords::hash(QStringLiteral("秘密pass"));
    // Two hashes of the same text differ, which shows each carries its own salt.
    EXPECT_NE(first, second);
    EXPECT_TRUE(passwords::isHash(first));
    // The clear text must not show through in the stored form.
    EXPECT_FALSE(first.contains(QStringLiteral("pass")));
    const passwords::Verdict verdict = passwords::verify(QStringLiteral("秘密pass"), first);
    EXPECT_TRUE(verdict.ok);
    EXPECT_FALSE(verdict.needsRehash);
}

struct Attempt {
    const char *given;
    const char *stored;
    bool ok;
};

class PasswordAttempts : public ::testing::TestWithParam<Attempt>
{};

// Same length, same bytes: no trimming, case matters; for plain and hashed values alike.
TEST_P(PasswordAttempts, ComparesExactly)
{
    const Attempt a = GetParam();
    const QString given = QString::fromUtf8(a.given);
    const QString stored = QString::fromUtf8(a.stored);
    const passwords::Verdict plain = passwords::verify(given, stored);
    EXPECT_EQ(plain.ok, a.ok);
    EXPECT_EQ(plain.needsRehash, a.ok); // a plain value that matched must be replaced
    // Hashing the stored value first must give the same verdict, so hashed and plain comparison
    // agree on every case.
    EXPECT_EQ(passwords::verify(given, passwords::hash(stored)).ok, a.ok);
}

// A trailing space, a change of case, one missing character and one different CJK character each
// fail. Two empty strings match.
INSTANTIATE_TEST_SUITE_P(Cases, PasswordAttempts,
                         ::testing::Values(Attempt{"abc123", "abc123", true}, Attempt{"ABC123", "abc123", false},
                                           Attempt{"abc123 ", "abc123", false}, Attempt{"abc12", "abc123", false},
                                           Attempt{"口令", "口令", true}, Attempt{"口令", "口今", false},
                                           Attempt{"", "", true}, Attempt{"", "x", false}));

class LegacyPasswordTest : public DbTest
{};

// The login path of the server core, reduced to its database part.
passwords::Verdict login(ServerDatabase &database, const QString &code, const QString &given)
{
    // Stays default-constructed when no user has the code, because the lambda returns before
    // verify is called.
    passwords::Verdict verdict;
    EXPECT_TRUE(
        database
            .run([&](DbContext &s) {
                QSqlQuery q = s.exec(QStringLiteral("SELECT UserID, Psw FROM TUser WHERE UserCode=?"), {code});
                if (!q.next())
                    return;
                const int id = q.value(0).toInt();
                verdict = passwords::verify(given, q.value(1).toString());
                // Only a plain-text match is rewritten, with a fresh hash of the given text,
                // inside the same operation as the read.
                if (verdict.ok && verdict.needsRehash)
                    s.exec(QStringLiteral("UPDATE TUser SET Psw=:psw WHERE UserID=:id"), {passwords::hash(given), id});
            })
            .ok);
    return verdict;
}

TEST_P(LegacyPasswordTest, PlainTextVerifiesOnceAndIsRehashed)
{
    ServerDatabase database(config());
    ASSERT_TRUE(database.prepareSchema().ok);
    ASSERT_TRUE(
        database
            .run([](DbContext &s) {
                s.exec(QStringLiteral(
                           "INSERT INTO TUser (UserID,DeptID,UserName,UserCode,Psw) VALUES (1,1,'王五','wangwu',:psw)"),
                       {QStringLiteral("旧密码1")});
            })
            .ok);

    // A wrong password neither logs in nor triggers the update, so the plain value is still there
    // for the next attempt.
    EXPECT_FALSE(login(database, "wangwu", "旧密码2").ok);
    const passwords::Verdict first = login(database, "wangwu", "旧密码1");
    EXPECT_TRUE(first.ok);
    EXPECT_TRUE(first.needsRehash);

    QString stored;
    ASSERT_TRUE(database
                    .run([&](DbContext &s) {
                        QSqlQuery q = s.exec(QStringLiteral("SELECT Psw FROM TUser WHERE UserID=1"));
                        ASSERT_TRUE(q.next());
                        stored = q.value(0).toString();
                    })
                    .ok);
    EXPECT_TRUE(passwords::isHash(stored));

    // The second login reads the hash written by the first, so needsRehash is now false.
    const passwords::Verdict second = login(database, "wangwu", "旧密码1");
    EXPECT_TRUE(second.ok);
    EXPECT_FALSE(second.needsRehash);
}

TEST_P(LegacyPasswordTest, StartUpHashesEveryPlainTextPassword)
{
    const QString alreadyHashed = passwords::hash(QStringLiteral("hashed"));
    // Three stored forms: plain text, an empty string and a value already hashed. password is what
    // must verify afterwards, a null QString for the empty one.
    const struct {
        int id;
        const char *code;
        QString stored;
        QString password;
    } users[] = {
        {1, "plain", QStringLiteral("旧密码1"), QStringLiteral("旧密码1")},
        {2, "empty", QString(""), QString()},
        {3, "hashed", alreadyHashed, QStringLiteral("hashed")},
    };
    {
        // The inner scope destroys the first ServerDatabase before a second one on the same config
        // runs prepareSchema, as a server restart would.
        ServerDatabase database(config());
        ASSERT_TRUE(database.prepareSchema().ok);
        ASSERT_TRUE(
            database
                .run([&](DbContext &s) {
                    for (const auto &user : users)
                        s.exec(QStringLiteral(
                                   "INSERT INTO TUser (UserID,DeptID,UserName,UserCode,Psw) VALUES (?,1,?,?,?)"),
                               {user.id, QString::fromLatin1(user.code), QString::fromLatin1(user.code), user.stored});
                })
                .ok);
    }
    ServerDatabase restarted(config());
    ASSERT_TRUE(restarted.prepareSchema().ok);
    for (const auto &user : users) {
        QString stored;
        ASSERT_TRUE(restarted
                        .run([&](DbContext &s) {
                            QSqlQuery q = s.exec(QStringLiteral("SELECT Psw FROM TUser WHERE UserID=?"), {user.id});
                            ASSERT_TRUE(q.next());
                            stored = q.value(0).toString();
                        })
                        .ok);
        // Even the empty stored value must now be a hash, and each user's password must verify
        // against it without asking for another rehash.
        EXPECT_TRUE(passwords::isHash(stored)) << user.code;
        const passwords::Verdict verdict = passwords::verify(user.password, stored);
        EXPECT_TRUE(verdict.ok && !verdict.needsRehash) << user.code;
    }
}

INSTANTIATE_ON_ENGINES(LegacyPasswordTest);

} // namespace
