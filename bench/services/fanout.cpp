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

constexpr int kWaitMs = 60000;
constexpr int kHeadlineBytes = 480;

// Milliseconds until every client holds the new announcement, per round.
QVector<double> tarnlyFanOut(int clients, int rounds)
{
    QString error;
    auto server = BenchServer::start(TestEngine::SQLite, clients + 1, 20, &error);
    if (!server) {
        std::printf("fan-out: no server: %s\n", qPrintable(error));
        return {};
    }
    auto publisher = server->login(clients + 1);
    std::vector<std::unique_ptr<TestClient>> receivers = server->loginMany(clients);
    QVector<TestClient *> peers;
    for (const auto &receiver : receivers) {
        if (!receiver) {
            std::printf("fan-out: a login failed\n");
            return {};
        }
        peers.append(receiver.get());
    }
    settle(*publisher);

    QVector<double> times;
    for (int round = 0; round < rounds; ++round) {
        TCBBoardMSG board{};
        board.TypeID = 0;
        board.HintDate = toWireDate(QDate::currentDate());
        board.Title.set(QStringLiteral("fan-out %1").arg(round));
        setLongText(board.Content, board.Length, QByteArray(200, 'x'));
        QVector<bool> holds(clients, false);
        int holding = 0;
        QElapsedTimer timer;
        timer.start();
        publisher->send(skSendBoardMsg, board);
        const bool complete = pollUntil<TestClient>(
            peers, kWaitMs,
            [&](int i) {
                for (const Message &message : peers[i]->pump()) {
                    if (message.code == skBoardMSG && !holds[i]) {
                        holds[i] = true;
                        ++holding;
                    }
                }
            },
            [&] { return holding == clients; });
        times.append(timer.nsecsElapsed() / 1e6);
        if (!complete)
            std::printf("fan-out: round %d reached %d of %d\n", round, holding, clients);
        settle(*publisher);
    }
    return times;
}

QVector<double> mosquittoFanOut(int clients, int rounds)
{
    QTemporaryDir folder;
    QString error;
    auto broker = Mosquitto::start(folder.path(), &error);
    if (!broker) {
        std::printf("fan-out: %s\n", qPrintable(error));
        return {};
    }
    std::vector<std::unique_ptr<MqttPeer>> subscribers;
    QVector<MqttPeer *> peers;
    for (int i = 0; i < clients; ++i) {
        auto peer = MqttPeer::connect(broker->port(), QStringLiteral("sub%1").arg(i));
        if (!peer || !peer->subscribe(QStringLiteral("board"))) {
            std::printf("fan-out: subscriber %d failed\n", i);
            return {};
        }
        peers.append(peer.get());
        subscribers.push_back(std::move(peer));
    }
    auto publisher = MqttPeer::connect(broker->port(), QStringLiteral("publisher"));
    const QByteArray payload(kHeadlineBytes, 'h');
    QVector<double> times;
    for (int round = 0; round < rounds; ++round) {
        QVector<bool> holds(clients, false);
        int holding = 0;
        QElapsedTimer timer;
        timer.start();
        publisher->publish(QStringLiteral("board"), payload);
        pollUntil<MqttPeer>(
            peers, kWaitMs,
            [&](int i) {
                while (peers[i]->nextPublish(0)) {
                    if (!holds[i]) {
                        holds[i] = true;
                        ++holding;
                    }
                }
            },
            [&] { return holding == clients; });
        times.append(timer.nsecsElapsed() / 1e6);
    }
    return times;
}

} // namespace

void runFanOut(const QVector<int> &clientCounts, int rounds)
{
    for (const int clients : clientCounts) {
        const QVector<double> ours = tarnlyFanOut(clients, rounds);
        const QVector<double> broker = mosquittoFanOut(clients, rounds);
        const double ourMedian = percentile(ours, 50);
        const double brokerMedian = percentile(broker, 50);
        std::printf("fan-out to %d clients: Tarnly p50 %.2f ms (max %.2f), mosquitto p50 %.2f ms (max %.2f), ratio %.2f\n",
                    clients, ourMedian, percentile(ours, 100), brokerMedian, percentile(broker, 100),
                    brokerMedian > 0 ? ourMedian / brokerMedian : 0.0);
        std::fflush(stdout);
    }
}
