/*
 * Holds the organisation's users in load order, with a hash from user id to position, both behind
 * one mutex; every public method locks it, and the private helpers assume the caller already holds
 * it. A user and a connection are bound both ways: the entry keeps a shared pointer to the
 * connection, and the connection keeps the user's id through setLoggedInUserId. A connection
 * speaks for a user only while both sides agree. A user counts as online while State differs from
 * kStop; login, keep-alive, disconnect, session end and silence expiry move users between the two
 * states.
 */
#include "usertable.h"

#include "clientconnection.h"
#include "ticksource.h"

#include <QMutexLocker>

const QByteArray UserTable::kStop = QByteArrayLiteral("Stop");
const QByteArray UserTable::kOnline = QByteArrayLiteral("Online");

namespace {

// Asked for every user under the lock: compares in place, without a copy.
bool isOnline(const Employee &record)
{
    // Any State whose bytes are not exactly kStop counts as online, so an empty State is online
    // too.
    return QByteArrayView(record.State.data, record.State.size()) != UserTable::kStop;
}

void setPeer(Employee &record, const ClientConnection &connection)
{
    record.IP.set(connection.peerAddress());
    record.Port = connection.peerPort();
}

// What a reload keeps of a user who is online now.
void keepPresence(Employee &fresh, const Employee &old)
{
    // This runs for every user whose id was in the old table, online or not, so a reload never
    // changes presence. getMsgCount is not carried over and takes the fresh record's value.
    fresh.LocalIP = old.LocalIP;
    fresh.LocalPort = old.LocalPort;
    fresh.State = old.State;
    fresh.IP = old.IP;
    fresh.Port = old.Port;
    fresh.LastActive = old.LastActive;
    fresh.MACNO = old.MACNO;
    fresh.Language = old.Language;
    fresh.TheYear = old.TheYear;
    fresh.TheMonth = old.TheMonth;
}

} // namespace

// The new index is built under the lock, and the old m_indexById stays in place until the swaps at
// the end, so entryById below still finds the old entries. With duplicate ids, the later position
// wins in the index.
void UserTable::replace(QVector<UserEntry> entries)
{
    QHash<int, int> indexById;
    QMutexLocker locker(&m_lock);
    for (int i = 0; i < entries.size(); ++i) {
        UserEntry &fresh = entries[i];
        fresh.record.seq = i;
        indexById.insert(fresh.record.ID, i);
        const UserEntry *old = entryById(fresh.record.ID);
        if (!old)
            continue;
        keepPresence(fresh.record, old->record);
        // Copying the connection keeps the connection's loggedInUserId valid. A user who is
        // missing from the new list loses its entry, so indexOfConnection rejects that connection
        // from then on.
        fresh.connection = old->connection;
    }
    m_entries.swap(entries);
    m_indexById.swap(indexById);
}

void UserTable::clear()
{
    // Replacing with an empty list drops every entry and every connection pointer the table holds.
    replace({});
}

int UserTable::size() const
{
    QMutexLocker locker(&m_lock);
    return int(m_entries.size());
}

int UserTable::onlineCount() const
{
    QMutexLocker locker(&m_lock);
    return int(
        std::count_if(m_entries.cbegin(), m_entries.cend(), [](const UserEntry &e) { return isOnline(e.record); }));
}

// The caller holds m_lock; an unknown id maps to -1 and gives nullptr.
UserEntry *UserTable::entryById(int userId)
{
    const int index = m_indexById.value(userId, -1);
    return index < 0 ? nullptr : &m_entries[index];
}

const UserEntry *UserTable::entryById(int userId) const
{
    const int index = m_indexById.value(userId, -1);
    return index < 0 ? nullptr : &m_entries[index];
}

int UserTable::indexOfConnection(const ClientConnection *connection) const
{
    if (!connection)
        return -1;
    // The connection is looked up by the id it claims, and counts only if that entry points back
    // to the same object; a connection that lost its user to another one gets -1.
    const int index = m_indexById.value(connection->loggedInUserId(), -1);
    return index >= 0 && m_entries[index].connection.get() == connection ? index : -1;
}

std::optional<Employee> UserTable::byId(int userId) const
{
    QMutexLocker locker(&m_lock);
    const UserEntry *entry = entryById(userId);
    return entry ? std::optional(entry->record) : std::nullopt;
}

