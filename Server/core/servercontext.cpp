/*
 * Holds the shared server state and routes work through it. Database calls go to the runner and
 * poster installed by setDatabase, and messages reach connections looked up in the user table.
 */
#include "servercontext.h"

#include "clientconnection.h"
#include "listsender.h"
#include "storeaccess.h"

ServerContext::ServerContext(TServerConfig config, int languageBase, ServerLog &log, TickSource ticks)
    : m_config(std::move(config))
    , m_languageBase(languageBase)
    , m_log(log)
    , m_ticks(std::move(ticks))
    , m_storeAccess(std::make_shared<StoreAccess>(*this))
{
}

ServerContext::~ServerContext() = default;

DbResult ServerContext::runDatabase(const DbOperation &operation, DbAccess access) const
{
    // Before setDatabase, or with an empty runner, every call returns a failure carrying the
    // cannot-connect text.
    if (!m_database)
        return DbResult::failure(cantConnectText());
    return m_database(operation, access);
}

void ServerContext::postDatabase(DbOperation operation, DbAccess access, DatabaseDone done) const
{
    // Without a poster, done still runs, here on the caller's own thread, so the caller's
    // completion step is never skipped.
    if (!m_postDatabase) {
        done(DbResult::failure(cantConnectText()));
        return;
    }
    m_postDatabase(std::move(operation), access, std::move(done));
}

bool ServerContext::sendToUser(int userId, const QByteArray &message) const
{
    const std::shared_ptr<ClientConnection> connection = m_users.connectionOf(userId);
    return connection && connection->send(message);
}

void ServerContext::broadcast(const QByteArray &message, UserTable::Order order, int pauseMs) const
{
    for (const std::shared_ptr<ClientConnection> &connection : m_users.onlineConnections(order)) {
        // Connections that have already dropped are skipped without the pause, so dead entries do
        // not slow the broadcast down.
        if (!connection->isConnected())
            continue;
        connection->send(message);
        pauseFor(pauseMs);
    }
}
