#pragma once

#include "framing.h"
#include "pendingwork.h"
#include "records.h"
#include "wire.h"

#include <memory>
#include <optional>

class ClientConnection;
class ServerContext;

// One client connection as its handlers see it. The acting user is always the user this
// connection logged in as, whatever ids a record carries.
class Session
{
public:
    Session(ServerContext &context, std::shared_ptr<ClientConnection> connection);

    ServerContext &context() const { return m_context; }
    const std::shared_ptr<ClientConnection> &connection() const { return m_connection; }

    // 0 before a login.
    int actingUserId() const;
    // The user record bound to this connection now (none after a silence timeout until the
    // next keep-alive, or after the user logged in elsewhere).
    std::optional<Employee> actingUser() const;
    // The language to answer in: the acting user's, else the server's.
    int languageBase() const;

    // Database work this session handed over and left running (see services::writeDatabaseThen).
    PendingWork &pending() { return m_pending; }

    bool send(const QByteArray &message) const;
    template <Command C, typename R>
    bool send(const R &record) const
    {
        return send(toClient::frame<C>(record));
    }

private:
    ServerContext &m_context;
    const std::shared_ptr<ClientConnection> m_connection;
    PendingWork m_pending;
};
