/*
 * Wraps a non-blocking, close-on-exec eventfd: signal() adds one to its counter, making the
 * descriptor readable, and clear() reads the counter back to zero.
 */
#include "wakeevent.h"

#include <cstdint>

#include <sys/eventfd.h>
#include <unistd.h>

WakeEvent::WakeEvent()
    : m_fd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
}

WakeEvent::~WakeEvent()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void WakeEvent::signal()
{
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(m_fd, &one, sizeof one);
}

void WakeEvent::clear()
{
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t ignored = ::read(m_fd, &count, sizeof count);
}
