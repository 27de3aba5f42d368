/*
 * Drives the server's plan requests end to end. Test clients log in with ready(), send records
 * with exchange() and read what arrives with collect() or from loginSteps. Each test checks what
 * comes back to the sender and what reaches the other party, either online or at next login. It
 * also checks what is left in TPlan and TMsg. newPlan builds a plan from recipient, publisher,
 * begin date, title and optional content; planRequest names a plan id. The first plan of each test
 * gets id 1, which later requests rely on.
 */
#include "serviceplans.h"
#include "servicetestbase.h"

#include <QDate>

namespace {

using serviceplans::newPlan;
using serviceplans::planRequest;

class PlanServiceTest : public ServiceTest
{
protected:
    // Counts every stored message, to see whether a plan left a notice behind.
    int storedMessages() { return count(QStringLiteral("select count(*) from TMsg")); }
};

// A plan a user gives herself comes straight back as a headline with id 1, both parties set to her
// id 2 and TypeID 0. No notice is stored.
TEST_P(PlanServiceTest, PlanToOneselfComesBackAsHeadlineAndStoresNoNotice)
{
    auto ann = ready(QStringLiteral("ann"));
    const QVector<TCBPlan> back =
        recordsWithCode<skSendPlan>(exchange(*ann, skSendPlan, newPlan("ann", "ann", today, "mine")));
    ASSERT_EQ(back.size(), 1);
    EXPECT_EQ(back[0].id, 1);
    EXPECT_EQ(back[0].ToID, 2);
    EXPECT_EQ(back[0].FromID, 2);
    EXPECT_EQ(back[0].TypeID, 0);
    EXPECT_EQ(back[0].Title.text(), QStringLiteral("mine"));
    EXPECT_EQ(storedMessages(), 0);
}

TEST_P(PlanServiceTest, AssigneeOnAnotherMonthGetsTheNoticeButNoHeadline)
{
    auto boss = ready(QStringLiteral("boss"));
    // Ben's board shows next month, so a plan begun today does not appear there. He gets the
    // stored notice only, and its text differs from the one ann and eve receive.
    auto ben = ready(QStringLiteral("ben"), 20000, QDate::currentDate().addMonths(1));
    collect(*boss); // ben's state
    EXPECT_TRUE(exchange(*boss, skSendPlan, newPlan("ben", "boss", today, "report")).isEmpty());

    const QVector<Message> received = collect(*ben);
    EXPECT_TRUE(withCode(received, skSendPlan).isEmpty());
    const QVector<TCBMsg> notices = recordsWithCode<skMsg>(received);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].Planid, 1);
    EXPECT_EQ(notices[0].SendTicket, 1u);
    // The notice names System as sender, carries the plan title as content and holds the plan id
    // in Planid.
    EXPECT_EQ(notices[0].Title.text(), QStringLiteral("You have new work! Check"));
    EXPECT_EQ(notices[0].FromObj.text(), QStringLiteral("System"));
    EXPECT_EQ(notices[0].Content.text(), QStringLiteral("report"));
    EXPECT_EQ(storedMessages(), 1);
}

TEST_P(PlanServiceTest, AssigneeOnThePlansMonthGetsHeadlineThenNotice)
{
    auto boss = ready(QStringLiteral("boss"));
    auto ann = ready(QStringLiteral("ann"));
    exchange(*boss, skSendPlan, newPlan("ann", "boss", today, "visit"));
    const QVector<Message> received = collect(*ann);
    // When the assignee is online on the plan's month, exactly two records arrive: the headline
    // first and then the notice.
    ASSERT_EQ(received.size(), 2);
    EXPECT_EQ(received[0].code, skSendPlan);
    EXPECT_EQ(toClient::read<skSendPlan>(received[0]).FromName.text(), QStringLiteral("boss"));
    EXPECT_EQ(received[1].code, skMsg);
    EXPECT_EQ(toClient::read<skMsg>(received[1]).Title.text(), QStringLiteral("你有新的工作!请查看"));
}

