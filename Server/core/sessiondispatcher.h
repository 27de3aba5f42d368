#pragma once

#include "framing.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class TClientConnection;
class TServerContext;
class TSession;
class TSessionDispatcher;

// One family of commands (session and presence, plans, announcements and messages, files):
// registers a handler per command code.
class TCommandFamily
{
public:
    virtual ~TCommandFamily() = default;
    virtual void registerWith(TSessionDispatcher &dispatcher) = 0;
};

// Runs every client connection: reads one whole message at a time and hands it to the handler
// registered for its code.
//
// For command families:
// - registerHandler(code, access, handler): handlers run on the sender's connection thread with
//   the record already read (message.as<TCBxxx>()). AfterLogin handlers are never called for a
//   connection without a logged-in user; the acting user is session.actingUserId() and ids in
//   the record that name "me" must be checked against it. A handler that throws (a DbError, for
//   one) is ended silently after the list pause; the connection stays open.
// - addLoginStep(step): runs after a login's presence broadcast, in the order added (month
//   summary, month plans, stored messages, announcements); the user's LastActive is refreshed
//   after each step.
// - setRedelivery(step): runs on every 11th keep-alive (stored messages).
// - Reaching users: TServerContext::sendToUser(id, frame(...)), broadcast(...), users()
//   .onlineUsers(order) and users().update(id, change); list answers go through TListSender with
//   context.listPauseMs(). session.languageBase() is the language of the acting user.
// - An unknown code ends its connection (logged); nothing else is affected.
class TSessionDispatcher
{
public:
    enum class Access { BeforeLogin, AfterLogin };
    using Handler = std::function<void(TSession &, const Message &)>;
    using SessionStep = std::function<void(TSession &)>;

    explicit TSessionDispatcher(TServerContext &context);
    ~TSessionDispatcher();

    void addFamily(std::unique_ptr<TCommandFamily> family);
    void registerHandler(std::uint8_t code, Access access, Handler handler);
    void addLoginStep(SessionStep step);
    void setRedelivery(SessionStep step);
    void setDisconnectHandler(SessionStep handler);

    // The whole life of one connection, on its own thread.
    void serve(const std::shared_ptr<TClientConnection> &connection);

    void runLoginSteps(TSession &session) const;
    void runRedelivery(TSession &session) const;

    TServerContext &context() const { return m_context; }

private:
    struct Entry {
        Handler handler;
        Access access = Access::AfterLogin;
    };

    void dispatch(TSession &session, const Message &message) const;

    TServerContext &m_context;
    std::array<Entry, 256> m_handlers;
    std::vector<std::unique_ptr<TCommandFamily>> m_families;
    std::vector<SessionStep> m_loginSteps;
    SessionStep m_redelivery;
    SessionStep m_disconnect;
};
