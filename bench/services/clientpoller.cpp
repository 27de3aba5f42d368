/*
 * Keeps one epoll set over client sockets, each registered for reading with its position in the
 * given list, so until can hand ready indexes to a reader until done reports true.
 */
#include "clientpoller.h"

#include <sys/epoll.h>
#include <unistd.h>

ClientPoller::ClientPoller(const QVector<int> &descriptors)
    : m_epoll(::epoll_create1(EPOLL_CLOEXEC))
{
    for (qsizetype i = 0; i < descriptors.size(); ++i) {
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.u64 = quint64(i);
        ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, descriptors[i], &event);
    }
}

ClientPoller::~ClientPoller()
{
    ::close(m_epoll);
}

bool ClientPoller::until(int timeoutMs, const std::function<void(int index)> &read, const std::function<bool()> &done)
{
    epoll_event events[256];
    while (!done()) {
        const int ready = ::epoll_wait(m_epoll, events, 256, timeoutMs);
        // timeoutMs limits each wait, so one quiet spell of that length, or an epoll error, ends
        // the loop with false.
        if (ready <= 0)
            return false;
        for (int i = 0; i < ready; ++i)
            read(int(events[i].data.u64));
    }
    return true;
}
