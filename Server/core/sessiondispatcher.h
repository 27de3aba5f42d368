#pragma once

#include "framing.h"

#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class ClientConnection;
class ServerContext;
class Session;
class SessionDispatcher;

// One family of commands (session and presence, plans, announcements and messages, files):
// registers a handler per command code.
class CommandFamily
{
public:
    virtual ~CommandFamily() = default;
    virtual void registerWith(SessionDispatcher &dispatcher) = 0;
};

// Runs every client connection: reads one whole message at a time and hands it to the handler
// registered for its code.
//
// For command families (addCommandFamilies in handlers/commandfamilies.cpp adds each with addFamily):
// - registerHandler(code, access, handler): handlers run on the sender's connection thread with
//   the record already read (message.as<TCBxxx>()). AfterLogin handlers are never called for a
//   connection without a logged-in user; the acting user is session.actingUserId() and ids in
//   the record that name "me" must be checked against it. A handler that throws (a DbError, for
//   one) is ended after the list pause, logged by runLogged; the connection stays open.
// - addLoginStep(step): runs after a login's presence broadcast, in the order added (month
//   summary, month plans, stored messages, announcements); the user's LastActive is refreshed
//   after each step.
// - setRedelivery(step): runs on every 11th keep-alive (stored messages).
// - Reaching users: ServerContext::sendToUser(id, frame(...)), broadcast(...), users()
//   .onlineUsers(order) and users().update(id, change); list answers go through ListSender with
//   context.listPauseMs(). session.languageBase() is the language of the acting user.
// - An unknown code ends its connection (logged); nothing else is affected.
// Runs work for the session. An exception ends the work with one log line (what(), the acting
// user, the peer, the exception's text where it has one), except a DbError, which the database
// layer logged where it failed. False when the work threw.
bool runLogged(const Session &session, const std::function<QString()> &what, const std::function<void()> &work);

class SessionDispatcher
{
public:
    enum class Access { BeforeLogin, AfterLogin };
    using Handler = std::function<void(Session &, const Message &)>;
    using SessionStep = std::function<void(Session &)>;

    explicit SessionDispatcher(ServerContext &context);
    ~SessionDispatcher();

    void addFamily(std::unique_ptr<CommandFamily> family);
    void registerHandler(std::uint8_t code, Access access, Handler handler);
    void addLoginStep(SessionStep step);
    void setRedelivery(SessionStep step);
    void setDisconnectHandler(SessionStep handler);

    // The whole life of one connection, on its own thread.
    void serve(const std::shared_ptr<ClientConnection> &connection);

    void runLoginSteps(Session &session) const;
    void runRedelivery(Session &session) const;

    ServerContext &context() const { return m_context; }

private:
    struct Entry {
        Handler handler;
        Access access = Access::AfterLogin;
    };

    void dispatch(Session &session, const Message &message) const;

    ServerContext &m_context;
    std::array<Entry, 256> m_handlers;
    std::vector<std::unique_ptr<CommandFamily>> m_families;
    std::vector<SessionStep> m_loginSteps;
    SessionStep m_redelivery;
    SessionStep m_disconnect;
};
