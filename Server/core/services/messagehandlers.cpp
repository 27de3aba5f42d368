/*
 * Registers the send and delete handlers and decides who a message reaches. recipientsFor checks
 * the sender's SendID level and reach. sendMsg stores the message for those recipients and, for
 * one online user, delivers it at once. delMsg removes only messages stored for the acting user. A
 * refusal is logged, and no reply goes to the client.
 */
#include "messagehandlers.h"

#include "msgstore.h"
#include "pickerrights.h"
#include "servercontext.h"
#include "servicesupport.h"
#include "session.h"

namespace {

// TypeID values for everybody and for a department; any other TypeID treats toObj as a single
// user's id.
constexpr int kEverybody = 0;
constexpr int kDepartment = 3;
// SendID levels for no rights and for the widest rights.
constexpr int kNoMessageRights = 0;
constexpr int kEverybodyRights = 3;

} // namespace

TMessageHandlers::TMessageHandlers(TServerContext &context)
    : m_context(context)
    , m_delivery(context)
{
}

void TMessageHandlers::registerWith(TSessionDispatcher &dispatcher)
{
    using Access = TSessionDispatcher::Access;
    dispatcher.registerHandler(skSendMsg, Access::AfterLogin, [this](TSession &session, const Message &message) {
        sendMsg(session, message.as<TCBMsg>());
    });
    dispatcher.registerHandler(skDelMsg, Access::AfterLogin, [this](TSession &session, const Message &message) {
        delMsg(session, message.as<TCBDelMsg>());
    });
}

void TMessageHandlers::deliverOwn(TSession &session) const
{
    m_delivery.deliver(session.actingUserId());
}

void TMessageHandlers::sendMsg(TSession &session, TCBMsg message) const
{
    // Without an acting user nothing is stored.
    const std::optional<Employee> me = session.actingUser();
    if (!me)
        return;
    QString refusal;
    const std::optional<TRecipients> recipients = recipientsFor(*me, message, &refusal);
    if (!recipients) {
        services::logRefusal(session, "skSendMsg", refusal);
        return;
    }
    // The sender's name comes from the server's own record and overrides whatever the client put
    // in FromObj.
    message.FromObj = me->Name;
    services::writeDatabase(m_context, [&](DbSession &db) { TMsgStore(db).insertFor(*recipients, message); });
    // Department and everybody messages wait for each recipient's next delivery. Only a single
    // user's message is pushed at once.
    if (recipients->kind != TRecipients::Kind::User)
        return;
    // The user table is read again after the write. A recipient who is offline by now gets the
    // message at a later delivery.
    const std::optional<Employee> recipient = m_context.users().byId(recipients->id);
    if (recipient && services::isOnline(*recipient))
        m_delivery.deliver(recipient->ID);
}

std::optional<TRecipients> TMessageHandlers::recipientsFor(const Employee &sender, const TCBMsg &message, QString *refusal) const
{
    if (sender.SendID == kNoMessageRights) {
        *refusal = QStringLiteral("no message rights");
        return std::nullopt;
    }
    if (message.TypeID == kEverybody) {
        if (sender.SendID != kEverybodyRights) {
            *refusal = QStringLiteral("no rights to message everybody");
            return std::nullopt;
        }
        // The sender is left out by id: two users may share a display name.
        return TRecipients{TRecipients::Kind::EverybodyBut, sender.ID};
    }
    // Department and user targets are both checked against the departments reachable at the
    // sender's level from the sender's own branch.
    const TPickerRights rights = TPickerRights::forLevel(sender.SendID, sender.BranchID, m_context.departments().all());
    if (message.TypeID == kDepartment) {
        if (!rights.allowsDepartment(message.toObj)) {
            *refusal = QStringLiteral("department %1 beyond the sender's reach").arg(message.toObj);
            return std::nullopt;
        }
        return TRecipients{TRecipients::Kind::Department, message.toObj};
    }
    // An unknown user id is refused with the same reason as a user out of reach.
    const std::optional<Employee> recipient = m_context.users().byId(message.toObj);
    if (!recipient || !rights.allowsDepartment(recipient->BranchID)) {
        *refusal = QStringLiteral("user %1 beyond the sender's reach").arg(message.toObj);
        return std::nullopt;
    }
    return TRecipients{TRecipients::Kind::User, message.toObj};
}

void TMessageHandlers::delMsg(TSession &session, const TCBDelMsg &request) const
{
    const int me = session.actingUserId();
    std::optional<int> recipient;
    services::writeDatabase(m_context, [&](DbSession &db) {
        TMsgStore store(db);
        // TypeID 0 means all of them; any other value names one message by its id.
        if (request.TypeID == 0) {
            // "All" means all of the sender's own stored messages, never other users'.
            store.removeAllFor(me);
            recipient = me;
            return;
        }
        // An unknown id yields no recipient and no log line. A message stored for someone else is
        // kept, and the attempt is logged.
        recipient = store.recipientOf(request.id);
        if (recipient == me)
            store.removeFor(request.id, me);
    });
    if (recipient && *recipient != me)
        services::logRefusal(session, "skDelMsg", QStringLiteral("message %1 is not stored for the sender").arg(request.id));
}
