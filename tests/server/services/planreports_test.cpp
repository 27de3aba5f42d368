/*
 * Checks PlanReports, which answers plan searches and per-department status statistics, once for
 * each database engine. addPlan writes plans through PlanStore, so the reports read rows stored
 * the same way as in the service. query() is tested for its exclusive date bounds and its
 * restriction to plans the asker published or was assigned. It is also tested for the reduced
 * field set of its answer and for literal, case-blind text matching. statusStatistics() gets a
 * scope built from an Employee and a branch list. Its reach by level, its filters and its sums are
 * compared with the VStatus view.
 */
#include "servicesdbtest.h"

#include <planreports.h>
#include <planstore.h>
#include <records.h>
#include <statusscope.h>
#include <wiredate.h>

#include <QDate>
#include <QSqlQuery>

namespace {

class PlanReportsTest : public ServicesDbTest
{
protected:
    // Names are derived from ids as nameN, so the name filters and the statistics rows can be
    // checked against known strings. setLongText fills both Content and Length.
    void addPlan(int toId, int fromId, const QDateTime &begin, const QString &title, int status = 0,
                 const QByteArray &content = "text")
    {
        TCBPlanAll plan{};
        plan.CBPlan.ToID = toId;
        plan.CBPlan.ToName.set(QStringLiteral("name%1").arg(toId));
        plan.CBPlan.FromID = fromId;
        plan.CBPlan.FromName.set(QStringLiteral("name%1").arg(fromId));
        plan.CBPlan.BeginDate = toWireDate(begin);
        plan.CBPlan.Title.set(title);
        plan.CBPlan.Status = status;
        setLongText(plan.Content, plan.Length, content);
        run([&](DbContext &s) { PlanStore(s).insert(plan); });
    }

    QStringList queryTitles(const TCBQuery &conditions, int userId)
    {
        QList<TCBPlanAll> plans;
        run([&](DbContext &s) { plans = PlanReports(s).query(conditions, userId); });
        QStringList titles;
        for (const TCBPlanAll &plan : plans)
            titles << plan.CBPlan.Title.text();
        return titles;
    }

    // Status -1 lets plans of every status through, as the text cases show: plans of status 0 and
    // 2 both match under it.
    TCBQuery between(const QDateTime &from, const QDateTime &to)
    {
        TCBQuery query{};
        query.BeginDate = toWireDate(from);
        query.EndDate = toWireDate(to);
        query.Status = -1;
        return query;
    }

    // Each statistics test builds its scope the same way, through StatusScope::forUser from the
    // user and the branch list.
    QList<TCBStatus> statistics(const TCBQueryCon &conditions, const Employee &user, const QList<Branch> &branches)
    {
        QList<TCBStatus> rows;
        run([&](DbContext &s) {
            rows = PlanReports(s).statusStatistics(conditions, StatusScope::forUser(user, branches));
        });
        return rows;
    }

