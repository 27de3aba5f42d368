#include "udpdiscovery.h"

#include "commands.h"
#include "discovery.h"
#include "logthrottle.h"
#include "serverthread.h"
#include "steadyclock.h"

#include <algorithm>

#include <netinet/in.h>
#include <sys/socket.h>

namespace {

// A flood of probes must not become a flood of threads; beyond this the datagram is dropped,
// and the searcher simply asks again.
constexpr size_t kMaxWorkers = 64;
constexpr int kRefusalsPerSecond = 3;

} // namespace

UdpDiscovery::UdpDiscovery(QString refusalText)
    : m_refusalText(std::move(refusalText))
    , m_refusals(std::make_unique<LogThrottle>(kRefusalsPerSecond, 1000))
    , m_buffer(discovery::kMaxDatagram, Qt::Uninitialized)
    , m_socket([this] { reapFinished(); }, [this](int socket) { answer(socket); })
{
}

UdpDiscovery::~UdpDiscovery()
{
    stop();
}

bool UdpDiscovery::start(quint16 port, QString *error)
{
    stop();
    return m_socket.open(SOCK_DGRAM, port, error);
}

void UdpDiscovery::stop()
{
    if (!m_socket.isOpen())
        return;
    m_socket.stopThread();
    // The workers answer through the socket: they finish before it closes.
    m_workers.clear();
    m_socket.close();
}

void UdpDiscovery::answer(int socket)
{
    sockaddr_in sender{};
    socklen_t senderSize = sizeof sender;
    // A longer datagram is cut to its first bytes; only the first one matters.
    const ssize_t n = ::recvfrom(socket, m_buffer.data(), size_t(m_buffer.size()), MSG_DONTWAIT,
                                 reinterpret_cast<sockaddr *>(&sender), &senderSize);
    if (n <= 0 || m_workers.size() >= kMaxWorkers)
        return;
    int dropped = 0;
    const QByteArray source(reinterpret_cast<const char *>(&sender.sin_addr), sizeof sender.sin_addr);
    if (quint8(m_buffer[0]) == skStateChanged && !m_refusals->allow(source, steadyMs(), &dropped))
        return;
    m_workers.push_back(std::make_unique<TServerThread>(socket, m_buffer.left(n), sender, m_refusalText));
}

void UdpDiscovery::reapFinished()
{
    std::erase_if(m_workers, [](const std::unique_ptr<TServerThread> &worker) { return worker->isFinished(); });
}
