/*
 * Tests PlanStore against each engine the fixture is instantiated on. makePlan builds a complete
 * plan record, the insert helper stores it inside run(), and each test reads it back, updates it
 * or lists it to check what the store keeps, drops or derives. The first test expects keys 1 and 2
 * from its two inserts, so it relies on the plan table starting empty. The update tests check that
 * the assignee path and the publisher path write separate fields, and that a plan with status 2
 * refuses both. The month queries are checked for filtering by assignee and month, for ordering
 * and for counting by status.
 */
#include "servicesdbtest.h"

#include <planreports.h>
#include <planstore.h>
#include <records.h>
#include <wiredate.h>

#include <QDate>

namespace {

// Names both parties "u<id>", so later checks can expect names such as "u8". Month and day come
// from begin, but TheYear disagrees with it, so reading back 2026 shows that the stored year is
// derived from BeginDate.
TCBPlanAll makePlan(int toId, int fromId, const QDateTime &begin, const QString &title, int status = 0)
{
    TCBPlanAll plan{};
    TCBPlan &head = plan.CBPlan;
    // The inserts return 1 and 2 despite this -1, so the store assigns the key and does not take
    // it from the record.
    head.id = -1;
    head.ToID = toId;
    head.ToName.set(QStringLiteral("u%1").arg(toId));
    head.FromID = fromId;
    head.FromName.set(QStringLiteral("u%1").arg(fromId));
    head.BeginDate = toWireDate(begin);
    head.TheYear = 1999; // the stored year comes from BeginDate
    head.TheMonth = begin.date().month();
    head.TheDay = begin.date().day();
    head.Status = status;
    head.priority = 2;
    head.TheCell = 9;
    head.Title.set(title);
    // "content" is the body that the assignee-update test expects to survive an update carrying
    // different content.
    setLongText(plan.Content, plan.Length, QByteArray("content"));
    return plan;
}

class PlanStoreTest : public ServicesDbTest
{
protected:
    // Copies the key out through the captured variable; it stays 0 if run() never calls the
    // lambda.
    int insert(const TCBPlanAll &plan)
    {
        int id = 0;
        run([&](DbContext &s) { id = PlanStore(s).insert(plan); });
        return id;
    }

