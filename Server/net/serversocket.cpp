/*
 * Creates, binds and, for stream sockets, listens in a single condition. Whichever step fails
 * falls through to the error handling.
 */
#include "serversocket.h"

#include <cerrno>
#include <cstring>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

int openServerSocket(int type, quint16 port, QString *error)
{
    const int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
    const int on = 1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(port);
    // Datagram sockets skip SO_REUSEADDR and listen; they are only bound.
    const bool stream = type == SOCK_STREAM;
    if (fd >= 0 && (!stream || ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) == 0)
        && ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
        && (!stream || ::listen(fd, SOMAXCONN) == 0))
        return fd;
    // errno is read before close, which could change it.
    if (error)
        *error = QString::fromLocal8Bit(std::strerror(errno));
    if (fd >= 0)
        ::close(fd);
    return -1;
}
