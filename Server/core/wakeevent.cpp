/*
 * Wraps a non-blocking eventfd: signal adds one to its counter, which makes the descriptor
 * readable, and clear reads the counter back to zero.
 */
#include "wakeevent.h"

#include <cstdint>

#include <sys/eventfd.h>
#include <unistd.h>

TWakeEvent::TWakeEvent()
    : m_fd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
}

TWakeEvent::~TWakeEvent()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void TWakeEvent::signal()
{
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(m_fd, &one, sizeof one);
}

void TWakeEvent::clear()
{
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t ignored = ::read(m_fd, &count, sizeof count);
}