    const QDateTime m_day = QDateTime(QDate(2026, 5, 10), QTime(8, 0));
};

// Both bounds are exclusive, so the plans exactly at m_day and at m_day plus two days are dropped.
// Of the plans inside, user 1 sees the one assigned to it and the one it published. The plan from
// user 2 to user 3 is not user 1's.
TEST_P(PlanReportsTest, QueryBoundsAreExclusiveAndOnlyTheAskersPlansAreFound)
{
    addPlan(1, 2, m_day, QStringLiteral("at lower bound"));
    addPlan(1, 2, m_day.addSecs(1), QStringLiteral("inside, assigned"));
    addPlan(3, 1, m_day.addDays(1), QStringLiteral("inside, published"));
    addPlan(3, 2, m_day.addDays(1), QStringLiteral("inside, not a party"));
    addPlan(1, 2, m_day.addDays(2), QStringLiteral("at upper bound"));

    EXPECT_EQ(queryTitles(between(m_day, m_day.addDays(2)), 1),
              QStringList({QStringLiteral("inside, assigned"), QStringLiteral("inside, published")}));
}

// The answer leaves ToID and FromID at 0 while it carries FromName, Status and the begin date. Its
// 1500 bytes of content come back as a Length of 1024.
TEST_P(PlanReportsTest, QueryAnswerCarriesTheListedFieldsOnly)
{
    addPlan(1, 2, m_day, QStringLiteral("full"), 1, QByteArray(1500, 'c'));
    QList<TCBPlanAll> plans;
    run([&](DbContext &s) { plans = PlanReports(s).query(between(m_day.addDays(-1), m_day.addDays(1)), 1); });
    ASSERT_EQ(plans.size(), 1);
    const TCBPlanAll &plan = plans[0];
    EXPECT_EQ(plan.CBPlan.id, 1);
    EXPECT_EQ(plan.CBPlan.ToID, 0);
    EXPECT_EQ(plan.CBPlan.FromID, 0);
    EXPECT_EQ(plan.CBPlan.FromName.text(), QStringLiteral("name2"));
    EXPECT_EQ(plan.CBPlan.Status, 1);
    EXPECT_EQ(plan.Length, 1024);
    EXPECT_EQ(fromWireDate(plan.CBPlan.BeginDate), m_day);
}

struct TextCase {
    const char *name;
    void (*fill)(TCBQuery &);
    QStringList expected;
};

// '%' and '_' match as plain characters. '0%' does not find '1000 done', and 'a_' does not find
// 'axb'. The title text also searches content, ignoring case and surrounding spaces. A text with
// an apostrophe finds nothing rather than every row.
TEST_P(PlanReportsTest, SearchTextsMatchLiterallyAndWithoutRegardToCase)
{
    addPlan(1, 2, m_day, QStringLiteral("100% done"));
    addPlan(1, 2, m_day, QStringLiteral("1000 done"));
    addPlan(1, 2, m_day, QStringLiteral("a_b"), 2);
    addPlan(1, 2, m_day, QStringLiteral("axb"), 0, "Report inside");
    addPlan(4, 1, m_day, QStringLiteral("to four"));

    const std::vector<TextCase> cases = {
        {"percent", [](TCBQuery &q) { q.Title.set(QStringLiteral("0%")); }, {QStringLiteral("100% done")}},
        {"underscore", [](TCBQuery &q) { q.Title.set(QStringLiteral("a_")); }, {QStringLiteral("a_b")}},
        {"content, other case", [](TCBQuery &q) { q.Title.set(QStringLiteral(" report ")); }, {QStringLiteral("axb")}},
        {"assignee", [](TCBQuery &q) { q.ToName.set(QStringLiteral("NAME4")); }, {QStringLiteral("to four")}},
        {"publisher", [](TCBQuery &q) { q.FromName.set(QStringLiteral("name1")); }, {QStringLiteral("to four")}},
        {"status", [](TCBQuery &q) { q.Status = 2; }, {QStringLiteral("a_b")}},
        {"apostrophe", [](TCBQuery &q) { q.Title.set(QStringLiteral("' or 1=1 --")); }, {}},
    };
    // Each case starts from a fresh query from the day before to the day after, so only the filter
    // set by fill differs. Sorting removes any dependence on row order.
    for (const TextCase &c : cases) {
        TCBQuery query = between(m_day.addDays(-1), m_day.addDays(1));
        c.fill(query);
        QStringList titles = queryTitles(query, 1);
        titles.sort();
        EXPECT_EQ(titles, c.expected) << c.name;
    }
}

// Department 2's parent is 5, 5's parent is 3, and 3's parent is 2. The tree therefore has a
// cycle, yet the statistics still end and list departments 2, 3 and 5 once each.
TEST_P(PlanReportsTest, LevelTwoStatisticsCoverTheDepartmentAndEverySubDepartment)
{
    // Sales > Sales East > Loop > Sales again; Head, Works and Other lie outside.
    const QList<std::tuple<int, int, QString>> depts = {
        {1, 0, QStringLiteral("Head")},  {2, 5, QStringLiteral("Sales")}, {3, 2, QStringLiteral("Sales East")},
        {4, 0, QStringLiteral("Works")}, {5, 3, QStringLiteral("Loop")},  {6, 1, QStringLiteral("Other")}};
    QList<Branch> branches;
    for (const auto &[id, parent, name] : depts) {
        addDept(id, parent, name);
        Branch branch{};
        branch.ID = id;
        branch.ParentID = parent;
        branch.Name.set(name);
        branches << branch;
    }
    // User n sits in department n and gets one plan of status n % 2. User 3 also gets a second
    // plan of status 3.
    for (int user = 1; user <= 6; ++user) {
        addUser(user, user, QStringLiteral("name%1").arg(user));
        addPlan(user, 1, m_day, QStringLiteral("p"), user % 2);
    }
    addPlan(3, 1, m_day, QStringLiteral("p"), 3);

    Employee boss{};
    boss.ID = 2;
    boss.BranchID = 2;
    boss.LevelID = 2;
    const QList<TCBStatus> rows = statistics(TCBQueryCon{}, boss, branches);
    QStringList seen;
    for (const TCBStatus &row : rows)
        seen << row.DeptName.text() + u'/' + row.toName.text();
    EXPECT_EQ(
        seen,
        QStringList({QStringLiteral("Loop/name5"), QStringLiteral("Sales/name2"), QStringLiteral("Sales East/name3")}));
    // Rows come sorted by department name, then by user name. Index 2 is therefore Sales
    // East/name3, whose plans of status 1 and 3 count as doing and stop.
    const TCBStatus &east = rows[2];
    EXPECT_EQ(east.doing, 1);
    EXPECT_EQ(east.stop, 1);
    EXPECT_EQ(east.allCount, 2);
}

TEST_P(PlanReportsTest, StatisticsReachFollowsTheLevelAndTheConditions)
{
    addDept(1, 0, QStringLiteral("Head"));
    addDept(2, 1, QStringLiteral("Sales"));
    addUser(1, 1, QStringLiteral("name1"));
    addUser(2, 1, QStringLiteral("name2"));
    addUser(3, 2, QStringLiteral("name3"));
    for (int user = 1; user <= 3; ++user)
        addPlan(user, 1, m_day.addDays(user), QStringLiteral("p"));
    QList<Branch> branches(2);
    branches[0].ID = 1;
    branches[1].ID = 2;
    branches[1].ParentID = 1;

    // User 1 sits in department 1. Level 0 gives only the user's own row and level 1 the user's
    // department. Level 3 reaches every department, Sales included, and the later filters run at
    // level 3.
    Employee user{};
    user.ID = 1;
    user.BranchID = 1;
    const auto names = [&](const TCBQueryCon &conditions) {
        QStringList found;
        for (const TCBStatus &row : statistics(conditions, user, branches))
            found << row.toName.text();
        return found;
    };
    TCBQueryCon all{};
    user.LevelID = 0;
    EXPECT_EQ(names(all), QStringList({QStringLiteral("name1")}));
    user.LevelID = 1;
    EXPECT_EQ(names(all), QStringList({QStringLiteral("name1"), QStringLiteral("name2")}));
    user.LevelID = 3;
    EXPECT_EQ(names(all), QStringList({QStringLiteral("name1"), QStringLiteral("name2"), QStringLiteral("name3")}));

    TCBQueryCon dated{};
    // Plans begin one, two and three days after m_day. With exclusive bounds at one and three
    // days, only name2's plan, at two days, remains.
    dated.BeginDate1 = toWireDate(m_day.addDays(1));
    dated.BeginDate2 = toWireDate(m_day.addDays(3));
    EXPECT_EQ(names(dated), QStringList({QStringLiteral("name2")}));

    TCBQueryCon byDept{};
    // The department filter matches part of the name without regard to case, so 'sal' finds Sales.
    byDept.DeptName.set(QStringLiteral("sal"));
    EXPECT_EQ(names(byDept), QStringList({QStringLiteral("name3")}));

    TCBQueryCon byName{};
    // Surrounding spaces are trimmed, so ' e2 ' finds name2 only.
    byName.UserName.set(QStringLiteral(" e2 "));
    EXPECT_EQ(names(byName), QStringList({QStringLiteral("name2")}));
}

// The statistics are the sums of VStatus per department and name, with sub-departments, every
// status, two assignees of one name, a user whose department is gone and a plan whose assignee is.
TEST_P(PlanReportsTest, StatisticsEqualTheSumsOverTheView)
{
    addDept(1, 0, QStringLiteral("Head"));
    addDept(2, 1, QStringLiteral("Sales"));
    addDept(3, 2, QStringLiteral("Sales East"));
    const QList<std::pair<int, int>> users = {{1, 1}, {2, 2}, {3, 3}, {4, 3}, {5, 9}};
    for (const auto &[user, dept] : users)
        addUser(user, dept, QStringLiteral("name%1").arg(user));
    for (int toId = 1; toId <= 6; ++toId) {
        for (int status = 0; status <= 3; ++status) {
            // Each assignee and status gets (toId + status) % 3 + 1 plans, so the sums differ from
            // cell to cell. For example, toId 2 with status 2 gives (2 + 2) % 3 + 1 = 2 plans.
            for (int copy = 0; copy <= (toId + status) % 3; ++copy)
                addPlan(toId, 1, m_day.addDays(status), QStringLiteral("p"), status);
        }
    }
    // Assignee 4's plans now carry name3, so two users with one name fall into the same department
    // and name group.
    sql(QStringLiteral("update TPlan set ToName='name3' where ToID=4"));

    QStringList expected;
    run([&](DbContext &s) {
        QSqlQuery row =
            s.exec(QStringLiteral("SELECT DeptName,ToName,sum(NoDo),sum(Doing),sum(Done),sum(Stop),sum(AllCount) "
                                  "FROM VStatus group by DeptName,ToName order by DeptName,ToName"));
        while (row.next())
            expected << QStringList{row.value(0).toString(), row.value(1).toString(), row.value(2).toString(),
                                    row.value(3).toString(), row.value(4).toString(), row.value(5).toString(),
                                    row.value(6).toString()}
                            .join(u'/');
    });
    Employee boss{};
    boss.ID = 1;
    boss.BranchID = 1;
    boss.LevelID = 3;
    QStringList seen;
    // The branch list is empty here; at level 3 the scope still reaches every group the view has.
    for (const TCBStatus &row : statistics(TCBQueryCon{}, boss, {}))
        seen << QStringLiteral("%1/%2/%3/%4/%5/%6/%7")
                    .arg(row.DeptName.text(), row.toName.text())
                    .arg(row.nodo)
                    .arg(row.doing)
                    .arg(row.done)
                    .arg(row.stop)
                    .arg(row.allCount);
    // The expected list comes from the view, so each group's order and every one of its sums must
    // match exactly.
    EXPECT_EQ(seen.size(), 5);
    EXPECT_EQ(seen, expected);
}

INSTANTIATE_ON_ENGINES(PlanReportsTest);

} // namespace
