#include "servercontext.h"

#include "clientconnection.h"
#include "listsender.h"

ServerContext::ServerContext(TServerConfig config, int languageBase, ServerLog &log, TickSource ticks)
    : m_config(std::move(config))
    , m_languageBase(languageBase)
    , m_log(log)
    , m_ticks(std::move(ticks))
{
}

DbResult ServerContext::runDatabase(const DbOperation &operation) const
{
    if (!m_database)
        return DbResult::failure(cantConnectText());
    return m_database(operation);
}

bool ServerContext::sendToUser(int userId, const QByteArray &message) const
{
    const std::shared_ptr<ClientConnection> connection = m_users.connectionOf(userId);
    return connection && connection->send(message);
}

void ServerContext::broadcast(const QByteArray &message, UserTable::Order order, int pauseMs) const
{
    for (const std::shared_ptr<ClientConnection> &connection : m_users.onlineConnections(order)) {
        if (!connection->isConnected())
            continue;
        connection->send(message);
        pauseFor(pauseMs);
    }
}
