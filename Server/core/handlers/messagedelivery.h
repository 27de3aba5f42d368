#pragma once

#include "records.h"

#include <cstdint>

class ServerContext;
class Session;

// A user's stored messages (messages and plan notices alike) are delivered at login, at every
// 11th keep-alive and after a message or notice for that user. Delivery removes nothing; the
// client confirms each message with skDelMsg. A message sent on a connection and not confirmed
// yet is not sent on that connection again.
class MessageDelivery
{
public:
    explicit MessageDelivery(ServerContext &context);

    // Every stored message of the user not sent on its connection yet, while the user is online.
    void deliver(int userId) const;
    // The user's stored messages, read already, while the user is online.
    void send(int userId, const QList<TCBMsg> &messages) const;
    // Like deliver, for a session's work that must not wait for the database: read and sent
    // by the database thread.
    void deliverLater(Session &session, std::uint8_t command, int userId) const;

private:
    ServerContext &m_context;
};
