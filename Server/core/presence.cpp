/*
 * Builds skStateChanged frames and broadcasts them through the context. A chosen state goes out in
 * table order, and a departure by disconnection or by silence goes out as Stop from last to first.
 * Each broadcast pauses listPauseMs after every live connection.
 */
#include "presence.h"

#include "clientconnection.h"
#include "framing.h"
#include "records.h"
#include "servercontext.h"
#include "wire.h"
#include "session.h"

Presence::Presence(ServerContext &context)
    : m_context(context)
{
}

QByteArray Presence::stateMessage(int userId, QByteArrayView state, bool isAutoState)
{
    TCBStateChanged change{};
    change.ID = userId;
    change.State.setBytes(state);
    change.IsAutoState = isAutoState ? 1 : 0;
    return toClient::frame<skStateChanged>(change);
}

void Presence::broadcastState(int userId, QByteArrayView state, bool isAutoState) const
{
    m_context.broadcast(stateMessage(userId, state, isAutoState), UserTable::Order::TableOrder,
                        m_context.listPauseMs());
}

void Presence::release(const Session &session) const
{
    // disconnect gives no id when the connection held no user, and then nobody is told anything.
    const std::optional<int> userId = m_context.users().disconnect(session.connection().get());
    if (userId)
        m_context.broadcast(stateMessage(*userId, UserTable::kStop, false), UserTable::Order::LastToFirst,
                            m_context.listPauseMs());
}

void Presence::checkSilence() const
{
    // expireSilent compares each user against the current tick and the limit, and each id it
    // returns gets its own Stop broadcast.
    const QVector<int> silent = m_context.users().expireSilent(m_context.now(), kSilenceLimit);
    for (const int userId : silent)
        m_context.broadcast(stateMessage(userId, UserTable::kStop, false), UserTable::Order::LastToFirst,
                            m_context.listPauseMs());
}
