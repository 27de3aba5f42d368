#include "loopbackport.h"

#include <QRandomGenerator>

#include <atomic>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Binds a socket to the port (0: any) on 127.0.0.1; the port it got, 0 when taken.
quint16 bindLoopback(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    quint16 bound = 0;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0) {
        socklen_t size = sizeof address;
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size);
        bound = ntohs(address.sin_port);
    }
    ::close(fd);
    return bound;
}

} // namespace

// Ports below the kernel's range for outgoing connections (32768 and up here), so no client socket
// of a test running beside this one can take the port between this check and the server's listen;
// below 32768 also suits the client's settings dialog, which takes ports 1..32767. One process
// walks the range from a random start, so two ports asked for in a row (a server's and its file
// store's) are never the same.
quint16 freeLoopbackPort()
{
    constexpr int kFirst = 20000;
    constexpr int kCount = 12000;
    static std::atomic<int> next{int(QRandomGenerator::global()->bounded(kCount))};
    for (;;) {
        if (const quint16 port = bindLoopback(quint16(kFirst + next++ % kCount)))
            return port;
    }
}
