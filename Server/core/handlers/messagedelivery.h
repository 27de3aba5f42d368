#pragma once

#include "records.h"

class ServerContext;

// Stored messages: notices are stored like user messages, and a user's stored messages are
// delivered at login, at every 11th keep-alive and after a message or notice for that user.
// Delivery removes nothing; the client confirms each message with skDelMsg.
class MessageDelivery
{
public:
    explicit MessageDelivery(ServerContext &context);

    void storeNotice(const TCBMsg &notice) const;
    // Every stored message of the user, while the user is online.
    void deliver(int userId) const;

private:
    ServerContext &m_context;
};