TEST_P(PlanServiceTest, OfflineAssigneeFindsNoticeAndMonthListAtNextLogin)
{
    auto boss = ready(QStringLiteral("boss"));
    exchange(*boss, skSendPlan, newPlan("eve", "boss", today, "stocktake"));
    // Eve was offline when the plan was sent, so both the notice and the headline come from her
    // login. The headline's ToID reads 0.
    ready(QStringLiteral("eve"));

    const QVector<TCBMsg> messages = recordsWithCode<skMsg>(loginSteps);
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0].TypeID, -1); // the month summary comes first
    EXPECT_EQ(messages[1].TypeID, 0);
    EXPECT_EQ(messages[1].Planid, 1);
    EXPECT_EQ(messages[1].Title.text(), QStringLiteral("你有新的工作!请查看"));
    const QVector<TCBPlan> headlines = recordsWithCode<skSendPlan>(loginSteps);
    ASSERT_EQ(headlines.size(), 1);
    EXPECT_EQ(headlines[0].Title.text(), QStringLiteral("stocktake"));
    EXPECT_EQ(headlines[0].ToID, 0);
}

TEST_P(PlanServiceTest, ProgressAndCommentNoticesReachTheOtherPartyInTheAssigneesLanguage)
{
    auto boss = ready(QStringLiteral("boss"));
    auto ben = ready(QStringLiteral("ben"), 20000);
    exchange(*boss, skSendPlan, newPlan("ben", "boss", today, "audit"));
    collect(*ben);

    // The assignee sends progress with TypeID -2 and status 1. She gets the updated headline back,
    // and the publisher, id 1, receives a notice.
    TCBPlanAll progress = newPlan("ben", "ben", today, "audit");
    progress.CBPlan.id = 1;
    progress.CBPlan.TypeID = -2;
    progress.CBPlan.Status = 1;
    progress.DoText.set(QStringLiteral("half done"));
    const QVector<TCBPlan> headline = recordsWithCode<skSendPlan>(exchange(*ben, skUpdatePlan, progress));
    ASSERT_EQ(headline.size(), 1);
    EXPECT_EQ(headline[0].Status, 1);
    EXPECT_EQ(headline[0].FromID, 1);
    const QVector<TCBMsg> toPublisher = recordsWithCode<skMsg>(collect(*boss));
    ASSERT_EQ(toPublisher.size(), 1);
    EXPECT_EQ(toPublisher[0].Title.text(), QStringLiteral("You publish the progress of the work, you see!"));

    // A comment from the publisher brings the assignee no headline, only a notice.
    TCBPlanAll comment = newPlan("ben", "boss", today, "audit");
    comment.CBPlan.id = 1;
    comment.CBPlan.Status = 1;
    comment.ReText.set(QStringLiteral("good"));
    EXPECT_TRUE(exchange(*boss, skRePlan, comment).isEmpty());
    const QVector<Message> toAssignee = collect(*ben);
    EXPECT_TRUE(withCode(toAssignee, skSendPlan).isEmpty());
    const QVector<TCBMsg> notices = recordsWithCode<skMsg>(toAssignee);
    // The new-plan notice, still unconfirmed, went out on this connection already.
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].Title.text(), QStringLiteral("Your work is written, you see!"));
}

TEST_P(PlanServiceTest, PlanDetailsIgnoreMinusOneAndEchoAnUnknownId)
{
    auto ann = ready(QStringLiteral("ann"));
    // A detail request for id -1 gets no answer. An unknown id is echoed with the request's title
    // and a Length of 0.
    EXPECT_TRUE(exchange(*ann, skPlanInfo, planRequest(-1)).isEmpty());

    TCBPlan unknown = planRequest(4242);
    unknown.Title.set(QStringLiteral("as asked"));
    const QVector<TCBPlanAll> answer = recordsWithCode<skPlanInfo>(exchange(*ann, skPlanInfo, unknown));
    ASSERT_EQ(answer.size(), 1);
    EXPECT_EQ(answer[0].CBPlan.id, 4242);
    EXPECT_EQ(answer[0].CBPlan.Title.text(), QStringLiteral("as asked"));
    EXPECT_EQ(answer[0].Length, 0);
}

