#pragma once

#include "ftpaccess.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>

#include <memory>

class ClientConnection;
class ServerContext;

// The file store's view of the users: every login gets credentials of its own (the user's
// login code and a random token) that open the store while that login lasts, and each user
// reaches only the files a row lets him see. Thread-safe; one lock, never held across a
// database call.
class StoreAccess : public FtpAccess
{
public:
    struct Credentials {
        QByteArray userName;
        QByteArray password;
    };

    explicit StoreAccess(ServerContext &context);

    // Fresh credentials for the user's login on this connection; the connection's earlier
    // ones stop working.
    Credentials openSession(int userId, const std::shared_ptr<ClientConnection> &connection);
    // Users who received a file with a message, which no row keeps naming once it is read.
    void grantRead(const QByteArray &name, int userId);
    // The file of a removed row goes with it unless another row still names it. Called after
    // the removal is committed.
    void removeIfUnnamed(const QString &name);

    std::optional<int> sessionUser(const QByteArray &userName, const QByteArray &password) const override;
    bool mayRead(int userId, const QByteArray &name) const override;
    bool mayRemove(int userId, const QByteArray &name) const override;
    void noteUpload(int userId, const QByteArray &name) override;

private:
    struct Session {
        int userId = 0;
        std::weak_ptr<ClientConnection> connection;
    };

    bool lasts(const Session &session) const;
    bool matchesLoginName(int userId, const QByteArray &userName) const;
    void dropEndedSessions();

    ServerContext &m_context;
    mutable QMutex m_lock;
    mutable QHash<QByteArray, Session> m_sessions; // by token
    QHash<QByteArray, int> m_uploaders; // files uploaded since the start, by name
    QHash<QByteArray, QSet<int>> m_readers; // files received with a message
};
