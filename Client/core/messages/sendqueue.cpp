/*
 * Drives the Sender callback index by index from a single-shot timer, so each record goes out only
 * after the pause that follows the one before it.
 */
#include "sendqueue.h"

namespace messages {

SendQueue::SendQueue(Sender sender, QObject *parent)
    : QObject(parent)
    , m_sender(std::move(sender))
{
    m_pause.setSingleShot(true);
    connect(&m_pause, &QTimer::timeout, this, &SendQueue::sendNext);
}

void SendQueue::start(int count, int pauseMs)
{
    m_count = count;
    m_next = 0;
    m_running = true;
    m_pause.setInterval(pauseMs);
    sendNext();
}

void SendQueue::sendNext()
{
    // Reached only after the pause that follows the last record, so finished also waits out that
    // pause; start with count 0 finishes at once.
    if (m_next == m_count) {
        m_running = false;
        emit finished();
        return;
    }
    if (!m_sender(m_next)) {
        m_running = false;
        emit failed(m_next);
        return;
    }
    ++m_next;
    m_pause.start();
}

} // namespace messages
