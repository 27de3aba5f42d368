/*
 * Sends a user's stored messages over the connection that user is logged in on. The messages are
 * read either at once (deliver) or on the database thread with the send afterwards (deliverLater).
 * Both paths end in send. send skips every message the connection already holds unconfirmed and
 * grants the recipient read access to each attachment before framing the message.
 */
#include "messagedelivery.h"

#include "clientconnection.h"
#include "listsender.h"
#include "msgstore.h"
#include "servercontext.h"
#include "servicesupport.h"
#include "storeaccess.h"
#include "wire.h"

#include <memory>

MessageDelivery::MessageDelivery(ServerContext &context)
    : m_context(context)
{
}

void MessageDelivery::deliver(int userId) const
{
    // An offline user costs no database read.
    if (!m_context.users().connectionOf(userId))
        return;
    QList<TCBMsg> messages;
    services::runDatabase(m_context, [&](DbContext &db) { messages = MsgStore(db).storedFor(userId); });
    send(userId, messages);
}

void MessageDelivery::deliverLater(Session &session, std::uint8_t command, int userId) const
{
    // The list is shared between the read callback and the later send callback, so both see the
    // same rows.
    const auto messages = std::make_shared<QList<TCBMsg>>();
    services::readDatabaseThen(
        session, command, [userId, messages](DbContext &db) { *messages = MsgStore(db).storedFor(userId); },
        [this, userId, messages] { send(userId, *messages); });
}

void MessageDelivery::send(int userId, const QList<TCBMsg> &messages) const
{
    // The connection is looked up again at send time, so a user who went offline since the read
    // gets nothing.
    std::shared_ptr<ClientConnection> connection = m_context.users().connectionOf(userId);
    if (!connection)
        return;
    SentMessages &sent = connection->sentMessages();
    ListSender sender(std::move(connection), m_context.listPauseMs());
    for (const TCBMsg &message : messages) {
        // takeUnsent is false for a message this connection already carries unconfirmed; that
        // message is skipped.
        if (!sent.takeUnsent(message.id))
            continue;
        // The stored row goes once it is read; the attachment stays the recipient's to fetch.
        m_context.storeAccess()->grantRead(message.FileName.bytes(), userId);
        // Sending stops at the first frame the sender refuses, leaving the rest unsent.
        if (!sender.add(toClient::frame<skMsg>(message)))
            return;
    }
}
