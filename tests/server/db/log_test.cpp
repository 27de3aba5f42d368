#include "dbfixture.h"

#include <serverdatabase.h>

#include <QStringList>

#include <mutex>

namespace {

class QueryLogTest : public DbTest
{
};

TEST_P(QueryLogTest, FailingStatementIsLoggedWithItsValuesButNoPassword)
{
    ServerDatabase database(config());
    ASSERT_TRUE(database.prepareSchema().ok);
    std::mutex mutex;
    QStringList lines;
    database.setLogSink([&](const QString& line) {
        std::lock_guard lock(mutex);
        lines += line;
    });

    // The second insert breaks the key: the failure comes from running, after binding.
    const QString statement = QStringLiteral("INSERT INTO TUser (UserID,DeptID,UserName,UserCode,Psw) "
                                             "VALUES (:vID,1,:vName,:vCode,:vPsw)");
    const auto insert = [&](DbContext& s) {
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
    ASSERT_EQ(lines.size(), 1);
    const QString& line = lines.first();
    EXPECT_TRUE(line.contains(statement)) << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral(":vName='赵六'"))) << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral(":vID='17'"))) << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral(":vPsw=***"))) << line.toStdString();
    EXPECT_FALSE(line.contains(QStringLiteral("TopSecret9")));
}

INSTANTIATE_ON_ENGINES(QueryLogTest);

TEST(QueryLog, PlaceholderNamesOutsideQuotedTexts)
{
    EXPECT_EQ(DbLog::placeholderNames(QStringLiteral("select ':x', :a from t where b=:b and c=:a and d='12:30'")),
              (QStringList{":a", ":b"}));
}

} // namespace
