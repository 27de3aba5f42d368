#pragma once

#include "messagedelivery.h"
#include "records.h"
#include "sessiondispatcher.h"

#include <optional>

struct TRecipients;
class TServerContext;
class TSession;

// Short messages: sending to one user, a department or everybody (stored once per recipient),
// confirming a delivered message, and the delivery of stored messages at login and at every
// 11th keep-alive. A user without message rights sends nothing, everybody needs the widest
// rights, other recipients lie within the sender's reach; a user deletes only messages
// stored for him.
class TMessageHandlers : public TCommandFamily
{
public:
    explicit TMessageHandlers(TServerContext &context);

    void registerWith(TSessionDispatcher &dispatcher) override;

    // Login step and keep-alive re-delivery.
    void deliverOwn(TSession &session) const;

private:
    void sendMsg(TSession &session, TCBMsg message) const;
    void delMsg(TSession &session, const TCBDelMsg &request) const;

    // Whom the message goes to; none, with the reason, when the sender may not reach them.
    std::optional<TRecipients> recipientsFor(const Employee &sender, const TCBMsg &message, QString *refusal) const;

    TServerContext &m_context;
    TMessageDelivery m_delivery;
};
