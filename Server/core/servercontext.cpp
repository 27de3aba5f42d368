#include "servercontext.h"

#include "clientconnection.h"
#include "listsender.h"

TServerContext::TServerContext(TServerConfig config, int languageBase, TServerLog &log, TickSource ticks)
    : m_config(std::move(config))
    , m_languageBase(languageBase)
    , m_log(log)
    , m_ticks(std::move(ticks))
{
}

DbResult TServerContext::runDatabase(const DbOperation &operation, DbAccess access) const
{
    if (!m_database)
        return DbResult::failure(cantConnectText());
    return m_database(operation, access);
}

bool TServerContext::sendToUser(int userId, const QByteArray &message) const
{
    const std::shared_ptr<TClientConnection> connection = m_users.connectionOf(userId);
    return connection && connection->send(message);
}

void TServerContext::broadcast(const QByteArray &message, TUserTable::Order order, int pauseMs) const
{
    for (const std::shared_ptr<TClientConnection> &connection : m_users.onlineConnections(order)) {
        if (!connection->isConnected())
            continue;
        connection->send(message);
        pauseFor(pauseMs);
    }
}
