#pragma once

#include "records.h"

#include <QString>

#include <memory>

class LoginGuard;
class TPresence;
class TSession;
class TSessionDispatcher;

// skLogin: version check, credentials, the same user elsewhere, the login answer, the
// organisation lists, the presence broadcast and then the services' login steps.
class TLoginHandler
{
public:
    TLoginHandler(TSessionDispatcher &dispatcher, const TPresence &presence);
    ~TLoginHandler();

    void handle(TSession &session, const TCBLogin &login) const;

private:
    // Looks the user up by login code and verifies the password against the stored hash; a
    // legacy plain-text password is replaced by its hash. 0 when refused.
    int checkCredentials(TSession &session, const TCBLogin &login) const;
    // Waits out the delay the guard sets for this source; false when the client went away.
    bool waitBeforeVerifying(TSession &session, const TCBLogin &login) const;
    void noteFailure(TSession &session, const TCBLogin &login) const;
    void rehash(TSession &session, int userId, const QString &password) const;
    void sendAccepted(TSession &session) const;
    void sendDepartments(TSession &session) const;
    void sendUsers(TSession &session) const;

    TSessionDispatcher &m_dispatcher;
    const TPresence &m_presence;
    const std::unique_ptr<LoginGuard> m_guard;
};

// skLoginResult refusing with text.
QByteArray loginRefusal(const QString &text);
