#pragma once

#include "proxyconnector.h"

#include <QObject>

#include <atomic>
#include <memory>
#include <thread>

// Runs one connect on a worker thread so that the user interface never waits; the outcome
// comes back on the owner's thread. Cancelling abandons the attempt at once.
class Connector : public QObject
{
    Q_OBJECT

public:
    explicit Connector(QObject *parent = nullptr);
    ~Connector() override;

    void start(const proxyconnect::Target &target, int timeoutMs = proxyconnect::kConnectTimeoutMs);
    void cancel();
    bool isRunning() const { return m_running; }

signals:
    void connected(int fd);
    void failed(const QString &error);

private:
    void finish(quint64 attempt, proxyconnect::Outcome outcome);
    void join();

    std::thread m_worker;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    quint64 m_attempt = 0;
    bool m_running = false;
};
