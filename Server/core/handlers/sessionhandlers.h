#pragma once

#include "loginhandler.h"
#include "presence.h"
#include "sessiondispatcher.h"

// The session's own commands: login, state change, keep-alive, name and password change; and
// the end of a connection.
class SessionHandlers : public CommandFamily
{
public:
    explicit SessionHandlers(ServerContext &context);

    void registerWith(SessionDispatcher &dispatcher) override;

private:
    void login(Session &session, const TCBLogin &login) const;
    void stateChanged(Session &session, const TCBStateChanged &change) const;
    void onlineCheck(Session &session, const TCBOnLineCheck &check) const;
    void changeNameAndPassword(Session &session, const TCBChangeNameAndPassword &change) const;

    ServerContext &m_context;
    Presence m_presence;
    SessionDispatcher *m_dispatcher = nullptr;
    std::unique_ptr<LoginHandler> m_login;
};
