#pragma once

#include "messagedelivery.h"
#include "records.h"
#include "sessiondispatcher.h"

#include <optional>

struct Recipients;
class ServerContext;
class Session;

// Short messages: sending to one user, a department or everybody (stored once per recipient),
// confirming a delivered message, and the delivery of stored messages at login and at every
// 11th keep-alive. A user without message rights sends nothing, everybody needs the widest
// rights, other recipients lie within the sender's reach; a user deletes only messages
// stored for him.
class MessageHandlers : public CommandFamily
{
public:
    explicit MessageHandlers(ServerContext &context);

    void registerWith(SessionDispatcher &dispatcher) override;

    // Login step and keep-alive re-delivery.
    void deliverOwn(Session &session) const;

private:
    void sendMsg(Session &session, TCBMsg message) const;
    void delMsg(Session &session, const TCBDelMsg &request) const;

    // Whom the message goes to; none, with the reason, when the sender may not reach them.
    std::optional<Recipients> recipientsFor(const Employee &sender, const TCBMsg &message, QString *refusal) const;
    // True when the message goes to one user, who is online now.
    bool isOnlineUser(const Recipients &recipients) const;

    ServerContext &m_context;
    MessageDelivery m_delivery;
};
