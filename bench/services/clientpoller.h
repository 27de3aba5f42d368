#pragma once

#include <QVector>

#include <functional>

// Waits on many sockets at once and hands each readable one to a reader. One epoll set, made
// once: polling a thousand sockets anew for every wake-up would cost the load program more
// than the servers it measures.
class ClientPoller
{
public:
    template <typename Peer>
    explicit ClientPoller(const QVector<Peer *> &peers)
        : ClientPoller(descriptorsOf(peers))
    {
    }
    explicit ClientPoller(const QVector<int> &descriptors);
    ~ClientPoller();
    ClientPoller(const ClientPoller &) = delete;
    ClientPoller &operator=(const ClientPoller &) = delete;

    // Reads until done() holds; false when nothing arrived for timeoutMs.
    bool until(int timeoutMs, const std::function<void(int index)> &read, const std::function<bool()> &done);

private:
    template <typename Peer>
    static QVector<int> descriptorsOf(const QVector<Peer *> &peers)
    {
        QVector<int> descriptors;
        for (const Peer *peer : peers)
            descriptors.append(peer->descriptor());
        return descriptors;
    }

    int m_epoll = -1;
};
