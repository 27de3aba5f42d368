#include "udpdiscovery.h"

#include "discovery.h"
#include "serversocket.h"
#include "serverthread.h"

#include <QByteArray>

#include <algorithm>
#include <cerrno>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A flood of probes must not become a flood of threads; beyond this the datagram is dropped,
// and the searcher simply asks again.
constexpr size_t kMaxWorkers = 64;

} // namespace

TUdpDiscovery::TUdpDiscovery(QString refusalText)
    : m_refusalText(std::move(refusalText))
{
}

TUdpDiscovery::~TUdpDiscovery()
{
    stop();
}

bool TUdpDiscovery::start(quint16 port, QString *error)
{
    stop();
    m_socket = openServerSocket(SOCK_DGRAM, port, error);
    if (m_socket < 0)
        return false;
    m_reader = std::thread([this] { readLoop(); });
    return true;
}

void TUdpDiscovery::stop()
{
    if (m_socket < 0)
        return;
    m_wake.signal();
    m_reader.join();
    m_wake.clear();
    m_workers.clear();
    ::close(m_socket);
    m_socket = -1;
}

void TUdpDiscovery::readLoop()
{
    QByteArray buffer(discovery::kMaxDatagram, Qt::Uninitialized);
    for (;;) {
        pollfd fds[2] = {{m_socket, POLLIN, 0}, {m_wake.descriptor(), POLLIN, 0}};
        if (::poll(fds, 2, 1000) < 0 && errno != EINTR)
            return;
        reapFinished();
        if (fds[1].revents & POLLIN)
            return;
        if (!(fds[0].revents & POLLIN))
            continue;
        sockaddr_in sender{};
        socklen_t senderSize = sizeof sender;
        // A longer datagram is cut to its first bytes; only the first one matters.
        const ssize_t n = ::recvfrom(m_socket, buffer.data(), size_t(buffer.size()), MSG_DONTWAIT,
                                     reinterpret_cast<sockaddr *>(&sender), &senderSize);
        if (n <= 0 || m_workers.size() >= kMaxWorkers)
            continue;
        m_workers.push_back(std::make_unique<TServerThread>(m_socket, buffer.left(n), sender, m_refusalText));
    }
}

void TUdpDiscovery::reapFinished()
{
    std::erase_if(m_workers, [](const std::unique_ptr<TServerThread> &worker) { return worker->isFinished(); });
}
