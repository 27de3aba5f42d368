/*
 * Takes unread messages one at a time from the shared UnreadMessages queue and records the id of
 * the one shown.
 */
#include "readerqueue.h"

#include "unreadmessages.h"

namespace messages {

std::optional<ShownMessage> ReaderQueue::next()
{
    if (m_queue.count() == 0)
        return std::nullopt;
    ShownMessage shown;
    // Counted before taking, so waiting includes the message shown: with three queued it reports
    // 3.
    shown.waiting = m_queue.count();
    m_queue.takeFirst(&shown.message);
    m_shownId = shown.message.id;
    return shown;
}

bool ReaderQueue::nothingWaits() const
{
    return m_queue.count() == 0;
}

} // namespace messages
