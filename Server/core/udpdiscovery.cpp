#include "udpdiscovery.h"

#include "discovery.h"
#include "serverthread.h"

#include <QByteArray>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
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
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(port);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    m_socket = fd;
    m_wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    m_reader = std::thread([this] { readLoop(); });
    return true;
}

void TUdpDiscovery::stop()
{
    if (m_socket < 0)
        return;
    const quint64 one = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(m_wake, &one, sizeof one);
    m_reader.join();
    m_workers.clear();
    ::close(m_socket);
    ::close(m_wake);
    m_socket = -1;
    m_wake = -1;
}

void TUdpDiscovery::readLoop()
{
    QByteArray buffer(discovery::kMaxDatagram, Qt::Uninitialized);
    for (;;) {
        pollfd fds[2] = {{m_socket, POLLIN, 0}, {m_wake, POLLIN, 0}};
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
