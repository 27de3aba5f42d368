#pragma once

#include "loginhandler.h"
#include "presence.h"
#include "sessiondispatcher.h"

// The session's own commands: login, state change, keep-alive, name and password change; and
// the end of a connection.
class TSessionHandlers : public TCommandFamily
{
public:
    explicit TSessionHandlers(TServerContext &context);

    void registerWith(TSessionDispatcher &dispatcher) override;

private:
    void stateChanged(TSession &session, const TCBStateChanged &change) const;
    void onlineCheck(TSession &session) const;
    void changeNameAndPassword(TSession &session, const TCBChangeNameAndPassword &change) const;

    TServerContext &m_context;
    TPresence m_presence;
    TSessionDispatcher *m_dispatcher = nullptr;
    std::unique_ptr<TLoginHandler> m_login;
};
