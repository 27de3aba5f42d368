#pragma once

class QSqlDatabase;

// Statements between construction and commit() take effect together; leaving the scope
// without commit() (a DbError on the way) rolls them back.
class TTransaction
{
public:
    explicit TTransaction(QSqlDatabase &db);
    ~TTransaction();
    TTransaction(const TTransaction &) = delete;
    TTransaction &operator=(const TTransaction &) = delete;

    // Throws DbError when the engine refuses the commit.
    void commit();

private:
    QSqlDatabase &m_db;
    bool m_open = false;
};
