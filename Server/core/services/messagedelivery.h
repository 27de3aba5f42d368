#pragma once

#include "records.h"

class TServerContext;

// A user's stored messages (messages and plan notices alike) are delivered at login, at every
// 11th keep-alive and after a message or notice for that user. Delivery removes nothing; the
// client confirms each message with skDelMsg.
class TMessageDelivery
{
public:
    explicit TMessageDelivery(TServerContext &context);

    // Every stored message of the user, while the user is online.
    void deliver(int userId) const;

private:
    TServerContext &m_context;
};
