#pragma once

class DbContext;

// A transaction of one operation: rolled back unless committed. On SQLite it takes the
// write lock at once, so that two writers wait for each other instead of one failing
// when it upgrades its read lock. Inside a transaction already open on the connection (writes
// committed together) it does nothing: that transaction, and the operation's savepoint when
// the batch runs again after a failure, stand for it.
class DbTransaction
{
public:
    // Throws DbError when the transaction cannot begin.
    explicit DbTransaction(DbContext &db);
    ~DbTransaction();
    DbTransaction(const DbTransaction &) = delete;
    DbTransaction &operator=(const DbTransaction &) = delete;

    // Throws DbError when the commit fails; the transaction is then rolled back.
    void commit();

private:
    DbContext &m_db;
    bool m_open = false;
};
