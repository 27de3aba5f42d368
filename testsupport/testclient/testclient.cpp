/*
 * Speaks the server's protocol over one blocking TCP socket for tests and load programs. Incoming
 * bytes go into a FrameReader; takeBuffered cuts whole messages from it, receive polls and appends
 * one chunk, and read alternates the two until a message, a close or the deadline. waitFor and
 * login build on read and keep unwanted messages in m_skipped. m_closed marks a connection the
 * peer ended or an unreadable stream, and stops further reads.
 */
#include "testclient.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds to the deadline, clamped at zero so poll never gets a negative (infinite) time-out.
int msLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return int(std::max<long long>(left, 0));
}

} // namespace

TestClient::~TestClient()
{
    disconnect();
}

bool TestClient::connectTo(quint16 port, const QString &host, quint16 localPort)
{
    // A second connect first drops the old socket and any bytes buffered from it.
    disconnect();
    m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_socket < 0)
        return false;
    // No Nagle delay, so each small frame leaves at once.
    const int on = 1;
    ::setsockopt(m_socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    if (localPort != 0) {
        ::setsockopt(m_socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_port = htons(localPort);
        ::inet_pton(AF_INET, "127.0.0.1", &local.sin_addr);
        if (::bind(m_socket, reinterpret_cast<sockaddr *>(&local), sizeof local) != 0)
            return false;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (::inet_pton(AF_INET, host.toLatin1().constData(), &address.sin_addr) != 1)
        return false;
    m_closed = false;
    return ::connect(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
}

void TestClient::disconnect()
{
    if (m_socket >= 0)
        ::close(m_socket);
    m_socket = -1;
    // Leftover bytes of the old stream must not prefix the next connection's first message.
    m_in.clear();
}

quint16 TestClient::localPort() const
{
    sockaddr_in local{};
    socklen_t size = sizeof local;
    ::getsockname(m_socket, reinterpret_cast<sockaddr *>(&local), &size);
    return ntohs(local.sin_port);
}

bool TestClient::sendBytes(const QByteArray &bytes)
{
    qsizetype sent = 0;
    // send may take only part of the buffer, so it loops; MSG_NOSIGNAL turns a closed peer into an
    // error instead of SIGPIPE.
    while (sent < bytes.size()) {
        const ssize_t n = ::send(m_socket, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

std::optional<Message> TestClient::takeBuffered()
{
    Message message;
    switch (m_in.next(message)) {
    case FrameReader::Result::Message: return message;
    case FrameReader::Result::UnknownCode:
        // No size is known past an unknown code: the stream is lost.
        m_closed = true;
        m_in.clear();
        return std::nullopt;
    case FrameReader::Result::NeedMore: break;
    }
    return std::nullopt;
}

bool TestClient::receive(int timeoutMs)
{
    pollfd fd{m_socket, POLLIN, 0};
    // Zero from poll is a time-out, negative an error; both return false without touching
    // m_closed.
    if (::poll(&fd, 1, timeoutMs) <= 0)
        return false;
    char chunk[65536];
    // Non-blocking recv reads what poll reported, at most 64 KiB per call.
    const ssize_t n = ::recv(m_socket, chunk, sizeof chunk, MSG_DONTWAIT);
    if (n > 0) {
        m_in.append(QByteArrayView(chunk, n));
        return true;
    }
    // Zero bytes is an orderly close by the peer; EAGAIN and EINTR leave the connection open.
    if (n == 0 || (errno != EAGAIN && errno != EINTR))
        m_closed = true;
    return false;
}

std::optional<Message> TestClient::read(int timeoutMs)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // Buffered messages come first, so a message already received is returned without any
        // wait.
        if (std::optional<Message> message = takeBuffered())
            return message;
        if (m_closed || m_socket < 0)
            return std::nullopt;
        const int left = msLeft(deadline);
        // A false receive with time left (say EINTR) loops again; only an expired deadline ends
        // the read. With timeoutMs 0 one zero-time poll is made and the read returns none if
        // nothing completes.
        if (!receive(left) && left == 0)
            return std::nullopt;
    }
}

std::optional<Message> TestClient::waitFor(std::uint8_t code, int timeoutMs)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // Each read gets only the time left, so the whole wait stays within timeoutMs.
    while (std::optional<Message> message = read(msLeft(deadline))) {
        if (message->code == code)
            return message;
        m_skipped.append(*message);
    }
    return std::nullopt;
}

QVector<Message> TestClient::drain(int quietMs)
{
    QVector<Message> messages;
    // Each read gets the full quietMs, so drain lasts as long as messages keep arriving.
    while (std::optional<Message> message = read(quietMs))
        messages.append(*message);
    return messages;
}

bool TestClient::waitForClose(int timeoutMs)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // Bytes that arrive meanwhile are buffered, not discarded; only a close or the deadline ends
    // the loop.
    while (!m_closed && m_socket >= 0) {
        const int left = msLeft(deadline);
        if (!receive(left) && left == 0)
            break;
    }
    return m_closed;
}

QVector<Message> TestClient::pump()
{
    QVector<Message> messages;
    // Zero-time receives take every chunk already waiting before messages are cut.
    while (receive(0)) {
    }
    while (std::optional<Message> message = takeBuffered())
        messages.append(*message);
    return messages;
}

TCBLogin TestClient::loginRecord(const QString &loginName, const QString &password, const QString &state, int language,
                                 int version)
{
    // Value-initialised, so fields not set below are zero.
    TCBLogin login{};
    login.LoginName.set(loginName);
    login.Password.set(password);
    login.State.set(state);
    login.LocalIP.set(QStringLiteral("127.0.0.1"));
    login.MACNO.set(QStringLiteral("00163E000001"));
    login.Version = version;
    login.TheYear = 2026;
    login.TheMonth = 5;
    login.Language = language;
    return login;
}

std::optional<TestClient::LoginOutcome> TestClient::login(const TCBLogin &login, int timeoutMs)
{
    if (!send(skLogin, login))
        return std::nullopt;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    LoginOutcome outcome;
    // waitFor gets the full time-out; the list loop below uses what is left of the deadline.
    const std::optional<Message> answer = waitFor(skLoginResult, timeoutMs);
    if (!answer)
        return std::nullopt;
    outcome.result = toClient::read<skLoginResult>(*answer);
    if (!outcome.result.IsLogin)
        return outcome;
    // The user list ends the organisation; departments come before it.
    while (std::optional<Message> message = read(msLeft(deadline))) {
        if (message->code == skSendBranch) {
            outcome.branches.append(toClient::read<skSendBranch>(*message));
        } else if (message->code == skSendEmployee) {
            const TCBSendEmployee employee = toClient::read<skSendEmployee>(*message);
            outcome.employees.append(employee);
            // A user record whose Current reaches Count is the last one; with Count 3, Current 3
            // ends the login.
            if (employee.Current >= employee.Count)
                return outcome;
        } else {
            m_skipped.append(*message);
        }
    }
    // None when the deadline passes or the connection ends before the last user record.
    return std::nullopt;
}
