/*
 * Runs the named load runs in order, or all four when none is named, and prints the load average
 * before each. Fan-out sizes come from FANOUT_CLIENTS. The message, plan and report runs repeat on
 * PostgreSQL when TARNLY_PG_HOST is set.
 */
#include "benchruns.h"
#include "benchserver.h"
#include "filelimit.h"
#include "localzone.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

// FANOUT_CLIENTS=100,1000,10000 chooses the sizes of the fan-out runs.
QVector<int> fanOutSizes()
{
    QVector<int> sizes;
    // Entries are trimmed and kept only if positive, so "100, x,0,1000" yields 100 and 1000. An
    // empty result leaves the fan-out run with no client count to run.
    for (const QString &size : qEnvironmentVariable("FANOUT_CLIENTS", QStringLiteral("100,1000")).split(u','))
        if (const int clients = size.trimmed().toInt(); clients > 0)
            sizes.append(clients);
    return sizes;
}

} // namespace

// Load runs of the plan, announcement and message services, each side by side with what it is
// compared with. Run one by name, or all:
//   services_bench [fanout|messages|plans|reports]...
int main(int argc, char **argv)
{
    pinLocalTimeZone();
    QCoreApplication app(argc, argv);
    // Raised before any run opens its sockets; fan-out alone opens one or more per client on each
    // side.
    raiseFileLimit();
    QStringList runs = app.arguments().mid(1);
    if (runs.isEmpty())
        runs = {QStringLiteral("fanout"), QStringLiteral("messages"), QStringLiteral("plans"),
                QStringLiteral("reports")};
    const bool postgres = qEnvironmentVariableIsSet("TARNLY_PG_HOST");
    for (const QString &run : runs) {
        std::printf("[%s] load average at the start: %s\n", qPrintable(run), qPrintable(loadAverage()));
        if (run == QStringLiteral("fanout")) {
            // Five runs of eleven rounds for each client count.
            runFanOut(fanOutSizes(), 5, 11);
        } else if (run == QStringLiteral("messages")) {
            runMessages(TestEngine::SQLite, 100, 5, 3);
            if (postgres)
                runMessages(TestEngine::PostgreSQL, 100, 5, 3);
        } else if (run == QStringLiteral("plans")) {
            runPlans(TestEngine::SQLite, 20, 50);
            if (postgres)
                runPlans(TestEngine::PostgreSQL, 20, 50);
        } else if (run == QStringLiteral("reports")) {
            runReports(TestEngine::SQLite, 100000);
            if (postgres)
                runReports(TestEngine::PostgreSQL, 100000);
        } else {
            // An unknown name is reported and skipped, and the program still exits with 0.
            std::printf("unknown run %s\n", qPrintable(run));
        }
    }
    return 0;
}
