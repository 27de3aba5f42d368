/*
 * Measures how long one message takes to reach many online clients, on our server and on a
 * mosquitto broker side by side. Each side is started once per client count, with all its clients
 * logged in or subscribed and one ClientPoller over the receiving sockets. Each round then
 * publishes one message and polls until every receiver holds it or the wait runs out. Arrivals
 * stamps the first and the last receiver of a round, medianRound reduces a run of rounds to
 * medians, and runFanOut compares the two sides run by run.
 */
#include "benchruns.h"
#include "benchserver.h"
#include "clientpoller.h"
#include "mosquitto.h"
#include "mqttpeer.h"

#include "wiredate.h"

#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Upper bound for a round: until() gives up once nothing has arrived for this long, and the round
// then stays incomplete.
constexpr int kWaitMs = 60000;
constexpr int kHeadlineBytes = 480;

// Milliseconds from the publish until the first and until the last client holds it.
struct Round {
    double first = 0;
    double last = 0;
};

// Counts the clients that hold the message of a round.
class Arrivals
{
public:
    // The clock starts here, so a round's times run from just before the publish that follows the
    // construction.
    explicit Arrivals(int clients)
        : m_holds(clients, false)
    {
        m_timer.start();
    }
    void note(int client)
    {
        // A client that yields the same round twice is counted once, so m_holding never exceeds
        // the number of clients.
        if (m_holds[client])
            return;
        m_holds[client] = true;
        // One call can set both times: with a single client, note(0) stamps first and last alike.
        // If not every client is reached, last stays 0, and first too if none is.
        if (++m_holding == 1)
            m_round.first = m_timer.nsecsElapsed() / 1e6;
        if (m_holding == m_holds.size())
            m_round.last = m_timer.nsecsElapsed() / 1e6;
    }
    bool complete() const { return m_holding == m_holds.size(); }
    int holding() const { return m_holding; }
    Round round() const { return m_round; }

private:
    QVector<bool> m_holds;
    int m_holding = 0;
    QElapsedTimer m_timer;
    Round m_round;
};

// Our server with its online clients and a publisher among them.
class TarnlyFanOut
{
public:
    static std::unique_ptr<TarnlyFanOut> start(int clients)
    {
        std::unique_ptr<TarnlyFanOut> run(new TarnlyFanOut);
        QString error;
        // Sized for the receivers plus the publisher, which logs in separately below.
        run->m_server = BenchServer::start(TestEngine::SQLite, clients + 1, 20, &error);
        if (!run->m_server) {
            std::printf("fan-out: no server: %s\n", qPrintable(error));
            return nullptr;
        }
        run->m_publisher = run->m_server->login(clients + 1);
        run->m_receivers = run->m_server->loginMany(clients);
        // Inside the loop, a null receiver or publisher abandons the whole side, and runFanOut
        // then skips this client count.
        for (const auto &receiver : run->m_receivers) {
            if (!receiver || !run->m_publisher) {
                std::printf("fan-out: a login failed\n");
                return nullptr;
            }
            // m_peers keeps raw pointers in login order, while m_receivers owns them. Its index is
            // the one the poller passes to the reader and the slot Arrivals counts.
            run->m_peers.append(receiver.get());
        }
        settle(*run->m_publisher);
        // The poller watches only the receivers. The publisher's socket is left out, so its own
        // traffic never counts as an arrival.
        run->m_poller = std::make_unique<ClientPoller>(run->m_peers);
        return run;
    }

    Round round()
    {
        TCBBoardMSG board{};
        board.TypeID = 0;
        board.HintDate = toWireDate(QDate::currentDate());
        // m_rounds runs on across runs, so each board message gets its own title; with 11 rounds
        // per run, the first round of the second run is titled "fan-out 12".
        board.Title.set(QStringLiteral("fan-out %1").arg(++m_rounds));
        setLongText(board.Content, board.Length, QByteArray(200, 'x'));
        // Built after the message body and right before send, so composing the message is not
        // timed.
        Arrivals arrivals(int(m_peers.size()));
        m_publisher->send(skSendBoardMsg, board);
        m_poller->until(
            kWaitMs,
            [&](int i) {
                // pump() may return several messages at once. Only board messages count;
                // everything else read from the socket is dropped.
                for (const Message &message : m_peers[i]->pump()) {
                    if (message.code == skBoardMSG)
                        arrivals.note(i);
                }
            },
            [&] { return arrivals.complete(); });
        // An incomplete round is still returned, with last at 0, and so still enters the medians.
        if (!arrivals.complete())
            std::printf("fan-out: round %d reached %d of %lld\n", m_rounds, arrivals.holding(),
                        static_cast<long long>(m_peers.size()));
        settle(*m_publisher);
        return arrivals.round();
    }

private:
    // Private, so start() is the only way in, and it returns null rather than a half-built side.
    TarnlyFanOut() = default;

