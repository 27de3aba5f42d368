#include "statementcache.h"

#include <QtGlobal>

namespace {

// A copy shares the prepared statement and its rows with the kept query. Qt discourages copies
// because both then read the same rows; the cache lends each query to one caller at a time.
QSqlQuery sharedCopy(const QSqlQuery &query)
{
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    return QSqlQuery(query);
    QT_WARNING_POP
}

} // namespace

StatementCache::StatementCache(size_t capacity)
    : m_capacity(capacity)
{
}

std::optional<QSqlQuery> StatementCache::lend(const QString &statement)
{
    const auto entry = m_entries.find(statement);
    if (entry == m_entries.end() || entry->second.lent)
        return std::nullopt;
    entry->second.lent = true;
    return sharedCopy(entry->second.query);
}

void StatementCache::keep(const QString &statement, const QSqlQuery &query)
{
    if (m_entries.contains(statement))
        return;
    // Texts built from search conditions are many; the few fixed ones come back at once.
    if (m_entries.size() >= m_capacity)
        std::erase_if(m_entries, [](const auto &entry) { return !entry.second.lent; });
    m_entries.emplace(statement, Entry{sharedCopy(query), true});
}

void StatementCache::endOperation()
{
    for (auto &[statement, entry] : m_entries) {
        if (entry.lent)
            entry.query.finish();
        entry.lent = false;
    }
}

void StatementCache::clear()
{
    m_entries.clear();
}
