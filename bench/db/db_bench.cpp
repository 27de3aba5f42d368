// Cost of the database layer's paths that every service operation takes, on SQLite and,
// when TARNLY_PG_HOST is set, on PostgreSQL.
#include <passwords.h>
#include <serverdatabase.h>
#include <testdatabase.h>

#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <mutex>

namespace {

// One database per engine for the whole run, created on first use and dropped before exit.
std::map<TestEngine, std::pair<std::unique_ptr<TestDatabase>, std::unique_ptr<ServerDatabase>>> cache;
std::mutex cacheMutex;

// Creates each engine's database and schema on the first request, under the mutex, so the threads
// of a run share one database. On failure it marks the benchmark skipped and returns null, and the
// empty entry lets a later request try again.
ServerDatabase *databaseFor(TestEngine engine, benchmark::State &state)
{
    std::lock_guard lock(cacheMutex);
    // operator[] inserts an empty pair the first time an engine is requested.
    auto &entry = cache[engine];
    if (!entry.second) {
        QString reason;
        entry.first = TestDatabase::create(engine, &reason);
        if (!entry.first) {
            state.SkipWithError(reason.toStdString().c_str());
            return nullptr;
        }
        entry.second = std::make_unique<ServerDatabase>(entry.first->config());
        entry.second->prepareSchema();
    }
    return entry.second.get();
}

void roundTrip(benchmark::State &state)
{
    ServerDatabase *db = databaseFor(TestEngine(state.range(0)), state);
    if (!db)
        return;
    for (auto _ : state) {
        // A trivial query makes each iteration time one run call. With 8 threads and real time,
        // the result shows throughput under contention.
        const DbResult result = db->run([](DbContext &s) { s.exec(QStringLiteral("SELECT 1")).next(); });
        benchmark::DoNotOptimize(result.ok);
    }
}

void keyAndInsert(benchmark::State &state)
{
    ServerDatabase *db = databaseFor(TestEngine(state.range(0)), state);
    if (!db)
        return;
    for (auto _ : state) {
        db->run([](DbContext &s) {
            // The key comes from nextKey inside the same run that inserts the row with it.
            const int key = s.nextKey(QStringLiteral("TPlan"));
            s.exec(QStringLiteral("INSERT INTO TPlan (ID,Title,Status,ToID) VALUES (?,?,0,1)"),
                   {key, QStringLiteral("plan")});
        });
    }
}

void passwordVerify(benchmark::State &state)
{
    // Hashing happens once before the loop, so only verification is timed.
    const QString stored = passwords::hash(QStringLiteral("secret12"));
    for (auto _ : state)
        benchmark::DoNotOptimize(passwords::verify(QStringLiteral("secret12"), stored).ok);
}

} // namespace

BENCHMARK(roundTrip)
    ->Arg(int(TestEngine::SQLite))
    ->Arg(int(TestEngine::PostgreSQL))
    ->Threads(1)
    ->Threads(8)
    ->UseRealTime();
BENCHMARK(keyAndInsert)
    ->Arg(int(TestEngine::SQLite))
    ->Arg(int(TestEngine::PostgreSQL))
    ->Threads(1)
    ->Threads(8)
    ->UseRealTime();
BENCHMARK(passwordVerify)->Unit(benchmark::kMillisecond)->Threads(1)->Threads(4)->UseRealTime();

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Connections close while Qt's SQL drivers still exist.
    for (auto &[engine, entry] : cache) {
        // Each ServerDatabase is destroyed before its TestDatabase, the reverse of the order they
        // were created.
        entry.second.reset();
        entry.first.reset();
    }
    benchmark::Shutdown();
    return 0;
}
