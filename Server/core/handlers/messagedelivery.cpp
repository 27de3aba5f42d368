#include "messagedelivery.h"

#include "framing.h"
#include "listsender.h"
#include "msgstore.h"
#include "servercontext.h"
#include "servicesupport.h"

MessageDelivery::MessageDelivery(ServerContext &context)
    : m_context(context)
{
}

void MessageDelivery::storeNotice(const TCBMsg &notice) const
{
    services::runDatabase(m_context, [&](DbContext &db) { MsgStore(db).insert(notice.toObj, notice); });
}

void MessageDelivery::deliver(int userId) const
{
    std::shared_ptr<ClientConnection> connection = m_context.users().connectionOf(userId);
    if (!connection)
        return;
    QList<TCBMsg> messages;
    services::runDatabase(m_context, [&](DbContext &db) { messages = MsgStore(db).storedFor(userId); });
    ListSender sender(std::move(connection), m_context.listPauseMs());
    for (const TCBMsg &message : messages) {
        if (!sender.add(frame(skMsg, message)))
            return;
    }
}
