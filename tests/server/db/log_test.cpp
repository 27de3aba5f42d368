/*
 * Checks what ServerDatabase writes to its log sink when a statement fails. The statement text and
 * each placeholder appear, with numbers quoted, text values withheld and the password value
 * masked. A second case does the same for the positional values of a failing password update. A
 * standalone case checks that DbLog::placeholderNames skips names inside quoted literals. A mutex
 * guards the collected lines.
 */
#include "dbfixture.h"

#include <serverdatabase.h>

#include <QStringList>

#include <mutex>

namespace {

class QueryLogTest : public DbTest
{};

TEST_P(QueryLogTest, FailingStatementIsLoggedWithItsNumbersButNoTextOrPassword)
{
    ServerDatabase database(config());
    ASSERT_TRUE(database.prepareSchema().ok);
    std::mutex mutex;
    QStringList lines;
    database.setLogSink([&](const QString &line) {
        std::lock_guard lock(mutex);
        lines += line;
    });

    // The second insert breaks the key: the failure comes from running, after binding.
    const QString statement = QStringLiteral("INSERT INTO TUser (UserID,DeptID,UserName,UserCode,Psw) "
                                             "VALUES (:vID,1,:vName,:vCode,:vPsw)");
    const auto insert = [&](DbContext &s) {
        QSqlQuery q = s.prepare(statement);
        q.bindValue(QStringLiteral(":vID"), 17);
        q.bindValue(QStringLiteral(":vName"), QStringLiteral("赵六"));
        q.bindValue(QStringLiteral(":vCode"), QStringLiteral("zhao"));
        q.bindValue(QStringLiteral(":vPsw"), QStringLiteral("TopSecret9"));
        s.exec(q);
    };
    ASSERT_TRUE(database.run(insert).ok);
    const DbResult result = database.run(insert);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.isEmpty());

    std::lock_guard lock(mutex);
    // Exactly one line: the first, successful insert logs nothing, and only the failure is
    // written.
    ASSERT_EQ(lines.size(), 1);
    const QString &line = lines.first();
    EXPECT_TRUE(line.contains(statement)) << line.toStdString();
    // Each placeholder is shown by name. The text value becomes (text withheld), the number 17
    // appears quoted, and :vPsw becomes *** whatever its value.
    EXPECT_TRUE(line.contains(QStringLiteral(":vName=(text withheld)"))) << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral(":vID='17'"))) << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral(":vPsw=***"))) << line.toStdString();
    EXPECT_FALSE(line.contains(QStringLiteral("TopSecret9")));
    EXPECT_FALSE(line.contains(QStringLiteral("赵六")));
}

TEST_P(QueryLogTest, AFailedPasswordUpdateLeavesNoSecretInTheLog)
{
    ServerDatabase database(config());
    ASSERT_TRUE(database.prepareSchema().ok);
    QStringList lines;
    std::mutex mutex;
    database.setLogSink([&](const QString &line) {
        std::lock_guard lock(mutex);
        lines += line;
    });
    // Positional values as the stores bind them; taking another user's key makes the update fail.
    const QString hash = QStringLiteral("$argon2id$v=19$m=19456,t=2,p=1$c2FsdHNhbHQ$aGFzaGhhc2hoYXNo");
    const QString body = QStringLiteral("private plan body");
    ASSERT_TRUE(
        database
            .run([](DbContext &s) {
                for (const int id : {4, 5})
                    s.exec(QStringLiteral("INSERT INTO TUser (UserID,DeptID,UserName,UserCode) VALUES (?,1,'u',?)"),
                           {id, QStringLiteral("u%1").arg(id)});
            })
            .ok);
    const DbResult result = database.run([&](DbContext &s) {
        // Setting UserID to 4, which user 4 already holds, makes the update fail. The log may show
        // the numbers but neither the hash nor the body text.
        s.exec(QStringLiteral("UPDATE TUser SET UserID=?, UserName=?, Psw=? WHERE UserID=?"), {4, body, hash, 5});
    });
    EXPECT_FALSE(result.ok);
    std::lock_guard lock(mutex);
    const QString all = lines.join(u'\n');
    EXPECT_TRUE(all.contains(QStringLiteral("UPDATE TUser SET"))) << all.toStdString();
    // '5' is the quoted WHERE value, showing that numbers are still logged for positional values.
    EXPECT_TRUE(all.contains(QStringLiteral("'5'"))) << all.toStdString();
    EXPECT_FALSE(all.contains(hash)) << all.toStdString();
    // Also checks for the algorithm tag, so that no part of the hash appears in the log.
    EXPECT_FALSE(all.contains(QStringLiteral("argon2"))) << all.toStdString();
    EXPECT_FALSE(all.contains(body)) << all.toStdString();
}

INSTANTIATE_ON_ENGINES(QueryLogTest);

TEST(QueryLog, PlaceholderNamesOutsideQuotedTexts)
{
    // ':x' and '12:30' sit inside quoted literals and are skipped. :a appears twice but is listed
    // once, in the order of first use.
    EXPECT_EQ(DbLog::placeholderNames(QStringLiteral("select ':x', :a from t where b=:b and c=:a and d='12:30'")),
              (QStringList{":a", ":b"}));
}

} // namespace
