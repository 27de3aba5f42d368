#include "loopbackport.h"

#include <QRandomGenerator>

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

quint16 freeLoopbackPort()
{
    return bindLoopback(0);
}

quint16 freeLowLoopbackPort()
{
    for (;;) {
        if (const quint16 port = bindLoopback(quint16(20000 + QRandomGenerator::global()->bounded(12000))))
            return port;
    }
}
