/*
 * Reads a user's stored messages and streams each one as an skMsg frame over that user's
 * connection, paced by the list pause.
 */
#include "messagedelivery.h"

#include "framing.h"
#include "listsender.h"
#include "msgstore.h"
#include "servercontext.h"
#include "servicesupport.h"

TMessageDelivery::TMessageDelivery(TServerContext &context)
    : m_context(context)
{
}

void TMessageDelivery::deliver(int userId) const
{
    std::shared_ptr<TClientConnection> connection = m_context.users().connectionOf(userId);
    // An offline user gets nothing, and the database is not read.
    if (!connection)
        return;
    QList<TCBMsg> messages;
    services::runDatabase(m_context, [&](DbSession &db) { messages = TMsgStore(db).storedFor(userId); });
    TListSender sender(std::move(connection), m_context.listPauseMs());
    for (const TCBMsg &message : messages) {
        // A failed add ends the delivery. Nothing was removed, so the rest stay stored for a later
        // delivery.
        if (!sender.add(frame(skMsg, message)))
            return;
    }
}
