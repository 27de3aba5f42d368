/*
 * Sends a list answer either one message at a time with a pause after each, or, with no pause, in
 * batches of up to about 64 KiB per write; the destructor sends whatever is left.
 */
#include "listsender.h"

#include "clientconnection.h"

#include <chrono>
#include <thread>

namespace {

constexpr qsizetype kBatchBytes = 64 * 1024;

} // namespace

void pauseFor(int ms)
{
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

ListSender::ListSender(std::shared_ptr<ClientConnection> connection, int pauseMs)
    : m_connection(std::move(connection))
    , m_pauseMs(pauseMs)
{
}

ListSender::~ListSender()
{
    finish();
}

bool ListSender::add(const QByteArray &message)
{
    if (m_pauseMs > 0) {
        const bool sent = m_connection->send(message);
        pauseFor(m_pauseMs);
        return sent;
    }
    m_batch.append(message);
    // Returns true without a send while the batch is below kBatchBytes. With 1000-byte items, 65
    // items make 65000 bytes and are kept, and the 66th makes 66000 ≥ 65536 and is sent.
    return m_batch.size() < kBatchBytes || finish();
}

bool ListSender::finish()
{
    // With nothing to send, the result still reports whether the connection is alive.
    if (m_batch.isEmpty())
        return m_connection->isConnected();
    const bool sent = m_connection->send(m_batch);
    m_batch.clear();
    return sent;
}
