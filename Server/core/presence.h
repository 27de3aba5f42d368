#pragma once

#include <QByteArray>
#include <QByteArrayView>

class ServerContext;
class Session;

// Who is online: the state broadcasts, the end of a connection and the silence rule.
class Presence
{
public:
    static constexpr quint32 kTimerInterval = 300000;
    // Silent for more than five timer intervals (25 minutes): offline.
    static constexpr quint32 kSilenceLimit = 5 * kTimerInterval;

    explicit Presence(ServerContext &context);

    static QByteArray stateMessage(int userId, QByteArrayView state, bool isAutoState);

    // The user's state to every online user in table order, the user included.
    void broadcastState(int userId, QByteArrayView state, bool isAutoState) const;
    // The connection's user goes offline (the connection ended, or it now speaks for another
    // user) and every other online user hears "Stop".
    void release(const Session &session) const;
    // The presence timer's tick: silent users go offline with a "Stop" broadcast.
    void checkSilence() const;

private:
    ServerContext &m_context;
};
