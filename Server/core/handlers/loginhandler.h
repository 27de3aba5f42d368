#pragma once

#include "records.h"

#include <QString>

#include <memory>

class LoginGuard;
class Presence;
class Session;
class SessionDispatcher;

// skLogin: version check, credentials, the same user elsewhere, the login answer, the
// organisation lists, the presence broadcast and then the services' login steps.
class LoginHandler
{
public:
    LoginHandler(SessionDispatcher &dispatcher, const Presence &presence);
    ~LoginHandler();

    void handle(Session &session, const TCBLogin &login) const;

private:
    // Looks the user up by login code and verifies the password against the stored hash; a
    // legacy plain-text password is replaced by its hash. 0 when refused.
    int checkCredentials(Session &session, const TCBLogin &login) const;
    // Waits out the delay the guard sets for this source; false when the client went away.
    bool waitBeforeVerifying(Session &session, const TCBLogin &login) const;
    void noteFailure(Session &session, const TCBLogin &login) const;
    void rehash(Session &session, int userId, const QString &password) const;
    void sendAccepted(Session &session) const;
    void sendDepartments(Session &session) const;
    void sendUsers(Session &session) const;

    SessionDispatcher &m_dispatcher;
    const Presence &m_presence;
    const std::unique_ptr<LoginGuard> m_guard;
};

// skLoginResult refusing with text.
QByteArray loginRefusal(const QString &text);
