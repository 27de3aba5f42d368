/*
 * Times the plan query and the status statistics of PlanReports on a seeded database. seed fills
 * one transaction with a department tree, a fixed set of users and the requested number of plans
 * spread over the current year. measure then runs each query kRuns times as a whole operation and
 * prints the row count, the median time and the slowest time.
 */
#include "benchruns.h"

#include "planreports.h"
#include "serverdatabase.h"
#include "statusscope.h"
#include "wiredate.h"

#include <QDate>
#include <QElapsedTimer>

#include <cstdio>
#include <functional>

namespace {

constexpr int kUsers = 2000;
constexpr int kDepartments = 50;
constexpr int kRuns = 5;

// Department 1 is the root, and each later department d hangs under 1 + (d - 2) / 7. So 2 to 8 sit
// under 1, 9 to 15 under 2, and no department has more than seven children.
QVector<Branch> departmentTree()
{
    QVector<Branch> branches;
    for (int d = 1; d <= kDepartments; ++d) {
        Branch branch{};
        branch.ID = d;
        branch.ParentID = d == 1 ? 0 : 1 + (d - 2) / 7;
        branches.append(branch);
    }
    return branches;
}

bool seed(ServerDatabase &database, int plans)
{
    const QDate first(QDate::currentDate().year(), 1, 1);
    // All inserts share one transaction, committed at the end. Only the DbResult of the whole
    // operation decides success.
    const DbResult result = database.run([&](DbContext &db) {
        db.database().transaction();
        for (const Branch &branch : departmentTree())
            db.exec(QStringLiteral("INSERT INTO TDept (DeptID,PID,DeptName,OrderNumber,isDel) VALUES (?,?,?,?,0)"),
                    {branch.ID, branch.ParentID, QStringLiteral("Dept %1").arg(branch.ID), branch.ID});
        // User u belongs to department 1 + u % 50, so user 50 lands in department 1 and users
        // spread evenly over all 50.
        for (int u = 1; u <= kUsers; ++u)
            db.exec(
                QStringLiteral(
                    "INSERT INTO TUser (UserID,DeptID,UserName,UserCode,Psw,IsDel,ThePosition) VALUES (?,?,?,?,'',0,?)"),
                {u, 1 + u % kDepartments, QStringLiteral("User %1").arg(u), QStringLiteral("u%1").arg(u), u});
        // Prepared once and rebound for every plan.
        QSqlQuery insert = db.prepare(QStringLiteral(
            "INSERT INTO TPlan (ID,Title,Content,BeginDate,Status,ToID,ToName,TheYear,TheMonth,TheDay,priority,TheCell,length,"
            "FromID,FromName) VALUES (?,?,?,?,?,?,?,?,?,?,0,1,40,?,?)"));
        for (int id = 1; id <= plans; ++id) {
            // Plan dates cycle through the year and through hours 8 to 17. Plan 1 begins on
            // January 2 at 9:00, goes to user 8 from user 14, and has status 1.
            const QDateTime begin(first.addDays(id % 365), QTime(8 + id % 10, 0));
            const int to = 1 + (id * 7) % kUsers;
            const int from = 1 + (id * 13) % kUsers;
            const QVariantList values = {id,
                                         QStringLiteral("plan %1 of the year").arg(id),
                                         QStringLiteral("what to do about item %1").arg(id),
                                         db.dialect().dateTimeValue(begin),
                                         id % 4,
                                         to,
                                         QStringLiteral("u%1").arg(to),
                                         begin.date().year(),
                                         begin.date().month(),
                                         begin.date().day(),
                                         from,
                                         QStringLiteral("u%1").arg(from)};
            // Values are bound by position, in the order of the column list above.
            for (int i = 0; i < values.size(); ++i)
                insert.bindValue(i, values[i]);
            db.exec(insert);
        }
        db.database().commit();
    });
    if (!result)
        std::printf("reports: seeding failed: %s\n", qPrintable(result.error));
    return bool(result);
}

// Milliseconds per run of op (each a whole pooled operation), p50 and max.
void measure(ServerDatabase &database, const char *what, const std::function<int(DbContext &)> &op)
{
    QVector<double> times;
    int rows = 0;
    // rows keeps the count from the last run. Each run is timed around the whole database.run
    // call, so whatever run adds around op is included.
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        database.run([&](DbContext &db) { rows = op(db); });
        times.append(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    // With five sorted times, the p50 is times[2], the third one, and max is the last.
    std::printf("  %-52s %6d rows  p50 %8.2f ms  max %8.2f ms\n", what, rows, times.at(times.size() / 2), times.last());
}

} // namespace

void runReports(TestEngine engine, int plans)
{
    QString error;
    auto testDatabase = TestDatabase::create(engine, &error);
    if (!testDatabase) {
        std::printf("reports: %s\n", qPrintable(error));
        return;
    }
    ServerDatabase database(testDatabase->config());
    // A failure in schema preparation or seeding ends the report run; seed prints its own error.
    if (!database.prepareSchema() || !seed(database, plans))
        return;
    std::printf("plan query and status statistics over %d plans on %s:\n", plans, testEngineName(engine));

    const QDate today = QDate::currentDate();
    TCBQuery quarter{};
    // The quarter runs from March 1 to June 1 of this year. Every query below is made for user 77.
    quarter.BeginDate = toWireDate(QDate(today.year(), 3, 1));
    quarter.EndDate = toWireDate(QDate(today.year(), 6, 1));
    quarter.Status = -1;
    measure(database, "plan query: one user, three months",
            [&](DbContext &db) { return int(PlanReports(db).query(quarter, 77).size()); });
    // The same window with a title search added, to time the text filter on top of the date range.
    TCBQuery searched = quarter;
    searched.Title.set(QStringLiteral("item 1"));
    measure(database, "plan query: one user, three months, text search",
            [&](DbContext &db) { return int(PlanReports(db).query(searched, 77).size()); });
    TCBQuery year = quarter;
    // From the last day of last year to the first day of next year, so every seeded plan date lies
    // inside.
    year.BeginDate = toWireDate(QDate(today.year() - 1, 12, 31));
    year.EndDate = toWireDate(QDate(today.year() + 1, 1, 1));
    measure(database, "plan query: one user, whole year",
            [&](DbContext &db) { return int(PlanReports(db).query(year, 77).size()); });

    const QVector<Branch> branches = departmentTree();
    Employee everybody{};
    everybody.ID = 1;
    everybody.BranchID = 1;
    everybody.LevelID = 3;
    // Differs only in department 2 and level 2. Department 2 has children 9 to 15 and none below
    // them.
    Employee subtree = everybody;
    subtree.BranchID = 2;
    subtree.LevelID = 2;
    TCBQueryCon month{};
    month.BeginDate1 = toWireDate(QDate(today.year(), 5, 1));
    month.BeginDate2 = toWireDate(QDate(today.year(), 6, 1));
    // Both scopes are built outside measure, so only the statistics queries are timed.
    const StatusScope all = StatusScope::forUser(everybody, branches);
    const StatusScope below = StatusScope::forUser(subtree, branches);
    measure(database, "status statistics: level 3, one month",
            [&](DbContext &db) { return int(PlanReports(db).statusStatistics(month, all).size()); });
    measure(database, "status statistics: level 3, every plan",
            [&](DbContext &db) { return int(PlanReports(db).statusStatistics(TCBQueryCon{}, all).size()); });
    measure(database, "status statistics: level 2 subtree, every plan",
            [&](DbContext &db) { return int(PlanReports(db).statusStatistics(TCBQueryCon{}, below).size()); });
    std::fflush(stdout);
}
