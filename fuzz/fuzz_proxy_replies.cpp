// The client's readers of proxy replies (SOCKS4, SOCKS4A, SOCKS5 with and without a password,
// HTTP CONNECT): the first byte picks the kind, the rest is what a proxy on loopback answers
// before it closes. The connector must end every attempt with a socket or an error.
#include "proxyconnector.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include <cstdlib>

namespace {

// A listener on 127.0.0.1 for the whole run; its port goes into every target.
int listener(int *port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::listen(fd, 4) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        std::abort();
    *port = ntohs(address.sin_port);
    return fd;
}

// Sends the reply at once, then reads whatever the client sends until it closes.
void answer(int listenFd, QByteArrayView reply)
{
    const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return;
    qsizetype sent = 0;
    while (sent < reply.size()) {
        const ssize_t n = ::send(fd, reply.data() + sent, size_t(reply.size() - sent), MSG_NOSIGNAL);
        if (n <= 0)
            break;
        sent += n;
    }
    ::shutdown(fd, SHUT_WR);
    char sink[512];
    while (::recv(fd, sink, sizeof sink, 0) > 0) {
    }
    ::close(fd);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int port = 0;
    static const int listenFd = listener(&port);
    if (size == 0)
        return 0;
    const TProxyCategory kinds[] = {pcSocks4, pcSocks4A, pcSocks5, pcSocks5, pcHTTP};
    proxyconnect::Target target;
    target.host = QStringLiteral("127.0.0.1");
    target.port = 4000;
    target.proxy.category = kinds[data[0] % std::size(kinds)];
    target.proxy.address = QStringLiteral("127.0.0.1");
    target.proxy.port = port;
    if (data[0] % std::size(kinds) == 3) {
        target.proxy.username = QStringLiteral("user");
        target.proxy.password = QStringLiteral("secret");
    }
    const QByteArrayView reply(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    std::thread proxy(answer, listenFd, reply);
    const std::atomic<bool> cancel{false};
    const proxyconnect::Outcome outcome = proxyconnect::connectOnce(target, cancel, 5000);
    if (outcome.fd >= 0)
        ::close(outcome.fd);
    else if (outcome.error.isEmpty())
        std::abort();
    proxy.join();
    return 0;
}