    std::unique_ptr<BenchServer> m_server;
    std::unique_ptr<TestClient> m_publisher;
    std::vector<std::unique_ptr<TestClient>> m_receivers;
    QVector<TestClient *> m_peers;
    std::unique_ptr<ClientPoller> m_poller;
    int m_rounds = 0;
};

// The broker with as many subscribers to one topic and a publisher.
class BrokerFanOut
{
public:
    static std::unique_ptr<BrokerFanOut> start(int clients)
    {
        std::unique_ptr<BrokerFanOut> run(new BrokerFanOut);
        QString error;
        // m_folder is declared before m_broker, so the config folder exists before start runs and
        // is removed only after the broker member is destroyed.
        run->m_broker = Mosquitto::start(run->m_folder.path(), &error);
        if (!run->m_broker) {
            std::printf("fan-out: %s\n", qPrintable(error));
            return nullptr;
        }
        for (int i = 0; i < clients; ++i) {
            auto peer = MqttPeer::connect(run->m_broker->port(), QStringLiteral("sub%1").arg(i));
            // Every subscriber takes the same topic, so one publish fans out to all of them.
            if (!peer || !peer->subscribe(QStringLiteral("board"))) {
                std::printf("fan-out: subscriber %d failed\n", i);
                return nullptr;
            }
            run->m_peers.append(peer.get());
            run->m_subscribers.push_back(std::move(peer));
        }
        // Connected after the subscribers and never polled, so only the subscribers' copies are
        // counted.
        run->m_publisher = MqttPeer::connect(run->m_broker->port(), QStringLiteral("publisher"));
        if (!run->m_publisher)
            return nullptr;
        run->m_poller = std::make_unique<ClientPoller>(run->m_peers);
        return run;
    }

    Round round()
    {
        Arrivals arrivals(int(m_peers.size()));
        m_publisher->publish(QStringLiteral("board"), QByteArray(kHeadlineBytes, 'h'));
        m_poller->until(
            kWaitMs,
            [&](int i) {
                // nextPublish(0) only looks, so this drains every complete PUBLISH already
                // buffered or readable and returns to the poller when none is left.
                while (m_peers[i]->nextPublish(0))
                    arrivals.note(i);
            },
            [&] { return arrivals.complete(); });
        return arrivals.round();
    }

private:
    BrokerFanOut() = default;

    QTemporaryDir m_folder;
    std::unique_ptr<Mosquitto> m_broker;
    std::vector<std::unique_ptr<MqttPeer>> m_subscribers;
    QVector<MqttPeer *> m_peers;
    std::unique_ptr<MqttPeer> m_publisher;
    std::unique_ptr<ClientPoller> m_poller;
};

// The p50 over the rounds of the time to the first and to the last client.
template <typename Side>
Round medianRound(Side &side, int rounds)
{
    // The first and last medians are taken separately, so they may come from different rounds.
    QVector<double> first, last;
    for (int round = 0; round < rounds; ++round) {
        const Round times = side.round();
        first.append(times.first);
        last.append(times.last);
    }
    return {percentile(first, 50), percentile(last, 50)};
}

} // namespace

void runFanOut(const QVector<int> &clientCounts, int runs, int rounds)
{
    for (const int clients : clientCounts) {
        // Both stand side by side, and each run measures one right after the other, so that a
        // change in the machine's load touches both figures of a run alike.
        const auto ours = TarnlyFanOut::start(clients);
        const auto broker = BrokerFanOut::start(clients);
        // If either side fails to start, this client count is skipped entirely, and whichever side
        // did start is released at the end of the iteration.
        if (!ours || !broker)
            continue;
        std::printf(
            "fan-out to %d clients, %d runs of %d rounds, p50 of each run (to the first client / to the last):\n",
            clients, runs, rounds);
        // Only the times to the last client enter the summary; the first-client times are printed
        // per run only.
        QVector<double> ourTimes, brokerTimes, ratios;
        for (int run = 0; run < runs; ++run) {
            const Round ourRound = medianRound(*ours, rounds);
            const Round brokerRound = medianRound(*broker, rounds);
            ourTimes.append(ourRound.last);
            brokerTimes.append(brokerRound.last);
            // Below 1 means our server reached the last client sooner: 12 ms against 20 ms gives
            // 0.60, just at the target printed below.
            ratios.append(ourRound.last / brokerRound.last);
            std::printf("  Tarnly %.2f / %.2f ms, mosquitto %.2f / %.2f ms, ratio %.2f\n", ourRound.first,
                        ourRound.last, brokerRound.first, brokerRound.last, ratios.last());
            // Flushed per run so progress shows while output goes to a pipe or file.
            std::fflush(stdout);
        }
        // The median ratio comes from the per-run ratios, not from the two median times, so it
        // need not equal their quotient.
        std::printf(
            "  median of %d runs to the last client: Tarnly %.2f ms, mosquitto %.2f ms, ratio %.2f (target 0.6 or less, "
            "stretch 0.45)\n",
            runs, percentile(ourTimes, 50), percentile(brokerTimes, 50), percentile(ratios, 50));
        std::fflush(stdout);
    }
}