TEST_P(PlanServiceTest, ContentOf1040BytesIsStoredAs1024ByANewPlanAndWholeByAComment)
{
    auto boss = ready(QStringLiteral("boss"));
    const QByteArray content(1040, 'z');
    exchange(*boss, skSendPlan, newPlan("ann", "boss", today, "long", content));
    // Reads the stored content length through a detail request, or -1 if no answer arrives.
    const auto lengthNow = [&] {
        const QVector<TCBPlanAll> info =
            recordsWithCode<skPlanInfo>(exchange(*boss, skPlanInfo, planRequest(1)));
        return info.isEmpty() ? -1 : info[0].Length;
    };
    EXPECT_EQ(lengthNow(), 1024);

    TCBPlanAll comment = newPlan("ann", "boss", today, "long", content);
    comment.CBPlan.id = 1;
    // A comment with the same content stores all 1040 bytes, where the new plan kept 1024.
    exchange(*boss, skRePlan, comment);
    EXPECT_EQ(lengthNow(), 1040);
}

TEST_P(PlanServiceTest, MonthRequestSendsTheMonthAndItsSummary)
{
    auto boss = ready(QStringLiteral("boss"));
    const QDateTime later = today.addMonths(2);
    // Three plans two months ahead, spread over two days, so none is on the month dan logs in to.
    for (int i = 0; i < 3; ++i)
        exchange(*boss, skSendPlan, newPlan("dan", "boss", later.addDays(i % 2), QStringLiteral("p%1").arg(i)));
    auto dan = ready(QStringLiteral("dan"));

    TCBUpdateWho request{};
    request.ID = 99; // the request always concerns the sender
    request.TheYear = later.date().year();
    request.TheMonth = later.date().month();
    const QVector<Message> month = exchange(*dan, skUPdateAllPlan, request);
    EXPECT_EQ(withCode(month, skSendPlan).size(), 3);
    const QVector<TCBMsg> summary = recordsWithCode<skMsg>(month);
    ASSERT_EQ(summary.size(), 1);
    // The summary has id 0 and TypeID -1, and its counts cover the three plans of that month.
    EXPECT_EQ(summary[0].Title.text(), QString::number(request.TheMonth) + QStringLiteral("月份工作状态统计"));
    EXPECT_EQ(summary[0].Content.text(), QStringLiteral("待办:3正办:0办完:0暂停件数:0合计件数:3"));
    EXPECT_EQ(summary[0].TypeID, -1);
    EXPECT_EQ(summary[0].id, 0);

    // The board now shows that month: a new plan there is pushed.
    const QVector<Message> pushed = [&] {
        exchange(*boss, skSendPlan, newPlan("dan", "boss", later, "pushed"));
        return collect(*dan);
    }();
    EXPECT_EQ(withCode(pushed, skSendPlan).size(), 1);

    // The following month holds none of dan's plans, so the request gets no answer at all.
    request.TheMonth = later.date().addMonths(1).month();
    request.TheYear = later.date().addMonths(1).year();
    EXPECT_TRUE(exchange(*dan, skUPdateAllPlan, request).isEmpty());
}

