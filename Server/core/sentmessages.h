#pragma once

#include <QMutex>
#include <QSet>

// The stored messages sent on one connection and not confirmed yet. A delivery sends each of
// them once per connection, however often the user's stored messages are read again while its
// confirmation is on the way; a new connection starts empty and gets every stored message, so a
// message whose confirmation was lost is delivered again there. Thread-safe.
class SentMessages
{
public:
    // The last confirmations remembered, twice this many at most: a delivery read before a
    // confirmation's delete was committed may still carry the confirmed message.
    static constexpr int kConfirmationsKept = 64;

    // Whether message id still has to go out on this connection; marks it sent when it has.
    bool takeUnsent(int id);
    // The client confirmed message id (or all of its messages): it is no longer awaited.
    void confirmed(int id);
    void confirmedAll();

private:
    QMutex m_lock;
    QSet<int> m_awaiting;
    // Message keys are never used again, so a confirmed one never has to go out again here.
    QSet<int> m_confirmed;
    QSet<int> m_confirmedBefore;
};
