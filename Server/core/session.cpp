#include "session.h"

#include "clientconnection.h"
#include "servercontext.h"

TSession::TSession(TServerContext &context, std::shared_ptr<TClientConnection> connection)
    : m_context(context)
    , m_connection(std::move(connection))
{
}

int TSession::actingUserId() const
{
    return m_connection->loggedInUserId();
}

std::optional<Employee> TSession::actingUser() const
{
    return m_context.users().byConnection(m_connection.get());
}

int TSession::languageBase() const
{
    const std::optional<Employee> user = actingUser();
    return user ? user->Language : m_context.languageBase();
}

bool TSession::send(const QByteArray &message) const
{
    return m_connection->send(message);
}
