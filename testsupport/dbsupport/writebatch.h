#pragma once

#include <dbconnection.h>
#include <dblog.h>
#include <keyallocator.h>
#include <serverconfig.h>

#include <QStringList>

#include <mutex>
#include <vector>

// A working connection of its own on which a test hands over writes as the server's pool
// does with the writes that waited together, so that a test decides what shares a batch.
class WriteBatch
{
public:
    explicit WriteBatch(const TServerConfig &config);

    // The results in the order of ops; the connection's open failure fails them all.
    std::vector<DbResult> run(const std::vector<DbOperation> &ops);
    // Runs op alone; false when it fails.
    bool runAlone(const DbOperation &op);
    // Every line the database layer logged so far.
    QStringList logged() const;

private:
    mutable std::mutex m_mutex;
    QStringList m_lines;
    DbLog m_log;
    KeyAllocator m_keys;
    DbConnection m_connection;
};

// A write that fails with a failing statement, and whose statement the log names.
void failingWrite(DbContext &db);
inline const QString kFailingStatement = QStringLiteral("SELECT Nothing FROM NoSuchTable WHERE ID=?");
