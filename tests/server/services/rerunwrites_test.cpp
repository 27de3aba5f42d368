/*
 * Checks that a write handed to a WriteBatch stores the same record only once when the batch runs
 * it a second time. kWrites holds one write each for a shared file, an announcement, a plan and a
 * stored message. Each write stores a record built by a new* helper and returns its bytes as read
 * back, with the key zeroed. The test runs each write once alone, then in a batch followed by
 * failingWrite. It expects two runs of the write, the same bytes both times, and two rows in the
 * write's table.
 */
#include "servicesdbtest.h"

#include <boardstore.h>
#include <fileregister.h>
#include <msgstore.h>
#include <planstore.h>
#include <records.h>
#include <wiredate.h>
#include <writebatch.h>

#include <QByteArray>
#include <QDate>
#include <QSqlQuery>
#include <QVariant>

#include <functional>

namespace {

// Fixed time passed to the saveFor calls and used for the record dates, so both runs build
// identical records.
const QDateTime kNow = QDateTime(QDate(2026, 5, 20), QTime(15, 0));

template <typename Record>
QByteArray bytesOf(const Record &record)
{
    // Raw bytes, padding included; comparison works because every record starts zero-initialised
    // through {}.
    return QByteArray(reinterpret_cast<const char *>(&record), sizeof record);
}

// A write the server hands to the database, storing one record and reading it back with
// its key cleared (the key of a write that ran twice may differ from the one it got alone).
struct StoringWrite {
    const char *name;
    const char *table;
    std::function<QByteArray(DbContext &)> store;
};

TCBFile newFile()
{
    TCBFile file{};
    file.Roles = 3;
    file.FromID = 4;
    file.FromName.set(QStringLiteral("Zhao"));
    file.TrueFileName.set(QStringLiteral("plan.xls"));
    file.CreateFileName.set(QStringLiteral("20260520150000000p"));
    file.FileSize = 1234;
    file.Remark.set(QStringLiteral("备注"));
    return file;
}

TCBBoardMSG newBoard()
{
    TCBBoardMSG board{};
    board.FromID = 4;
    board.FromName.set(QStringLiteral("author"));
    board.TypeID = 3;
    board.ToList.set(QStringLiteral(",5,"));
    board.HintDate = toWireDate(kNow.addDays(1));
    board.Title.set(QStringLiteral("通知"));
    setLongText(board.Content, board.Length, QByteArray("body"));
    return board;
}

TCBPlanAll newPlan()
{
    TCBPlanAll plan{};
    TCBPlan &head = plan.CBPlan;
    head.ToID = 5;
    head.ToName.set(QStringLiteral("u5"));
    head.FromID = 4;
    head.FromName.set(QStringLiteral("u4"));
    head.BeginDate = toWireDate(kNow);
    head.TheMonth = 5;
    head.TheDay = 20;
    head.Title.set(QStringLiteral("周报"));
    setLongText(plan.Content, plan.Length, QByteArray("content"));
    return plan;
}

TCBMsg newMessage()
{
    TCBMsg message{};
    message.FromObj.set(QStringLiteral("Zhao"));
    message.toObj = 5;
    message.SendDateTime = toWireDate(kNow);
    message.Title.set(QStringLiteral("标题"));
    message.Content.set(QStringLiteral("你好"));
    return message;
}

const StoringWrite kWrites[] = {
    {"shared file", "TFiles",
     [](DbContext &db) {
         FileRegister files(db);
         // Reads the file back by the key that saveFor returned.
         TCBFile back = *files.read(files.saveFor(4, newFile(), kNow)->ID);
         back.ID = 0;
         return bytesOf(back);
     }},
    {"announcement", "TBoard",
     [](DbContext &db) {
         BoardStore boards(db);
         TCBBoardMSG back = *boards.read(boards.saveFor(4, newBoard(), kNow)->id);
         back.id = 0;
         return bytesOf(back);
     }},
    {"plan", "TPlan",
     [](DbContext &db) {
         TCBPlanAll stored = PlanStore(db).insertAndRead(newPlan());
         stored.CBPlan.id = 0;
         return bytesOf(stored);
     }},
    {"stored message", "TMsg",
     [](DbContext &db) {
         MsgStore messages(db);
         messages.insertFor({Recipients::Kind::User, 5}, newMessage());
         // Takes the last entry that storedFor returns for user 5.
         TCBMsg back = messages.storedFor(5).last();
         back.id = 0;
         return bytesOf(back);
     }},
};

class RerunWritesTest : public ServicesDbTest
{
protected:
    int rows(const QString &table)
    {
        // Stays -1 if the query returns no row.
        int count = -1;
        run([&](DbContext &db) {
            QSqlQuery row = db.exec(QStringLiteral("SELECT COUNT(*) FROM ") + table);
            count = row.next() ? row.value(0).toInt() : -1;
        });
        return count;
    }
};

// When another write of its batch fails, the batch runs again: a write that ran before the
// failure runs twice and must store what it stores alone, once.
TEST_P(RerunWritesTest, AWriteRunAgainStoresWhatItStoresAlone)
{
    // User 5 is the recipient of the stored message.
    addUser(5, 1, QStringLiteral("u5"));
    WriteBatch batch(m_testDb->config());
    for (const StoringWrite &write : kWrites) {
        SCOPED_TRACE(write.name);
        QByteArray alone;
        QByteArray again;
        int runs = 0;
        const DbOperation storeAgain = [&](DbContext &db) {
            ++runs;
            again = write.store(db);
        };
        ASSERT_TRUE(batch.runAlone([&](DbContext &db) { alone = write.store(db); }));
        // storeAgain runs before failingWrite, so the failure forces the batch to run again, and
        // storeAgain with it.
        const std::vector<DbResult> results = batch.run({storeAgain, failingWrite});
        EXPECT_EQ(runs, 2);
        EXPECT_TRUE(results[0].ok) << results[0].error.toStdString();
        EXPECT_FALSE(results[1].ok);
        EXPECT_EQ(again, alone);
        // One row comes from the run alone and one from the batch; a write duplicated by the rerun
        // would leave 3.
        EXPECT_EQ(rows(QString::fromLatin1(write.table)), 2);
    }
}

// Instantiates the RerunWritesTest cases for the engines this macro covers.
INSTANTIATE_ON_ENGINES(RerunWritesTest);

} // namespace
