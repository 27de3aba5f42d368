/*
 * Runs single operations and batches of writes. runOperation turns an operation's exceptions into
 * a DbResult and then ends the operation on the statement cache. runWriteBatch first tries the
 * whole batch in one transaction with failure logging off, and falls back to a savepoint per
 * operation when any of them fails. Single operations, and engines without savepoints, get one
 * transaction each.
 */
#include "dbwritebatch.h"

#include "dbtransaction.h"

#include <algorithm>
#include <optional>

namespace {

DbResult runCaught(DbContext &db, const DbOperation &op)
{
    try {
        op(db);
        return {};
    } catch (const DbError &error) {
        return DbResult::failure(error.text());
    } catch (const std::exception &error) {
        // A DbError's text becomes the result as it is; any other exception is logged first.
        db.logFailure(QStringLiteral("database operation failed: ") + QString::fromUtf8(error.what()));
        return DbResult::failure(QString::fromUtf8(error.what()));
    }
}

// Throws DbError when the savepoint cannot be set or undone: the transaction is then unusable.
DbResult runInSavepoint(DbContext &db, const SqlDialect::Savepoint &savepoint, const DbOperation &op)
{
    db.exec(savepoint.set);
    const DbResult result = runOperation(db, op);
    // Only a failed operation is rolled back to its savepoint; the release runs either way when
    // the dialect has one.
    if (!result)
        db.exec(savepoint.rollbackTo);
    if (!savepoint.release.isEmpty())
        db.exec(savepoint.release);
    return result;
}

// While it lives, failing statements of db go unlogged.
class UnloggedFailures
{
public:
    explicit UnloggedFailures(DbContext &db)
        : m_db(db)
    {
        m_db.setLogFailures(false);
    }
    ~UnloggedFailures() { m_db.setLogFailures(true); }
    UnloggedFailures(const UnloggedFailures &) = delete;
    UnloggedFailures &operator=(const UnloggedFailures &) = delete;

private:
    DbContext &m_db;
};

// Nothing when an operation failed: its transaction is rolled back at once (on PostgreSQL
// it takes no more statements) and the batch is to run again; that run logs the failure.
std::optional<std::vector<DbResult>> runWithoutSavepoints(DbContext &db, const std::vector<const DbOperation *> &ops)
{
    try {
        DbTransaction transaction(db);
        bool allRan = false;
        {
            const UnloggedFailures unlogged(db);
            allRan =
                std::all_of(ops.begin(), ops.end(), [&](const DbOperation *op) { return runOperation(db, *op).ok; });
        }
        // Returning leaves the scope, and the transaction's destructor rolls back everything.
        if (!allRan)
            return std::nullopt;
        transaction.commit();
        return std::vector<DbResult>(ops.size());
    } catch (const DbError &error) {
        // A failed begin or commit fails every operation, and the batch is not run again.
        return std::vector<DbResult>(ops.size(), DbResult::failure(error.text()));
    }
}

std::vector<DbResult> runInSavepoints(DbContext &db, const std::vector<const DbOperation *> &ops)
{
    const SqlDialect::Savepoint savepoint = db.dialect().savepoint();
    std::vector<DbResult> results;
    try {
        DbTransaction transaction(db);
        for (const DbOperation *op : ops)
            results.push_back(runInSavepoint(db, savepoint, *op));
        transaction.commit();
    } catch (const DbError &error) {
        // A failed savepoint or commit drops the results gathered so far and fails every
        // operation.
        results.assign(ops.size(), DbResult::failure(error.text()));
    }
    return results;
}

} // namespace

DbResult runOperation(DbContext &db, const DbOperation &op)
{
    const DbResult result = runCaught(db, op);
    db.endOperation();
    return result;
}

std::vector<DbResult> runWriteBatch(DbContext &db, const std::vector<const DbOperation *> &ops)
{
    // For example, three writes on an engine with savepoints take the shared path; one write, or
    // any number without savepoints, runs the loop below.
    if (ops.size() > 1 && !db.dialect().savepoint().set.isEmpty()) {
        if (std::optional<std::vector<DbResult>> results = runWithoutSavepoints(db, ops))
            return *std::move(results);
        return runInSavepoints(db, ops);
    }
    std::vector<DbResult> results;
    for (const DbOperation *op : ops) {
        DbResult result;
        try {
            DbTransaction transaction(db);
            result = runOperation(db, *op);
            // A failed operation is not committed; its transaction rolls back when it leaves
            // scope.
            if (result)
                transaction.commit();
        } catch (const DbError &error) {
            result = DbResult::failure(error.text());
        }
        results.push_back(result);
    }
    return results;
}
