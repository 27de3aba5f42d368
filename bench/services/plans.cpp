/*
 * Measures how fast our server turns new plans into notices for online assignees. Publishers are
 * the first half of the logged-in clients and assignees the second half. Every plan is sent before
 * polling starts. The run ends when the assignees have seen one notice per plan, or when nothing
 * has arrived for kWaitMs.
 */
#include "benchruns.h"
#include "benchserver.h"
#include "clientpoller.h"

#include "wiredate.h"

#include <QDate>
#include <QElapsedTimer>
#include <QSet>

#include <cstdio>

namespace {

constexpr int kWaitMs = 60000;

// The plan begins today at 9:00, and its year, month and day fields repeat that same date.
TCBPlanAll planFor(int to, int from, int n)
{
    const QDateTime begin(QDate::currentDate(), QTime(9, 0));
    TCBPlanAll plan{};
    TCBPlan &head = plan.CBPlan;
    head.id = -1;
    head.ToID = to;
    head.ToName.set(QStringLiteral("u%1").arg(to));
    head.FromID = from;
    head.FromName.set(QStringLiteral("u%1").arg(from));
    head.BeginDate = toWireDate(begin);
    head.TheYear = begin.date().year();
    head.TheMonth = begin.date().month();
    head.TheDay = begin.date().day();
    head.Title.set(QStringLiteral("plan %1").arg(n));
    setLongText(plan.Content, plan.Length, QByteArray(300, 'c'));
    return plan;
}

} // namespace

// Every publisher sends all its plans at once to its own assignee, who is online on the
// plans' month and confirms each notice as the client does.
void runPlans(TestEngine engine, int publishers, int plansEach)
{
    QString error;
    auto server = BenchServer::start(engine, 2 * publishers, 10, &error);
    if (!server) {
        std::printf("plans: no server (%s): %s\n", testEngineName(engine), qPrintable(error));
        return;
    }
    std::vector<std::unique_ptr<TestClient>> clients = server->loginMany(2 * publishers);
    QVector<TestClient *> assignees;
    for (int p = 0; p < publishers; ++p)
        assignees.append(clients[publishers + p].get());

    // With 20 publishers of 50 plans each, the run waits for 1000 notices.
    const int total = publishers * plansEach;
    int headlines = 0;
    QVector<QSet<int>> confirmed(publishers);
    QElapsedTimer timer;
    timer.start();
    // n is the outer loop, so every publisher's first plan is queued before anyone's second.
    for (int n = 0; n < plansEach; ++n) {
        for (int p = 0; p < publishers; ++p)
            clients[p]->send(skSendPlan, planFor(publishers + p + 1, p + 1, n));
    }
    const bool complete = ClientPoller(assignees).until(
        kWaitMs,
        [&](int p) {
            for (const Message &message : assignees[p]->pump()) {
                if (message.code == skSendPlan) {
                    // Every notice counts, repeats included; only the confirmations are
                    // deduplicated.
                    ++headlines;
                } else if (message.code == skMsg) {
                    const int id = toClient::read<skMsg>(message).id;
                    // A message id this assignee has already confirmed is not confirmed again.
                    if (confirmed[p].contains(id))
                        continue;
                    confirmed[p].insert(id);
                    TCBDelMsg confirm{};
                    confirm.id = id;
                    confirm.TypeID = 1;
                    assignees[p]->send(skDelMsg, confirm);
                }
            }
        },
        [&] { return headlines == total; });
    const double seconds = timer.nsecsElapsed() / 1e9;
    // The rate is over the notices counted, so an incomplete run reports the plans that arrived,
    // not the total sent.
    std::printf("new plans, %d publishers to online assignees on %s: %d plans in %.2f s = %.0f plans/s%s\n", publishers,
                testEngineName(engine), headlines, seconds, headlines / seconds, complete ? "" : " (incomplete)");
    std::fflush(stdout);
}
