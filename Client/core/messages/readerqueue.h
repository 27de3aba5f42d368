#pragma once

#include "records.h"

#include <optional>

class UnreadMessages;

namespace messages {

// One message as the reader shows it, with the number that waited including it.
struct ShownMessage {
    TCBMsg message;
    int waiting = 0;
};

// The reader's walk through the unread queue. A message leaves the queue, by its id, as it is
// shown; closing the reader removes nothing more, so a message nobody saw is never lost.
class ReaderQueue
{
public:
    explicit ReaderQueue(UnreadMessages &queue)
        : m_queue(queue)
    {
    }

    // ">": the next queued message, or nothing when none waits.
    std::optional<ShownMessage> next();
    // Whether the tray may stop flashing (no message waits).
    bool nothingWaits() const;
    int shownId() const { return m_shownId; }

private:
    UnreadMessages &m_queue;
    int m_shownId = -1;
};

} // namespace messages
