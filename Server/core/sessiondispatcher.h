#pragma once

#include "handlertable.h"

#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <type_traits>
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
// - in registerWith, dispatcher.handlersOf(*this).on<code>(&Family::method[, access]): the method
//   takes the session and the record the command list gives the code towards the server (only
//   the session where the code carries nothing; anything else does not compile). Handlers run on
//   the sender's connection thread with the record already read. AfterLogin handlers are never called for a
//   connection without a logged-in user; the acting user is session.actingUserId() and ids in
//   the record that name "me" must be checked against it. A handler that throws (a DbError, for
//   one) is ended after the list pause, logged by runLogged; the connection stays open.
// - addLoginStep(step): runs after a login's presence broadcast, in the order added (month
//   summary, month plans, stored messages, announcements); the user's LastActive is refreshed
//   after each step.
// - setRedelivery(step): runs on every 11th keep-alive (stored messages).
// - Reaching users: ServerContext::sendToUser(id, toClient::frame<code>(...)), broadcast(...), users()
//   .onlineUsers(order) and users().update(id, change); list answers go through ListSender with
//   context.listPauseMs(). session.languageBase() is the language of the acting user.
// - An unknown code ends its connection (logged); nothing else is affected.
// Runs work for the session. An exception ends the work with one log line (what(), the acting
// user, the peer, the exception's text where it has one), except a DbError, which the database
// layer logged where it failed. False when the work threw.
bool runLogged(const Session &session, const std::function<QString()> &what, const std::function<void()> &work);

template <typename Family>
class FamilyHandlers;

class SessionDispatcher
{
public:
    enum class Access { BeforeLogin, AfterLogin };
    using SessionStep = std::function<void(Session &)>;

    explicit SessionDispatcher(ServerContext &context);
    ~SessionDispatcher();

    void addFamily(std::unique_ptr<CommandFamily> family);
    template <typename Family>
    FamilyHandlers<Family> handlersOf(const Family &family)
    {
        return FamilyHandlers<Family>(*this, family);
    }
    void addLoginStep(SessionStep step);
    void setRedelivery(SessionStep step);
    void setDisconnectHandler(SessionStep handler);

    // The whole life of one connection, on its own thread.
    void serve(const std::shared_ptr<ClientConnection> &connection);

    void runLoginSteps(Session &session) const;
    void runRedelivery(Session &session) const;

    ServerContext &context() const { return m_context; }

private:
    template <typename Family>
    friend class FamilyHandlers;

    void dispatch(Session &session, const Message &message) const;

    ServerContext &m_context;
    HandlerTable<Direction::ToServer, Session &> m_handlers;
    std::array<Access, 256> m_access;
    std::vector<std::unique_ptr<CommandFamily>> m_families;
    std::vector<SessionStep> m_loginSteps;
    SessionStep m_redelivery;
    SessionStep m_disconnect;
};

// Registers one family's methods by code, checked against the command list when compiled.
template <typename Family>
class FamilyHandlers
{
public:
    using Access = SessionDispatcher::Access;

    FamilyHandlers(SessionDispatcher &dispatcher, const Family &family)
        : m_dispatcher(dispatcher)
        , m_family(family)
    {
    }

    template <Command C, typename Method>
    void on(Method method, Access access = Access::AfterLogin)
    {
        using Record = RecordOf<C, Direction::ToServer>;
        const Family *family = &m_family;
        if constexpr (std::is_same_v<Record, EmptyRecord>) {
            static_assert(std::is_invocable_v<Method, const Family &, Session &>,
                          "a code that carries nothing is handled by a method taking only the session");
            m_dispatcher.m_handlers.template on<C>(
                [family, method](Session &session) { std::invoke(method, *family, session); });
        } else {
            static_assert(std::is_invocable_v<Method, const Family &, Session &, const Record &>,
                          "the method must take the record the command list gives this code");
            m_dispatcher.m_handlers.template on<C>([family, method](Session &session, const Record &record) {
                std::invoke(method, *family, session, record);
            });
        }
        m_dispatcher.m_access[C] = access;
    }

private:
    SessionDispatcher &m_dispatcher;
    const Family &m_family;
};
