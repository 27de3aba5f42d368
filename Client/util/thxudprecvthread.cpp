/*
 * Runs a thread that polls one UDP socket together with an eventfd that serves only as a wake-up.
 * The constructor creates the eventfd and makes the socket non-blocking. Stop sets m_terminated
 * and writes to the eventfd, which ends even an infinite wait at once. Each readable pass reads
 * one datagram and emits dataRead, and a pass that times out emits timedOut.
 */
#include "thxudprecvthread.h"

#include "udpsockettypes.h"

#include <arpa/inet.h>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int maxDatagram = 65536;

} // namespace

ThxUDPRecvThread::ThxUDPRecvThread(int socket, quint32 timeOut, QObject *parent)
    : QThread(parent)
    , FSocket(socket)
    , m_timeOut(timeOut)
{
    InitEvent();
}

ThxUDPRecvThread::~ThxUDPRecvThread()
{
    Stop();
    FreeEvent();
}

void ThxUDPRecvThread::setTimeOut(quint32 milliseconds)
{
    m_timeOut = milliseconds;
}

void ThxUDPRecvThread::InitEvent()
{
    FEvent = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (FEvent < 0)
        throw TUDPException(QStringLiteral("创建套接字事件句柄出错。错误码是%d"), errno);
    // The socket is read only when the wait says a datagram is there; it must never block.
    const int flags = ::fcntl(FSocket, F_GETFL);
    if (flags < 0 || ::fcntl(FSocket, F_SETFL, flags | O_NONBLOCK) < 0) {
        const int error = errno;
        // A constructor that throws never reaches the destructor, so the eventfd is closed here
        // before the exception leaves.
        FreeEvent();
        throw TUDPException(QStringLiteral("设置套接字事件句柄出错。错误码是%d"), error);
    }
}

void ThxUDPRecvThread::FreeEvent()
{
    if (FEvent >= 0)
        ::close(FEvent);
    FEvent = -1;
}

void ThxUDPRecvThread::Stop()
{
    m_terminated = true;
    if (FEvent >= 0) {
        const quint64 one = 1;
        // Writing a count makes the eventfd readable, which wakes the poll in run without waiting
        // for the timeout.
        [[maybe_unused]] const ssize_t written = ::write(FEvent, &one, sizeof one);
    }
    wait();
}

void ThxUDPRecvThread::run()
{
    while (!m_terminated) {
        const quint32 limit = m_timeOut;
        // The limit is read again on every pass, so setTimeOut applies from the next wait on. The
        // infinite value becomes poll's -1, and larger values are capped at INT_MAX.
        const int timeoutMs = limit == infinite ? -1 : int(std::min<quint32>(limit, INT_MAX));
        pollfd waits[2] = {{FSocket, POLLIN, 0}, {FEvent, POLLIN, 0}};
        const int ready = ::poll(waits, 2, timeoutMs);
        // The stop event is checked before the socket, so no datagram is read once Stop has been
        // called.
        if (m_terminated || (ready > 0 && waits[1].revents != 0))
            break;
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (ready == 0)
            emit timedOut();
        else
            readDatagram();
    }
}

void ThxUDPRecvThread::readDatagram()
{
    // 65536 bytes is more than any UDP payload, so recvfrom never truncates; the buffer is then
    // shrunk to the length actually received.
    QByteArray data(maxDatagram, Qt::Uninitialized);
    sockaddr_in from{};
    socklen_t fromLength = sizeof from;
    const ssize_t n =
        ::recvfrom(FSocket, data.data(), size_t(data.size()), 0, reinterpret_cast<sockaddr *>(&from), &fromLength);
    if (n < 0)
        return;
    data.resize(n);
    char address[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &from.sin_addr, address, sizeof address);
    emit dataRead(QString::fromLatin1(address), ntohs(from.sin_port), data);
}