TEST_P(PlanServiceTest, QueryFindsTheSendersPlansStrictlyBetweenTheDates)
{
    auto boss = ready(QStringLiteral("boss"));
    exchange(*boss, skSendPlan, newPlan("ann", "boss", today, "at the bound"));
    exchange(*boss, skSendPlan, newPlan("ann", "boss", today.addDays(1), "assigned"));
    exchange(*boss, skSendPlan, newPlan("ben", "boss", today.addDays(1), "not ann's"));
    auto ann = ready(QStringLiteral("ann"));
    exchange(*ann, skSendPlan, newPlan("li", "ann", today.addDays(2), "published"));

    TCBQuery query{};
    query.BeginDate = toWireDate(today);
    query.EndDate = toWireDate(today.addDays(3));
    query.Status = -1;
    query.ID = 1; // names somebody else: ignored, the sender's plans are searched
    const QVector<TCBSendQury> found = recordsWithCode<skSendQuery>(exchange(*ann, skSendQuery, query));
    // The plan at today falls on the exclusive bound, and ben's plan is not ann's. The two that
    // remain are numbered in order through Current, with Count giving the total.
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found[0].Current, 1);
    EXPECT_EQ(found[0].Count, 2);
    EXPECT_EQ(found[0].PlanData.CBPlan.Title.text(), QStringLiteral("assigned"));
    EXPECT_EQ(found[1].Current, 2);
    EXPECT_EQ(found[1].PlanData.CBPlan.Title.text(), QStringLiteral("published"));

    // Equal bounds leave no date strictly between them, so nothing is sent back.
    query.EndDate = query.BeginDate;
    EXPECT_TRUE(exchange(*ann, skSendQuery, query).isEmpty());
}

TEST_P(PlanServiceTest, LevelTwoStatusStatisticsCoverTheSubDepartments)
{
    auto boss = ready(QStringLiteral("boss"));
    // The boss gives one plan to each of four users, and dan makes one for himself, so five
    // department and name rows exist.
    for (const char *to : {"ann", "ben", "cat", "eve"})
        exchange(*boss, skSendPlan, newPlan(to, "boss", today, "p"));
    auto dan = ready(QStringLiteral("dan"));
    exchange(*dan, skSendPlan, newPlan("dan", "dan", today, "own"));

    const auto names = [&](TestClient &client) {
        QStringList found;
        for (const TCBSendQuryStatus &row :
             recordsWithCode<skQueryStatus>(exchange(client, skQueryCon, TCBQueryCon{})))
            found << row.CBStatus.DeptName.text() + u'/' + row.CBStatus.toName.text();
        return found;
    };
    // The boss sees every department in name order, while dan sees only his own row.
    EXPECT_EQ(names(*boss), QStringList({"Depot/eve", "Office/dan", "Sales/ann", "Works/ben", "Works East/cat"}));
    EXPECT_EQ(names(*dan), QStringList({"Office/dan"}));

    auto ben = ready(QStringLiteral("ben"));
    TCBQueryCon works{};
    // 'works' matches Works and Works East without regard to case. The second row is numbered 2 of
    // 2, with nodo and allCount both 1.
    works.DeptName.set(QStringLiteral("works"));
    const QVector<TCBSendQuryStatus> rows =
        recordsWithCode<skQueryStatus>(exchange(*boss, skQueryCon, works));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].Current, 2);
    EXPECT_EQ(rows[1].Count, 2);
    EXPECT_EQ(rows[1].CBStatus.nodo, 1);
    EXPECT_EQ(rows[1].CBStatus.allCount, 1);
}

TEST_P(PlanServiceTest, DeletionReachesTheOnlineAssignee)
{
    auto boss = ready(QStringLiteral("boss"));
    auto ann = ready(QStringLiteral("ann"));
    exchange(*boss, skSendPlan, newPlan("ann", "boss", today, "gone soon"));
    collect(*ann);
    TCBPlan deletion = planRequest(1);
    deletion.Title.set(QStringLiteral("gone soon"));
    // The boss gets no answer, ann receives the plan id, and the row leaves TPlan.
    EXPECT_TRUE(exchange(*boss, skDelPlan, deletion).isEmpty());
    const QVector<TCBPlan> received = recordsWithCode<skDelPlan>(collect(*ann));
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received[0].id, 1);
    EXPECT_EQ(server->countRows(QStringLiteral("select count(*) from TPlan")), 0);
}

INSTANTIATE_ON_ENGINES(PlanServiceTest);

} // namespace
