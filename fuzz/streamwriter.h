#pragma once

#include <QByteArrayView>

#include <sys/socket.h>

// The client's end of a fuzz input: writes every byte it can, then closes the sending side so
// that the server's reader sees the end of the stream.
inline void writeAllThenClose(int fd, QByteArrayView bytes)
{
    const char *data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t sent = ::send(fd, data, size_t(left), MSG_NOSIGNAL);
        if (sent <= 0)
            break;
        data += sent;
        left -= sent;
    }
    ::shutdown(fd, SHUT_WR);
}
