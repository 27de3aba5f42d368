/*
 * Runs database writes on a connection of its own, handing the test's whole list to the connection
 * in one call, and collects every line the database log emits under a mutex so that logged() can
 * read them while writes run.
 */
#include "writebatch.h"

#include <sqldialect.h>

WriteBatch::WriteBatch(const TServerConfig &config)
    : m_connection(config, SqlDialect::forEngine(config.engine()), m_log)
{
    m_log.setSink([this](const QString &line) {
        // The lock is shared with logged(), so a copy of the lines never overlaps an append.
        std::lock_guard lock(m_mutex);
        m_lines += line;
    });
}

std::vector<DbResult> WriteBatch::run(const std::vector<DbOperation> &ops)
{
    QString error;
    if (!m_connection.ensureOpen(&error))
        return std::vector<DbResult>(ops.size(), DbResult::failure(error));
    std::vector<const DbOperation *> handed;
    for (const DbOperation &op : ops)
        handed.push_back(&op);
    return m_connection.runWrites(handed, m_keys);
}

bool WriteBatch::runAlone(const DbOperation &op)
{
    return run({op}).front().ok;
}

QStringList WriteBatch::logged() const
{
    std::lock_guard lock(m_mutex);
    return m_lines;
}

void failingWrite(DbContext &db)
{
    db.exec(kFailingStatement, {7});
}
