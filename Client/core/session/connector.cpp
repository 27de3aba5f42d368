/*
 * Runs one connect at a time on a worker thread and delivers its outcome on this object's own
 * thread through a queued call. Both start and cancel bump m_attempt, so finish can tell a current
 * outcome from an abandoned one.
 */
#include "connector.h"

#include <QMetaObject>
#include <QPointer>

#include <unistd.h>

Connector::Connector(QObject *parent)
    : QObject(parent)
{
}

Connector::~Connector()
{
    // Cancel comes before join so that the worker's connect sees the flag and returns promptly
    // instead of running until its time-out.
    cancel();
    join();
}

void Connector::join()
{
    if (m_worker.joinable())
        m_worker.join();
}

void Connector::start(const proxyconnect::Target &target, int timeoutMs)
{
    cancel();
    join();
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    m_running = true;
    const quint64 attempt = ++m_attempt;
    // The worker reports through a queued call; this object outlives it (the destructor joins).
    m_worker = std::thread([this, target, timeoutMs, attempt, cancelFlag = m_cancel] {
        proxyconnect::Outcome outcome = proxyconnect::connectToServer(target, *cancelFlag, timeoutMs);
        QMetaObject::invokeMethod(
            this, [this, attempt, outcome] { finish(attempt, outcome); }, Qt::QueuedConnection);
    });
}

void Connector::cancel()
{
    if (m_cancel)
        m_cancel->store(true);
    m_running = false;
    ++m_attempt;
}

void Connector::finish(quint64 attempt, proxyconnect::Outcome outcome)
{
    // An abandoned outcome still owns its socket, so it is closed here.
    if (attempt != m_attempt) {
        if (outcome.fd >= 0)
            ::close(outcome.fd);
        return;
    }
    m_running = false;
    join();
    if (outcome.fd >= 0)
        emit connected(outcome.fd);
    else
        emit failed(outcome.error);
}
