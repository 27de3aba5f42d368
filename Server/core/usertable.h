#pragma once

#include "records.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>

class ClientConnection;

// One user of the table: the wire record plus what never goes on the wire.
struct UserEntry {
    Employee record{}; // record.Password always stays empty
    QString storedPassword; // TUser.Psw as stored: a hash, or a legacy plain text
    std::shared_ptr<ClientConnection> connection; // set while online
};

// An online user and the connection to reach it, copied out of the table: just what choosing
// the targets of a broadcast needs.
struct OnlineUser {
    int id = 0;
    int branchId = 0;
    std::shared_ptr<ClientConnection> connection;
};

// The organisation's users in load order; record.seq is the position. One lock, held only for
// copying and changing fields, never while sending, pausing or waiting on the database. Records
// are looked up again for every use, so a reload may replace them at any time.
class UserTable
{
public:
    enum class Order { TableOrder, LastToFirst };

    static const QByteArray kStop; // offline; the same word in every language
    static const QByteArray kOnline;

    // A reload: the new entries keep the presence of the users who are online now.
    void replace(QVector<UserEntry> entries);
    void clear();
    int size() const;
    int onlineCount() const;

    std::optional<Employee> byId(int userId) const;
    // The user whose connection this is.
    std::optional<Employee> byConnection(const ClientConnection *connection) const;
    std::shared_ptr<ClientConnection> connectionOf(int userId) const;
    // Up to maxCount records from position from on, as the table holds them now.
    QVector<Employee> copyRange(int from, int maxCount) const;
    // Online users with a live connection.
    QVector<OnlineUser> onlineUsers(Order order) const;
    // Just their connections: the targets of a broadcast.
    QVector<std::shared_ptr<ClientConnection>> onlineConnections(Order order) const;

    // Changes one record under the lock; false when no user has that id.
    bool update(int userId, const std::function<void(Employee &)> &change);
    // The same for the user bound to this connection; that user's id.
    std::optional<int> updateByConnection(const ClientConnection *connection,
                                          const std::function<void(Employee &)> &change);

    // Login support.
    struct Credentials {
        int userId = 0;
        QString storedPassword;
    };
    std::optional<Credentials> credentialsFor(QByteArrayView loginName) const;
    void setStoredPassword(int userId, const QString &stored);
    // When the user is online on another live connection from another address or port, that
    // connection loses the user (it stays open) and is returned; the record is then offline.
    std::shared_ptr<ClientConnection> takeFromOtherConnection(int userId,
                                                              const std::shared_ptr<ClientConnection> &connection);
    // Binds the user to this connection with the login's data; the bound record, if the user
    // still exists.
    std::optional<Employee> bindLogin(int userId, const std::shared_ptr<ClientConnection> &connection,
                                      const TCBLogin &login, quint32 now);

    // Keep-alive from a connection: the user it logged in as, revived if silence had taken it
    // offline. redeliver: this is an 11th keep-alive.
    struct KeepAlive {
        int userId = 0;
        bool redeliver = false;
    };
    std::optional<KeepAlive> keepAlive(const std::shared_ptr<ClientConnection> &connection, quint32 now);

    // The administration removes the user: his connection, if he is online, loses him (it stays
    // open, serving nobody) and is returned; the record is then offline.
    std::shared_ptr<ClientConnection> endSession(int userId);

    // The user of this connection goes offline (connection ended); its id, if it had one.
    std::optional<int> disconnect(const ClientConnection *connection);
    // Online users silent for more than limit ticks go offline; their ids, last to first.
    QVector<int> expireSilent(quint32 now, quint32 limit);

private:
    UserEntry *entryById(int userId);
    const UserEntry *entryById(int userId) const;
    int indexOfConnection(const ClientConnection *connection) const;
    static void markOffline(UserEntry &entry);
    static bool isReachable(const UserEntry &entry);

    mutable QMutex m_lock;
    QVector<UserEntry> m_entries;
    QHash<int, int> m_indexById;
};
