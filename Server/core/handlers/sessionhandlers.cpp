/*
 * Handles login, state changes, keep-alives and name and password changes, and releases presence
 * when a connection closes. registerWith must run before any command arrives, because it stores
 * the dispatcher and creates the LoginHandler that login forwards to. State and name changes
 * update the in-memory user table and are broadcast. A name or password is written to the database
 * first, and the in-memory record changes only after that write succeeded.
 */
#include "sessionhandlers.h"

#include "servercontext.h"
#include "session.h"

#include "passwords.h"
#include "userstore.h"

namespace {

// True for an empty or all-space password, because all_of holds on an empty range; either means
// the stored password is kept.
bool isBlank(QByteArrayView password)
{
    return std::all_of(password.begin(), password.end(), [](char c) { return c == ' '; });
}

} // namespace

SessionHandlers::SessionHandlers(ServerContext &context)
    : m_context(context)
    , m_presence(context)
{
}

void SessionHandlers::registerWith(SessionDispatcher &dispatcher)
{
    using Access = SessionDispatcher::Access;
    auto handlers = dispatcher.handlersOf(*this);
    // login and onlineCheck dereference these two, so a command arriving before registerWith would
    // find them unset.
    m_dispatcher = &dispatcher;
    m_login = std::make_unique<LoginHandler>(dispatcher, m_presence);
    handlers.on<skLogin>(&SessionHandlers::login, Access::BeforeLogin);
    handlers.on<skStateChanged>(&SessionHandlers::stateChanged);
    handlers.on<skOnlineCheck>(&SessionHandlers::onlineCheck, Access::BeforeLogin);
    handlers.on<skChangeNameAndPassword>(&SessionHandlers::changeNameAndPassword);
    // Every closed connection releases its presence through m_presence.
    dispatcher.setDisconnectHandler([this](Session &session) { m_presence.release(session); });
}

void SessionHandlers::login(Session &session, const TCBLogin &login) const
{
    m_login->handle(session, login);
}

void SessionHandlers::stateChanged(Session &session, const TCBStateChanged &change) const
{
    const quint32 now = m_context.now();
    // The record is found by connection, not by any ID in the message. When the connection has no
    // user, nothing is broadcast.
    const std::optional<int> userId =
        m_context.users().updateByConnection(session.connection().get(), [&](Employee &record) {
            record.LastActive = now;
            record.State = change.State;
        });
    // The record speaks for the connection's own user, whatever ID it carries.
    if (userId)
        m_presence.broadcastState(*userId, change.State.bytes(), change.IsAutoState != 0);
}

void SessionHandlers::onlineCheck(Session &session, const TCBOnLineCheck &) const
{
    // The reply goes out before the keep-alive is recorded; redelivery runs only when keepAlive
    // asks for it.
    session.send(toClient::frame<skOnlineCheck>());
    const auto keepAlive = m_context.users().keepAlive(session.connection(), m_context.now());
    if (keepAlive && keepAlive->redeliver)
        m_dispatcher->runRedelivery(session);
}

void SessionHandlers::changeNameAndPassword(Session &session, const TCBChangeNameAndPassword &change) const
{
    const int userId = session.actingUserId();
    // Only the acting user's own, known record may be changed.
    if (change.ID != userId || !m_context.users().byId(userId))
        return;
    const QString name = change.Name.wholeText();
    const bool keepPassword = isBlank(change.Password.bytes());
    // The hash is computed before the write, outside the database operation.
    const QString stored = keepPassword ? QString() : passwords::hash(change.Password.text());
    const DbResult result = m_context.runDatabase(
        [&](DbContext &db) {
            UserStore users(db);
            if (!users.exists(userId))
                throw DbError(QStringLiteral("Record Not Found"));
            if (keepPassword)
                users.rename(userId, name);
            else
                users.renameAndSetPassword(userId, name, stored);
        },
        DbAccess::Write);
    if (!result)
        return;
    // Memory is updated only after the database accepted the change.
    m_context.users().update(userId, [&](Employee &record) { record.Name = change.Name; });
    if (!keepPassword)
        m_context.users().setStoredPassword(userId, stored);

    TCBNameAndPasswordChanged changed{};
    changed.ID = userId;
    changed.Name = change.Name;
    // Broadcast in table order with namePauseMs between sends.
    m_context.broadcast(toClient::frame<skNameAndPasswordChanged>(changed), UserTable::Order::TableOrder,
                        m_context.namePauseMs());
}
