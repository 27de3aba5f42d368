#include "presence.h"

#include "clientconnection.h"
#include "framing.h"
#include "records.h"
#include "servercontext.h"
#include "session.h"

TPresence::TPresence(TServerContext &context)
    : m_context(context)
{
}

QByteArray TPresence::stateMessage(int userId, QByteArrayView state, bool isAutoState)
{
    TCBStateChanged change{};
    change.ID = userId;
    change.State.setBytes(state);
    change.IsAutoState = isAutoState ? 1 : 0;
    return frame(skStateChanged, change);
}

void TPresence::broadcastState(int userId, QByteArrayView state, bool isAutoState) const
{
    m_context.broadcast(stateMessage(userId, state, isAutoState), TUserTable::Order::TableOrder, m_context.listPauseMs());
}

void TPresence::release(const TSession &session) const
{
    const std::optional<int> userId = m_context.users().disconnect(session.connection().get());
    if (userId)
        m_context.broadcast(stateMessage(*userId, TUserTable::kStop, false), TUserTable::Order::LastToFirst, m_context.listPauseMs());
}

void TPresence::checkSilence() const
{
    const QVector<int> silent = m_context.users().expireSilent(m_context.now(), kSilenceLimit);
    for (const int userId : silent)
        m_context.broadcast(stateMessage(userId, TUserTable::kStop, false), TUserTable::Order::LastToFirst, m_context.listPauseMs());
}
