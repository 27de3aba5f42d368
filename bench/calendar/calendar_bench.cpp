// What one feed answer costs for a user with 2000 plans in the year ahead (SQLite): the token
// lookup, the plans' query and the calendar written, as the HTTP listener runs it per request.
#include <calendarfeed.h>
#include <calendartokenstore.h>
#include <serverdatabase.h>
#include <testdatabase.h>

#include <QDateTime>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kPlans = 2000;

void feedOfTwoThousandPlans(benchmark::State &state)
{
    QString reason;
    // Without a database the benchmark is reported as skipped with the reason, and nothing else
    // runs.
    const auto database = TestDatabase::create(TestEngine::SQLite, &reason);
    if (!database) {
        state.SkipWithError(reason.toStdString().c_str());
        return;
    }
    ServerDatabase server(database->config());
    server.prepareSchema();
    QString token;
    const QDateTime now = QDateTime::currentDateTime();
    // One write run inserts plans 1 to 2000 for user 1, each starting 15000 seconds after the
    // previous one (the last about 347 days ahead), and then makes user 1's token.
    server.run([&](DbContext &db) {
        const SqlDialect &dialect = db.dialect();
        for (int i = 1; i <= kPlans; ++i)
            db.exec(QStringLiteral("INSERT INTO TPlan (ID,Title,Content,DoText,BeginDate,Status,ToID,ToName,priority,"
                                   "FromID,FromName) VALUES (?,?,?,?,?,?,1,'安娜',?,2,'李伟')"),
                    {i, QStringLiteral("第%1号工作计划：整理季度报告并提交审阅").arg(i),
                     QStringLiteral("请在周五之前完成，附上各区域的数字和图表。").repeated(4),
                     QStringLiteral("进行中"), dialect.dateTimeValue(now.addSecs(qint64(i) * 15000)), i % 4, i % 4});
        token = CalendarTokenStore(db).make(1);
    }, DbAccess::Write);
    TServerConfig::CalendarKeys keys;
    // The feed reaches the database only through server.run, the same way the listener calls it.
    CalendarFeed feed([&](const DbOperation &op) { return server.run(op); }, keys, 10000, QStringLiteral("bench"));
    qint64 bytes = 0;
    for (auto _ : state) {
        // Only the answer is timed. Every iteration uses the same token and the same instant.
        const CalendarFeed::Answer answer = feed.answer(token, now);
        bytes = answer.body.size();
        benchmark::DoNotOptimize(answer.body.data());
    }
    // This is the byte size of the last answer's body.
    state.counters["feed_bytes"] = double(bytes);
}

} // namespace

BENCHMARK(feedOfTwoThousandPlans)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