    // Shared base date, 2026-05-03 09:30; the month tests shift it by days or months to land
    // inside or outside May.
    const QDateTime m_may3 = QDateTime(QDate(2026, 5, 3), QTime(9, 30));
};

TEST_P(PlanStoreTest, NewPlanIsReadBackWithItsYearFromTheDateAndKeysFromOne)
{
    TCBPlanAll plan = makePlan(7, 8, m_may3, QStringLiteral("周报"));
    // The percent sign must come back as a literal byte; the Chinese title checks that non-ASCII
    // text survives the round trip.
    setLongText(plan.Content, plan.Length, QByteArray("x%y"));
    EXPECT_EQ(insert(plan), 1);
    EXPECT_EQ(insert(plan), 2);

    TCBPlanAll back{};
    back.CBPlan.id = 1;
    bool found = false;
    run([&](DbContext &s) { found = PlanStore(s).read(1, back); });
    ASSERT_TRUE(found);
    EXPECT_EQ(back.CBPlan.id, 1);
    EXPECT_EQ(back.CBPlan.ToID, 7);
    EXPECT_EQ(back.CBPlan.FromID, 8);
    // 2026 comes from BeginDate, not from the 1999 that makePlan put in TheYear.
    EXPECT_EQ(back.CBPlan.TheYear, 2026);
    EXPECT_EQ(back.CBPlan.TheDay, 3);
    EXPECT_EQ(back.CBPlan.TheCell, 9);
    EXPECT_EQ(back.CBPlan.priority, 2);
    EXPECT_EQ(back.CBPlan.Title.text(), QStringLiteral("周报"));
    EXPECT_EQ(fromWireDate(back.CBPlan.BeginDate), m_may3);
    EXPECT_EQ(longTextBytes(back.Content, back.Length), QByteArray("x%y"));
}

TEST_P(PlanStoreTest, ReadingAnUnknownPlanLeavesTheRecordAsItWas)
{
    TCBPlanAll plan = makePlan(7, 8, m_may3, QStringLiteral("asked"));
    // A full copy is kept so that a miss can be checked byte for byte, padding included, against
    // the untouched record.
    const TCBPlanAll before = plan;
    bool found = true;
    run([&](DbContext &s) { found = PlanStore(s).read(99, plan); });
    EXPECT_FALSE(found);
    EXPECT_EQ(std::memcmp(&plan, &before, sizeof plan), 0);
}

// Checks that insert stores a Length of 1024 for 1040 bytes, while a later publisher update stores
// the full length of 1040.
TEST_P(PlanStoreTest, ContentOf1040BytesIsCutTo1024ByANewPlanAndKeptWholeByAComment)
{
    const QByteArray content(1040, 'a');
    TCBPlanAll plan = makePlan(7, 8, m_may3, QStringLiteral("long"));
    setLongText(plan.Content, plan.Length, content);
    const int id = insert(plan);

    TCBPlanAll back{};
    run([&](DbContext &s) { PlanStore(s).read(id, back); });
    EXPECT_EQ(back.Length, 1024);

    plan.CBPlan.id = id;
    plan.ReText.set(QStringLiteral("好"));
    // ReLength is set by hand to 2 and must be read back unchanged.
    plan.ReLength = 2;
    plan.CBPlan.Status = 1;
    run([&](DbContext &s) {
        PlanStore store(s);
        store.updateByPublisher(plan);
        store.read(id, back);
    });
    EXPECT_EQ(back.Length, 1040);
    // Content holds at most kLongTextMaxBytes, so the bytes are compared with that prefix even
    // though Length reports 1040.
    EXPECT_EQ(longTextBytes(back.Content, back.Length), content.left(kLongTextMaxBytes));
    EXPECT_EQ(back.ReText.text(), QStringLiteral("好"));
    EXPECT_EQ(back.ReLength, 2);
    EXPECT_EQ(back.CBPlan.Status, 1);
}

TEST_P(PlanStoreTest, AssigneeUpdateChangesTitleFeedbackAttachmentAndStatusOnly)
{
    const int id = insert(makePlan(7, 8, m_may3, QStringLiteral("before")));
    // Differs from the stored plan in FromID, date, title, status and content; only the title,
    // status, feedback and attachment names are expected to change.
    TCBPlanAll update = makePlan(7, 7, m_may3.addDays(3), QStringLiteral("after"), 2);
    update.CBPlan.id = id;
    update.DoText.set(QStringLiteral("done it"));
    update.FileName.set(QStringLiteral("20260503093000000p"));
    update.TrueFileName.set(QStringLiteral("a.doc"));
    setLongText(update.Content, update.Length, QByteArray("ignored"));

    TCBPlanAll back{};
    run([&](DbContext &s) {
        PlanStore store(s);
        store.updateByAssignee(update);
        store.read(id, back);
    });
    EXPECT_EQ(back.CBPlan.Title.text(), QStringLiteral("after"));
    EXPECT_EQ(back.CBPlan.Status, 2);
    EXPECT_EQ(back.DoText.text(), QStringLiteral("done it"));
    EXPECT_EQ(back.FileName.text(), QStringLiteral("20260503093000000p"));
    EXPECT_EQ(back.TrueFileName.text(), QStringLiteral("a.doc"));
    EXPECT_EQ(back.CBPlan.FromID, 8);
    EXPECT_EQ(fromWireDate(back.CBPlan.BeginDate), m_may3);
    // The "ignored" content did not replace the inserted body.
    EXPECT_EQ(longTextBytes(back.Content, back.Length), QByteArray("content"));
}

TEST_P(PlanStoreTest, EachPartyWritesItsOwnFieldsAndNobodyChangesADonePlan)
{
    const int id = insert(makePlan(7, 8, m_may3, QStringLiteral("asked")));
    TCBPlanAll progress = makePlan(7, 8, m_may3, QStringLiteral("asked"), 1);
    progress.CBPlan.id = id;
    progress.DoText.set(QStringLiteral("on it"));
    TCBPlanAll comment = makePlan(7, 8, m_may3, QStringLiteral("retitled"), 1);
    comment.CBPlan.id = id;
    comment.ReText.set(QStringLiteral("thanks"));
    // A stale DoText in the publisher's copy must not overwrite the assignee's "on it".
    comment.DoText.set(QStringLiteral("stale feedback"));

    TCBPlanAll back{};
    run([&](DbContext &s) {
        PlanStore store(s);
        EXPECT_TRUE(store.updateByAssignee(progress));
        EXPECT_TRUE(store.updateByPublisher(comment));
        store.read(id, back);
    });
    EXPECT_EQ(back.CBPlan.Title.text(), QStringLiteral("retitled"));
    EXPECT_EQ(back.ReText.text(), QStringLiteral("thanks"));
    EXPECT_EQ(back.DoText.text(), QStringLiteral("on it"));

    // The assignee finishes; a comment from a copy opened before must not set it back.
    progress.CBPlan.Status = 2;
    comment.CBPlan.Status = 0;
    comment.ReText.set(QStringLiteral("late"));
    run([&](DbContext &s) {
        PlanStore store(s);
        EXPECT_TRUE(store.updateByAssignee(progress));
        EXPECT_FALSE(store.updateByPublisher(comment));
        // Once status 2 is stored, even the assignee's own identical update returns false.
        EXPECT_FALSE(store.updateByAssignee(progress));
        store.read(id, back);
    });
    EXPECT_EQ(back.CBPlan.Status, 2);
    // The late comment was dropped, so ReText keeps the earlier value.
    EXPECT_EQ(back.ReText.text(), QStringLiteral("thanks"));
}

TEST_P(PlanStoreTest, MonthListHoldsTheAssigneesPlansOfThatMonthHighestStatusFirst)
{
    insert(makePlan(7, 8, m_may3, QStringLiteral("todo"), 0));
    insert(makePlan(7, 8, m_may3.addDays(1), QStringLiteral("done"), 2));
    insert(makePlan(7, 8, m_may3.addMonths(1), QStringLiteral("june")));
    insert(makePlan(8, 7, m_may3, QStringLiteral("other assignee")));

    QList<TCBPlan> plans;
    run([&](DbContext &s) { plans = PlanStore(s).monthList(7, 2026, 5); });
    ASSERT_EQ(plans.size(), 2);
    EXPECT_EQ(plans[0].Title.text(), QStringLiteral("done"));
    EXPECT_EQ(plans[1].Title.text(), QStringLiteral("todo"));
    // List entries come back with both party ids as 0, but FromName still holds "u8".
    EXPECT_EQ(plans[0].ToID, 0);
    EXPECT_EQ(plans[0].FromID, 0);
    EXPECT_EQ(plans[0].FromName.text(), QStringLiteral("u8"));
    EXPECT_EQ(fromWireDate(plans[1].BeginDate), m_may3);
}

TEST_P(PlanStoreTest, MonthCountsSumEachStatusOfTheMonthOnly)
{
    // Three plans with status 0, one with 1 and four with 2 give noDo 3, doing 1, done 4 and all
    // 8; stop stays 0.
    for (int status : {0, 0, 0, 1, 2, 2, 2, 2})
        insert(makePlan(7, 8, m_may3, QStringLiteral("p"), status));
    // June 1 at midnight and April 30 at 23:59:59 are the nearest instants outside May and must
    // not be counted.
    insert(makePlan(7, 8, QDateTime(QDate(2026, 6, 1), QTime(0, 0)), QStringLiteral("june")));
    insert(makePlan(7, 8, QDateTime(QDate(2026, 4, 30), QTime(23, 59, 59)), QStringLiteral("april")));

    planmessages::MonthCounts may, july;
    run([&](DbContext &s) {
        PlanStore store(s);
        may = store.monthCounts(7, 2026, 5);
        july = store.monthCounts(7, 2026, 7);
    });
    EXPECT_EQ(may.noDo, 3);
    EXPECT_EQ(may.doing, 1);
    EXPECT_EQ(may.done, 4);
    EXPECT_EQ(may.stop, 0);
    EXPECT_EQ(may.all, 8);
    // No plan is dated July, so every count is zero.
    EXPECT_EQ(july.all, 0);
}

TEST_P(PlanStoreTest, LanguageIsWrittenToTheUser)
{
    // A TUser row must exist for saveLanguage to update; the value is then read back with plain
    // SQL.
    addUser(7, 1, QStringLiteral("Seven"));
    int lang = 0;
    run([&](DbContext &s) {
        PlanStore(s).saveLanguage(7, 20000);
        QSqlQuery row = s.exec(QStringLiteral("select Lang from TUser where UserID=7"));
        row.next();
        lang = row.value(0).toInt();
    });
    EXPECT_EQ(lang, 20000);
}

TEST_P(PlanStoreTest, DeletedPlanIsGone)
{
    const int id = insert(makePlan(7, 8, m_may3, QStringLiteral("gone")));
    std::optional<PlanParties> before, after;
    run([&](DbContext &s) {
        PlanStore store(s);
        // parties() gives both ids while the plan exists and an empty optional once it is removed.
        before = store.parties(id);
        store.remove(id);
        after = store.parties(id);
    });
    ASSERT_TRUE(before.has_value());
    EXPECT_EQ(before->toId, 7);
    EXPECT_EQ(before->fromId, 8);
    EXPECT_FALSE(after.has_value());
}

// Instantiates the PlanStoreTest cases for the engines this macro covers.
INSTANTIATE_ON_ENGINES(PlanStoreTest);

} // namespace
