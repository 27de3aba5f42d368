/*
 * Answers a handler's questions about its connection: the acting user id comes from the
 * connection's login, and the user record and language come from the server context's user table.
 */
#include "session.h"

#include "clientconnection.h"
#include "servercontext.h"

Session::Session(ServerContext &context, std::shared_ptr<ClientConnection> connection)
    : m_context(context)
    , m_connection(std::move(connection))
{
}

int Session::actingUserId() const
{
    return m_connection->loggedInUserId();
}

std::optional<Employee> Session::actingUser() const
{
    return m_context.users().byConnection(m_connection.get());
}

int Session::languageBase() const
{
    const std::optional<Employee> user = actingUser();
    // When no user record is bound right now, the answer falls back to the server's language.
    return user ? user->Language : m_context.languageBase();
}

bool Session::send(const QByteArray &message) const
{
    return m_connection->send(message);
}
