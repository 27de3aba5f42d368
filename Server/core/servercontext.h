#pragma once

#include "departmentlist.h"
#include "serverconfig.h"
#include "ticksource.h"
#include "usertable.h"

#include "dbresult.h"
#include "dbcontext.h"

#include <QByteArray>

#include <functional>
#include <memory>

class ClientConnection;
class ServerLog;
class StoreAccess;

// What every session handler shares: the organisation in memory, the settings, the log, the
// clock, the database and the ways to reach other users' connections.
class ServerContext
{
public:
    using DatabaseRunner = std::function<DbResult(const DbOperation &, DbAccess)>;
    using DatabaseDone = std::function<void(const DbResult &)>;
    using DatabasePoster = std::function<void(DbOperation, DbAccess, DatabaseDone)>;

    ServerContext(TServerConfig config, int languageBase, ServerLog &log, TickSource ticks = monotonicTicks);
    ~ServerContext();

    const TServerConfig &config() const { return m_config; }
    // The server's own language base; replies to a client use the client's.
    int languageBase() const { return m_languageBase; }
    ServerLog &log() const { return m_log; }
    quint32 now() const { return m_ticks(); }

    UserTable &users() { return m_users; }
    DeptList &departments() { return m_departments; }
    // The users' sessions of the file store and their rights.
    const std::shared_ptr<StoreAccess> &storeAccess() const { return m_storeAccess; }

    // Pacing from [Tuning]: after each list item, and between name broadcasts.
    int listPauseMs() const { return m_config.ListPauseMs; }
    int namePauseMs() const { return m_config.NamePauseMs; }

    void setDatabase(DatabaseRunner runner, DatabasePoster poster)
    {
        m_database = std::move(runner);
        m_postDatabase = std::move(poster);
    }
    // Runs one operation on a pooled working connection while the caller waits; a write
    // returns once it is committed.
    DbResult runDatabase(const DbOperation &operation, DbAccess access = DbAccess::Read) const;
    // Hands one operation over and returns at once; done follows on the database thread
    // (for a write: after the commit) and must not wait for the database.
    void postDatabase(DbOperation operation, DbAccess access, DatabaseDone done) const;

    // A whole message to the user's connection, under that connection's write lock; false when
    // the user is offline or the send failed. Never waits for a slow client.
    bool sendToUser(int userId, const QByteArray &message) const;
    // One message to every online user, pausing after each send to a live connection.
    void broadcast(const QByteArray &message, UserTable::Order order, int pauseMs) const;

private:
    const TServerConfig m_config;
    const int m_languageBase;
    ServerLog &m_log;
    const TickSource m_ticks;
    UserTable m_users;
    DeptList m_departments;
    DatabaseRunner m_database;
    DatabasePoster m_postDatabase;
    std::shared_ptr<StoreAccess> m_storeAccess;
};
