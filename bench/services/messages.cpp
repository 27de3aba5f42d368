/*
 * Compares sustained one-to-one message throughput and latency between our server and a mosquitto
 * broker. Each side keeps exactly one message in flight per sender/receiver pair. The first
 * message of every pair is sent up front, and the reader sends the next one as soon as the
 * previous arrives, until the run's seconds are up. Figures collects counts and latencies per
 * side, and runMessages turns them into rate ratios over several fresh runs.
 */
#include "benchruns.h"
#include "benchserver.h"
#include "clientpoller.h"
#include "mosquitto.h"
#include "mqttpeer.h"

#include "wiredate.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QSet>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Idle limit for the poller: a side stops early if no receiver gets anything for this long.
constexpr int kWaitMs = 10000;

struct Figures {
    // delivered counts distinct messages, repeated counts redeliveries of an id already seen for
    // that pair, and latencies holds one millisecond entry per delivered message.
    qint64 delivered = 0;
    qint64 repeated = 0;
    double seconds = 0;
    QVector<double> latencies;
};

void print(const char *who, const Figures &figures)
{
    // The rate is delivered over wall seconds, so 30000 messages in 10.0 s print as 3000/s.
    std::printf("  %s: %lld messages in %.1f s = %.0f/s, latency p50 %.2f ms, p99 %.2f ms, %lld repeated\n", who,
                static_cast<long long>(figures.delivered), figures.seconds, figures.delivered / figures.seconds,
                percentile(figures.latencies, 50), percentile(figures.latencies, 99),
                static_cast<long long>(figures.repeated));
}

// Each sender sends its next message as soon as its receiver holds the previous one; each
// receiver confirms what it got, as the client does.
Figures tarnlyMessages(TestEngine engine, int pairs, int seconds)
{
    QString error;
    auto server = BenchServer::start(engine, 2 * pairs, 10, &error);
    if (!server) {
        std::printf("messages: no server: %s\n", qPrintable(error));
        return {};
    }
    // Clients alternate by index: for pair p, clients[2p] sends and clients[2p+1] receives.
    std::vector<std::unique_ptr<TestClient>> clients = server->loginMany(2 * pairs);
    QVector<TestClient *> receivers;
    for (int p = 0; p < pairs; ++p)
        receivers.append(clients[2 * p + 1].get());

    QVector<QElapsedTimer> sentAt(pairs);
    QVector<QSet<int>> seen(pairs);
    const auto sendNext = [&](int pair) {
        TCBMsg message{};
        message.TypeID = 1;
        // The address is 2 * pair + 2, one above the receiver's index 2 * pair + 1. For example,
        // pair 0 sends from clients[0] to 2 and reads at clients[1].
        message.toObj = 2 * pair + 2;
        message.SendDateTime = toWireDate(QDateTime::currentDateTime());
        message.Title.set(QStringLiteral("bench"));
        message.Content.set(QStringLiteral("a short message of the load run"));
        // The timer restarts at each send, so a latency covers only the latest message of its
        // pair.
        sentAt[pair].start();
        clients[2 * pair]->send(skSendMsg, message);
    };

    Figures figures;
    QElapsedTimer run;
    run.start();
    for (int p = 0; p < pairs; ++p)
        sendNext(p);
    ClientPoller(receivers).until(
        kWaitMs,
        [&](int pair) {
            for (const Message &message : receivers[pair]->pump()) {
                if (message.code != skMsg)
                    continue;
                const TCBMsg delivered = toClient::read<skMsg>(message);
                // The per-pair id set makes a redelivery show up here instead of being counted and
                // answered a second time.
                if (seen[pair].contains(delivered.id)) {
                    ++figures.repeated; // delivered again before the confirmation arrived
                    continue;
                }
                seen[pair].insert(delivered.id);
                figures.latencies.append(sentAt[pair].nsecsElapsed() / 1e6);
                ++figures.delivered;
                TCBDelMsg confirm{};
                confirm.id = delivered.id;
                confirm.TypeID = 1;
                // The confirmation is sent before the next message of the pair.
                receivers[pair]->send(skDelMsg, confirm);
                sendNext(pair);
            }
        },
        [&] { return run.elapsed() >= seconds * 1000; });
    // Taken after until() returns, so it can exceed seconds by the time spent finishing the last
    // reads.
    figures.seconds = run.nsecsElapsed() / 1e9;
    return figures;
}

