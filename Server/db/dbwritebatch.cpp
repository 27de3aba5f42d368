#include "dbwritebatch.h"

#include "dblog.h"
#include "dbtransaction.h"

namespace {

DbResult runCaught(DbSession& session, const DbOperation& op)
{
    try {
        op(session);
        return {};
    } catch (const DbError& error) {
        return DbResult::failure(error.text());
    } catch (const std::exception& error) {
        session.log().write(QStringLiteral("database operation failed: ") + QString::fromUtf8(error.what()));
        return DbResult::failure(QString::fromUtf8(error.what()));
    }
}

// Throws DbError when the savepoint cannot be set or undone: the transaction is then unusable.
DbResult runInSavepoint(DbSession& session, const SqlDialect::Savepoint& savepoint, const DbOperation& op)
{
    session.exec(savepoint.set);
    const DbResult result = runCaught(session, op);
    if (!result)
        session.exec(savepoint.rollbackTo);
    if (!savepoint.release.isEmpty())
        session.exec(savepoint.release);
    return result;
}

std::vector<DbResult> runInOneTransaction(DbSession& session, const std::vector<const DbOperation*>& ops)
{
    const SqlDialect::Savepoint savepoint = session.dialect().savepoint();
    std::vector<DbResult> results;
    try {
        DbTransaction transaction(session);
        for (const DbOperation* op : ops)
            results.push_back(runInSavepoint(session, savepoint, *op));
        transaction.commit();
    } catch (const DbError& error) {
        results.assign(ops.size(), DbResult::failure(error.text()));
    }
    return results;
}

} // namespace

std::vector<DbResult> runWriteBatch(DbSession& session, const std::vector<const DbOperation*>& ops)
{
    if (!session.dialect().savepoint().set.isEmpty())
        return runInOneTransaction(session, ops);
    std::vector<DbResult> results;
    for (const DbOperation* op : ops) {
        DbResult result;
        try {
            DbTransaction transaction(session);
            result = runCaught(session, *op);
            if (result)
                transaction.commit();
        } catch (const DbError& error) {
            result = DbResult::failure(error.text());
        }
        results.push_back(result);
    }
    return results;
}
