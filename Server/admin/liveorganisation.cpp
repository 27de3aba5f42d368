/*
 * Keeps the running server's in-memory organisation in line with the database after administration
 * changes, and ends the sessions of users who are removed. reload loads a fresh Organisation
 * through the runner, ends each online user it no longer lists, then installs it into the context.
 */
#include "liveorganisation.h"

#include "clientconnection.h"
#include "organisation.h"
#include "presence.h"
#include "servercontext.h"
#include "serverlog.h"

#include <QSet>

LiveOrganisation::LiveOrganisation(ServerContext &context, AdminScope::Runner runner)
    : m_context(context)
    , m_runner(std::move(runner))
{
}

void LiveOrganisation::endSessions(const QVector<int> &userIds)
{
    // A user who is not online yields a null connection and is skipped.
    const Presence presence(m_context);
    for (const int userId : userIds) {
        const std::shared_ptr<ClientConnection> connection = m_context.users().endSession(userId);
        if (!connection)
            continue;
        // The user hears his own "Stop" first; his connection then serves nobody.
        connection->send(Presence::stateMessage(userId, UserTable::kStop, false));
        presence.broadcastState(userId, UserTable::kStop, false);
    }
}

void LiveOrganisation::organisationChanged()
{
    const DbResult result = reload();
    // A failure is only logged, and the organisation in memory stays as it was.
    if (!result)
        m_context.log().write(QStringLiteral("organisation reload failed: ") + result.error);
}

DbResult LiveOrganisation::reload()
{
    Organisation organisation;
    const DbResult loaded = m_runner([&](DbContext &db) { organisation = Organisation::load(db); });
    if (!loaded)
        return loaded;
    QSet<int> kept;
    for (const UserEntry &entry : organisation.users)
        kept.insert(entry.record.ID);
    QVector<int> gone;
    for (const OnlineUser &online : m_context.users().onlineUsers(UserTable::Order::TableOrder)) {
        if (!kept.contains(online.id))
            gone.append(online.id);
    }
    // Sessions end before the new organisation is installed; a failed load returns earlier and
    // ends none.
    endSessions(gone);
    std::move(organisation).install(m_context);
    return loaded;
}
