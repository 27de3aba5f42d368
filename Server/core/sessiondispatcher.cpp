/*
 * Drives each client connection's read loop and routes messages to the registered handlers.
 * serve() reads until the peer closes or sends an unknown code. Before each dispatch it waits for
 * any database work the session left running, and at the end it runs the disconnect handler.
 * dispatch() looks up the handler and access rule by code and drops login-only commands on an
 * anonymous connection. It wraps the call in runLogged, so a throwing handler costs only a pause.
 * Login steps and redelivery are stored here and invoked from outside.
 */
#include "sessiondispatcher.h"

#include "clientconnection.h"
#include "listsender.h"
#include "servercontext.h"
#include "serverlog.h"
#include "session.h"

#include "commandtable.h"
#include "dbresult.h"

#include <exception>

bool runLogged(const Session &session, const std::function<QString()> &what, const std::function<void()> &work)
{
    QString failure;
    try {
        work();
        return true;
    } catch (const DbError &) {
        return false;
    } catch (const std::exception &error) {
        failure = QString::fromLocal8Bit(error.what());
    } catch (...) {
        failure = QStringLiteral("no description");
    }
    // what() is only called on this failure path, so building the command name costs nothing when
    // the work succeeds.
    const ClientConnection &connection = *session.connection();
    session.context().log().write(QStringLiteral("%1 from user %2 at %3:%4 failed: %5")
                                      .arg(what())
                                      .arg(session.actingUserId())
                                      .arg(connection.peerAddress())
                                      .arg(connection.peerPort())
                                      .arg(failure));
    return false;
}

SessionDispatcher::SessionDispatcher(ServerContext &context)
    : m_context(context)
{
    // Any code whose family does not say otherwise needs a login; FamilyHandlers::on overwrites
    // the entry for each registered code.
    m_access.fill(Access::AfterLogin);
}

SessionDispatcher::~SessionDispatcher() = default;

void SessionDispatcher::addFamily(std::unique_ptr<CommandFamily> family)
{
    family->registerWith(*this);
    m_families.push_back(std::move(family));
}

void SessionDispatcher::addLoginStep(SessionStep step)
{
    m_loginSteps.push_back(std::move(step));
}

void SessionDispatcher::setRedelivery(SessionStep step)
{
    m_redelivery = std::move(step);
}

void SessionDispatcher::setDisconnectHandler(SessionStep handler)
{
    m_disconnect = std::move(handler);
}

void SessionDispatcher::serve(const std::shared_ptr<ClientConnection> &connection)
{
    Session session(m_context, connection);
    Message message;
    for (;;) {
        const auto result = connection->readMessage(&message.code, &message.record);
        if (result == ClientConnection::ReadResult::Closed)
            break;
        if (result == ClientConnection::ReadResult::UnknownCode) {
            m_context.log().write(QStringLiteral("Unknown command code %1 from %2:%3; connection closed")
                                      .arg(message.code)
                                      .arg(connection->peerAddress())
                                      .arg(connection->peerPort()));
            break;
        }
        // Each command starts only after the work an earlier one handed over has finished, so
        // their database effects stay in order.
        session.pending().waitUntilDone();
        dispatch(session, message);
    }
    // The Session is local to this function, so the work it handed over must end before the
    // Session goes out of scope.
    session.pending().waitUntilDone();
    connection->close();
    if (const int suppressed = connection->suppressedRefusals(); suppressed > 0) {
        m_context.log().write(QStringLiteral("%1 more refusals suppressed for %2:%3 (user %4) before it closed")
                                  .arg(suppressed)
                                  .arg(connection->peerAddress())
                                  .arg(connection->peerPort())
                                  .arg(session.actingUserId()));
    }
    // The disconnect handler runs last, after the connection is closed and all pending work is
    // done.
    if (m_disconnect)
        m_disconnect(session);
}

void SessionDispatcher::dispatch(Session &session, const Message &message) const
{
    const auto &handler = m_handlers[message.code];
    // An empty handler (a code no family registered) or an AfterLogin code before a login returns
    // silently, with no answer.
    if (!handler || (m_access[message.code] == Access::AfterLogin && session.actingUserId() == 0))
        return;
    if (!runLogged(
            session, [&] { return commandName(message.code); }, [&] { handler(session, message); })) {
        // A failed request gets no answer; the connection carries on.
        pauseFor(m_context.listPauseMs());
    }
}

void SessionDispatcher::runLoginSteps(Session &session) const
{
    // The id is read once, so every LastActive update goes to the user who was logged in when the
    // steps began.
    const int userId = session.actingUserId();
    for (const SessionStep &step : m_loginSteps) {
        step(session);
        // The time is taken after each step, so a slow step does not leave LastActive behind for
        // the steps that follow.
        const quint32 now = m_context.now();
        m_context.users().update(userId, [now](Employee &record) { record.LastActive = now; });
    }
}

void SessionDispatcher::runRedelivery(Session &session) const
{
    if (m_redelivery)
        m_redelivery(session);
}