std::optional<Employee> UserTable::byConnection(const ClientConnection *connection) const
{
    QMutexLocker locker(&m_lock);
    const int index = indexOfConnection(connection);
    return index < 0 ? std::nullopt : std::optional(m_entries[index].record);
}

std::shared_ptr<ClientConnection> UserTable::connectionOf(int userId) const
{
    QMutexLocker locker(&m_lock);
    const UserEntry *entry = entryById(userId);
    return entry ? entry->connection : nullptr;
}

QVector<Employee> UserTable::copyRange(int from, int maxCount) const
{
    QVector<Employee> records;
    QMutexLocker locker(&m_lock);
    // The sum is taken in qsizetype so that a large maxCount cannot overflow int. A negative from
    // shortens the range: from=-5 and maxCount=10 give to=5, so only positions 0 to 4 are copied.
    const int to = int(std::min<qsizetype>(m_entries.size(), qsizetype(from) + maxCount));
    for (int i = std::max(from, 0); i < to; ++i)
        records.append(m_entries[i].record);
    return records;
}

bool UserTable::isReachable(const UserEntry &entry)
{
    return isOnline(entry.record) && entry.connection && entry.connection->isConnected();
}

QVector<OnlineUser> UserTable::onlineUsers(Order order) const
{
    QVector<OnlineUser> users;
    QMutexLocker locker(&m_lock);
    users.reserve(m_entries.size());
    for (const UserEntry &entry : m_entries) {
        if (isReachable(entry))
            users.append({entry.record.ID, entry.record.BranchID, entry.connection});
    }
    // Reversing happens after filtering, so LastToFirst is simply reverse table order.
    if (order == Order::LastToFirst)
        std::reverse(users.begin(), users.end());
    return users;
}

QVector<std::shared_ptr<ClientConnection>> UserTable::onlineConnections(Order order) const
{
    QVector<std::shared_ptr<ClientConnection>> connections;
    QMutexLocker locker(&m_lock);
    connections.reserve(m_entries.size());
    for (const UserEntry &entry : m_entries) {
        if (isReachable(entry))
            connections.append(entry.connection);
    }
    if (order == Order::LastToFirst)
        std::reverse(connections.begin(), connections.end());
    return connections;
}

bool UserTable::update(int userId, const std::function<void(Employee &)> &change)
{
    QMutexLocker locker(&m_lock);
    UserEntry *entry = entryById(userId);
    // change runs under m_lock, so it must not call back into this table, which would lock the
    // same mutex again.
    if (entry)
        change(entry->record);
    return entry;
}

std::optional<int> UserTable::updateByConnection(const ClientConnection *connection,
                                                 const std::function<void(Employee &)> &change)
{
    QMutexLocker locker(&m_lock);
    const int index = indexOfConnection(connection);
    if (index < 0)
        return std::nullopt;
    change(m_entries[index].record);
    return m_entries[index].record.ID;
}

std::optional<UserTable::Credentials> UserTable::credentialsFor(QByteArrayView loginName) const
{
    QMutexLocker locker(&m_lock);
    for (const UserEntry &entry : m_entries) {
        // A linear scan on the exact bytes of LoginName; with duplicate names, the first in table
        // order wins.
        if (entry.record.LoginName.bytes() == loginName)
            return Credentials{entry.record.ID, entry.storedPassword};
    }
    return std::nullopt;
}

void UserTable::setStoredPassword(int userId, const QString &stored)
{
    QMutexLocker locker(&m_lock);
    if (UserEntry *entry = entryById(userId))
        entry->storedPassword = stored;
}

// Only the entry's pointer is dropped; the connection's loggedInUserId is left for the caller to
// clear. LastActive stays as it was.
void UserTable::markOffline(UserEntry &entry)
{
    entry.record.State.setBytes(kStop);
    entry.record.IP.setBytes({});
    entry.record.LocalIP.setBytes({});
    entry.record.Port = 0;
    entry.record.LocalPort = 0;
    entry.connection.reset();
}

std::shared_ptr<ClientConnection>
UserTable::takeFromOtherConnection(int userId, const std::shared_ptr<ClientConnection> &connection)
{
    QMutexLocker locker(&m_lock);
    UserEntry *entry = entryById(userId);
    // Returns null when there is no such user, the user has no connection, it is this same
    // connection, or the old connection is no longer connected.
    if (!entry || !entry->connection || entry->connection == connection || !entry->connection->isConnected())
        return nullptr;
    // For example, a record at port 4000 with a new connection from the same address on port 4001
    // counts as elsewhere; an identical address and port does not.
    const bool elsewhere =
        entry->record.IP.text() != connection->peerAddress() || entry->record.Port != connection->peerPort();
    if (!elsewhere)
        return nullptr;
    // The pointer is moved out first, because markOffline would reset it.
    std::shared_ptr<ClientConnection> previous = std::move(entry->connection);
    previous->setLoggedInUserId(0);
    markOffline(*entry);
    entry->record.Language = 10000;
    return previous;
}

