#pragma once

#include "records.h"
#include "sessiondispatcher.h"

class ServerContext;
class Session;

// The user's own calendar feed token: whether one exists, a new one (which revokes the old)
// and revocation. A token is sent only in the answer that made it; the server keeps its digest.
class CalendarHandlers : public CommandFamily
{
public:
    explicit CalendarHandlers(ServerContext &context);

    void registerWith(SessionDispatcher &dispatcher) override;

    enum Action { Ask = 0, Make = 1, Revoke = 2 };
    enum Result { None = 0, Exists = 1, Made = 2, Off = 3 };

private:
    void token(Session &session, const TCBCalendarToken &request) const;

    ServerContext &m_context;
};
