#pragma once

#include "framing.h"

#include <QVector>

#include <functional>
#include <poll.h>

// Waits on many sockets at once and hands each readable one to a reader, until done() holds
// or the time-out passes. False on time-out.
template <typename Peer>
bool pollUntil(const QVector<Peer *> &peers, int timeoutMs, const std::function<void(int index)> &read,
               const std::function<bool()> &done)
{
    QVector<pollfd> fds(peers.size());
    for (qsizetype i = 0; i < peers.size(); ++i)
        fds[i] = pollfd{peers[i]->descriptor(), POLLIN, 0};
    while (!done()) {
        const int ready = ::poll(fds.data(), nfds_t(fds.size()), timeoutMs);
        if (ready <= 0)
            return false;
        for (qsizetype i = 0; i < fds.size(); ++i) {
            if (fds[i].revents & (POLLIN | POLLHUP | POLLERR))
                read(int(i));
        }
    }
    return true;
}