std::optional<Employee> UserTable::bindLogin(int userId, const std::shared_ptr<ClientConnection> &connection,
                                             const TCBLogin &login, quint32 now)
{
    QMutexLocker locker(&m_lock);
    UserEntry *entry = entryById(userId);
    if (!entry)
        return std::nullopt;
    // A different earlier connection is detached here but not returned, unlike in
    // takeFromOtherConnection.
    if (entry->connection && entry->connection != connection)
        entry->connection->setLoggedInUserId(0);
    entry->connection = connection;
    connection->setLoggedInUserId(userId);
    Employee &record = entry->record;
    setPeer(record, *connection);
    record.LocalIP = login.LocalIP;
    record.LocalPort = login.LocalPort;
    record.MACNO = login.MACNO;
    // The state comes from the login; if it is kStop, the bound user stays offline as far as
    // isOnline is concerned.
    record.State = login.State;
    record.TheYear = login.TheYear;
    record.TheMonth = login.TheMonth;
    record.Language = login.Language;
    record.LastActive = now;
    return record;
}

std::optional<UserTable::KeepAlive> UserTable::keepAlive(const std::shared_ptr<ClientConnection> &connection,
                                                         quint32 now)
{
    QMutexLocker locker(&m_lock);
    // connection must not be null. It is found by the id it claims; an id that no user has gives
    // nullopt.
    UserEntry *entry = entryById(connection->loggedInUserId());
    if (!entry)
        return std::nullopt;
    // A null entry connection, after expiry or markOffline, lets this connection take the user
    // back below.
    if (entry->connection && entry->connection != connection) {
        // The user has logged in again elsewhere since; this connection speaks for nobody.
        connection->setLoggedInUserId(0);
        return std::nullopt;
    }
    Employee &record = entry->record;
    record.LastActive = now;
    // A revived user gets kOnline, not the state sent at login, and its peer is refreshed.
    if (!isOnline(record)) {
        record.State.setBytes(kOnline);
        setPeer(record, *connection);
        entry->connection = connection;
    }
    KeepAlive result{record.ID, false};
    // The count reaches 11 on the eleventh call, which resets it to 0 and sets redeliver.
    if (++record.getMsgCount > 10) {
        record.getMsgCount = 0;
        result.redeliver = true;
    }
    return result;
}

std::shared_ptr<ClientConnection> UserTable::endSession(int userId)
{
    QMutexLocker locker(&m_lock);
    UserEntry *entry = entryById(userId);
    if (!entry || !entry->connection)
        return nullptr;
    std::shared_ptr<ClientConnection> connection = entry->connection;
    connection->setLoggedInUserId(0);
    markOffline(*entry);
    return connection;
}

// The connection's loggedInUserId is not cleared, so a later keepAlive from it can revive the
// user.
std::optional<int> UserTable::disconnect(const ClientConnection *connection)
{
    QMutexLocker locker(&m_lock);
    const int index = indexOfConnection(connection);
    if (index < 0)
        return std::nullopt;
    markOffline(m_entries[index]);
    return m_entries[index].record.ID;
}

QVector<int> UserTable::expireSilent(quint32 now, quint32 limit)
{
    QVector<int> expired;
    QMutexLocker locker(&m_lock);
    // Walking backwards yields the ids last to first.
    for (qsizetype i = m_entries.size() - 1; i >= 0; --i) {
        UserEntry &entry = m_entries[i];
        // The tick difference is unsigned: LastActive=0xFFFFFF00 and now=0x100 give 512. Exactly
        // limit ticks still counts as active.
        if (!isOnline(entry.record) || ticksSince(entry.record.LastActive, now) <= limit)
            continue;
        // Unlike markOffline, LocalIP and LocalPort are kept, and the connection keeps its
        // loggedInUserId.
        entry.record.State.setBytes(kStop);
        entry.record.IP.setBytes({});
        entry.record.Port = 0;
        entry.connection.reset();
        expired.append(entry.record.ID);
    }
    return expired;
}