Figures mosquittoMessages(int pairs, int seconds)
{
    QTemporaryDir folder;
    QString error;
    auto broker = Mosquitto::start(folder.path(), &error);
    if (!broker) {
        std::printf("messages: %s\n", qPrintable(error));
        return {};
    }
    std::vector<std::unique_ptr<MqttPeer>> senders, subscribers;
    QVector<MqttPeer *> receivers;
    for (int p = 0; p < pairs; ++p) {
        // Pair p publishes from s<p> on topic pair/<p>, to which only r<p> subscribes.
        senders.push_back(MqttPeer::connect(broker->port(), QStringLiteral("s%1").arg(p)));
        subscribers.push_back(MqttPeer::connect(broker->port(), QStringLiteral("r%1").arg(p)));
        subscribers.back()->subscribe(QStringLiteral("pair/%1").arg(p));
        receivers.append(subscribers.back().get());
    }
    const QByteArray payload(528, 'm');
    QVector<QElapsedTimer> sentAt(pairs);
    const auto sendNext = [&](int pair) {
        sentAt[pair].start();
        senders[pair]->publish(QStringLiteral("pair/%1").arg(pair), payload);
    };
    Figures figures;
    QElapsedTimer run;
    run.start();
    for (int p = 0; p < pairs; ++p)
        sendNext(p);
    ClientPoller(receivers).until(
        kWaitMs,
        [&](int pair) {
            // No confirmation and no duplicate check here: each PUBLISH read counts as one
            // delivery and triggers the next publish.
            while (receivers[pair]->nextPublish(0)) {
                figures.latencies.append(sentAt[pair].nsecsElapsed() / 1e6);
                ++figures.delivered;
                sendNext(pair);
            }
        },
        [&] { return run.elapsed() >= seconds * 1000; });
    figures.seconds = run.nsecsElapsed() / 1e9;
    return figures;
}

} // namespace

void runMessages(TestEngine engine, int pairs, int seconds, int runs)
{
    // The target is lower on PostgreSQL: a ratio of 0.5 passes there but not on SQLite.
    const double target = engine == TestEngine::PostgreSQL ? 0.4 : 0.6;
    std::printf("sustained single-user messages, %d sender/receiver pairs, Tarnly on %s, %d runs:\n", pairs,
                testEngineName(engine), runs);
    QVector<double> ratios;
    for (int run = 0; run < runs; ++run) {
        // Each run starts a fresh server and then a fresh broker, one after the other, so the two
        // sides never run at the same time.
        const Figures ours = tarnlyMessages(engine, pairs, seconds);
        print("Tarnly (stored, delivered, confirmed)", ours);
        const Figures broker = mosquittoMessages(pairs, seconds);
        print("mosquitto (QoS 0, not stored)", broker);
        // A side that failed to start returns zero figures. Such a run prints its figures but adds
        // no ratio, and the final line shows how many ratios were kept.
        if (broker.delivered > 0 && ours.seconds > 0) {
            // Our messages per second over the broker's: 3000/s against 6000/s gives 0.50.
            ratios.append((ours.delivered / ours.seconds) / (broker.delivered / broker.seconds));
            std::printf("  rate ratio %.2f\n", ratios.last());
        }
        std::fflush(stdout);
    }
    std::printf("  median rate ratio of %lld runs: %.2f (target %.1f or more)\n", static_cast<long long>(ratios.size()),
                percentile(ratios, 50), target);
    std::fflush(stdout);
}
