/*
 * Handles sending and deleting short messages. sendMsg checks the recipients against the sender's
 * rights. In one write transaction it stores the message and, when it goes to a single online
 * user, reads that user's stored messages back so they can be pushed once the transaction commits.
 * delMsg removes rows in the database, then updates the connection's record of sent messages. The
 * MessageDelivery member also serves deliverOwn at login and keep-alive.
 */
#include "messagehandlers.h"

#include "clientconnection.h"
#include "msgstore.h"
#include "pickerrights.h"
#include "servercontext.h"
#include "servicesupport.h"
#include "session.h"

#include <memory>

namespace {

// TypeID values for everybody and for a department; any other TypeID is taken as a single user id
// in toObj.
constexpr int kEverybody = 0;
constexpr int kDepartment = 3;
// SendID levels: 0 may send nothing, 3 may message everybody; other levels are bounded through
// PickerRights.
constexpr int kNoMessageRights = 0;
constexpr int kEverybodyRights = 3;

} // namespace

MessageHandlers::MessageHandlers(ServerContext &context)
    : m_context(context)
    , m_delivery(context)
{
}

void MessageHandlers::registerWith(SessionDispatcher &dispatcher)
{
    auto handlers = dispatcher.handlersOf(*this);
    handlers.on<skSendMsg>(&MessageHandlers::sendMsg);
    handlers.on<skDelMsg>(&MessageHandlers::delMsg);
}

void MessageHandlers::deliverOwn(Session &session) const
{
    m_delivery.deliver(session.actingUserId());
}

void MessageHandlers::sendMsg(Session &session, TCBMsg message) const
{
    const std::optional<Employee> me = session.actingUser();
    if (!me)
        return;
    QString refusal;
    const std::optional<Recipients> recipients = recipientsFor(*me, message, &refusal);
    if (!recipients) {
        services::logRefusal(session, skSendMsg, refusal);
        return;
    }
    // The sender's name is set from the acting user, not taken from the client.
    message.FromObj = me->Name;
    // For a recipient online now, the stored messages are read in the same transaction and
    // sent once it is committed.
    const auto stored = std::make_shared<std::optional<QList<TCBMsg>>>();
    // The recipients are copied, because both callbacks run after sendMsg has returned.
    const Recipients to = *recipients;
    services::writeDatabaseThen(
        session, skSendMsg,
        [this, to, message, stored](DbContext &db) {
            MsgStore store(db);
            stored->reset();
            // The online check here decides whether to read back inside the transaction; it is
            // made again after commit.
            if (isOnlineUser(to))
                *stored = store.insertAndReadFor(to.id, message);
            else
                store.insertFor(to, message);
        },
        [this, &session, to, stored] {
            // If the recipient was offline during the transaction but is online now, stored is
            // empty. deliverLater then reads the messages in a fresh run. Example: the recipient
            // logs in between the write and this callback.
            if (!isOnlineUser(to))
                return;
            if (*stored)
                m_delivery.send(to.id, **stored);
            else
                m_delivery.deliverLater(session, skSendMsg, to.id);
        });
}

bool MessageHandlers::isOnlineUser(const Recipients &recipients) const
{
    // Department and everybody messages are never pushed here; they wait for the recipients' own
    // delivery.
    if (recipients.kind != Recipients::Kind::User)
        return false;
    const std::optional<Employee> recipient = m_context.users().byId(recipients.id);
    return recipient && services::isOnline(*recipient);
}

std::optional<Recipients> MessageHandlers::recipientsFor(const Employee &sender, const TCBMsg &message,
                                                         QString *refusal) const
{
    // Rights are checked in this order: any rights at all, then everybody, then department, then a
    // single user.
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
        return Recipients{Recipients::Kind::EverybodyBut, sender.ID};
    }
    // The reach follows from the sender's level and department, taken over the full department
    // list.
    const PickerRights rights = PickerRights::forLevel(sender.SendID, sender.BranchID, m_context.departments().all());
    if (message.TypeID == kDepartment) {
        if (!rights.allowsDepartment(message.toObj)) {
            *refusal = QStringLiteral("department %1 beyond the sender's reach").arg(message.toObj);
            return std::nullopt;
        }
        return Recipients{Recipients::Kind::Department, message.toObj};
    }
    const std::optional<Employee> recipient = m_context.users().byId(message.toObj);
    // An unknown user id is refused the same way as a user beyond reach.
    if (!recipient || !rights.allowsDepartment(recipient->BranchID)) {
        *refusal = QStringLiteral("user %1 beyond the sender's reach").arg(message.toObj);
        return std::nullopt;
    }
    return Recipients{Recipients::Kind::User, message.toObj};
}

void MessageHandlers::delMsg(Session &session, const TCBDelMsg &request) const
{
    const int me = session.actingUserId();
    const auto recipient = std::make_shared<std::optional<int>>();
    services::writeDatabaseThen(
        session, skDelMsg,
        [me, request, recipient](DbContext &db) {
            MsgStore store(db);
            // TypeID 0 removes every message stored for the acting user.
            if (request.TypeID == 0) {
                // "All" means all of the sender's own stored messages, never other users'.
                store.removeAllFor(me);
                *recipient = me;
            } else if (store.removeFor(request.id, me)) {
                *recipient = me;
            } else {
                *recipient = store.recipientOf(request.id);
            }
        },
        [&session, me, request, recipient] {
            SentMessages &sent = session.connection()->sentMessages();
            // The connection's record is updated whatever the database step removed.
            if (request.TypeID == 0)
                sent.confirmedAll();
            else
                sent.confirmed(request.id);
            // A refusal is logged only when the message exists for another user; an unknown id
            // passes quietly.
            if (*recipient && **recipient != me)
                services::logRefusal(session, skDelMsg,
                                     QStringLiteral("message %1 is not stored for the sender").arg(request.id));
        });
}
