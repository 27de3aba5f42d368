#pragma once

#include <QSqlQuery>
#include <QString>

#include <optional>
#include <unordered_map>

// The prepared statements of one connection, kept for the next operation that runs the same
// text: on client/server engines preparing a statement costs a round trip to the server and
// freeing it another. A kept query is lent to one caller at a time until the operation ends,
// so a statement run again while its rows are still being read gets a query of its own.
class StatementCache
{
public:
    explicit StatementCache(size_t capacity = 64);

    // The kept query of statement, now lent; none when none is kept or it is lent already.
    std::optional<QSqlQuery> lend(const QString &statement);
    // Keeps a query just prepared for statement, lent to the caller that prepared it.
    void keep(const QString &statement, const QSqlQuery &query);
    // The operation ended: the rows of every lent query are let go and all may be lent again.
    void endOperation();
    // Before the connection closes: prepared queries do not outlive it.
    void clear();

private:
    struct Entry {
        QSqlQuery query;
        bool lent = false;
    };
    size_t m_capacity;
    std::unordered_map<QString, Entry> m_entries;
};
