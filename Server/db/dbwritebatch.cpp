#include "dbwritebatch.h"

#include "dblog.h"
#include "dbtransaction.h"

namespace {

DbResult runCaught(DbContext &db, const DbOperation &op)
{
    try {
        op(db);
        return {};
    } catch (const DbError &error) {
        return DbResult::failure(error.text());
    } catch (const std::exception &error) {
        db.log().write(QStringLiteral("database operation failed: ") + QString::fromUtf8(error.what()));
        return DbResult::failure(QString::fromUtf8(error.what()));
    }
}

// Throws DbError when the savepoint cannot be set or undone: the transaction is then unusable.
DbResult runInSavepoint(DbContext &db, const SqlDialect::Savepoint &savepoint, const DbOperation &op)
{
    db.exec(savepoint.set);
    const DbResult result = runOperation(db, op);
    if (!result)
        db.exec(savepoint.rollbackTo);
    if (!savepoint.release.isEmpty())
        db.exec(savepoint.release);
    return result;
}

std::vector<DbResult> runInOneTransaction(DbContext &db, const std::vector<const DbOperation *> &ops)
{
    const SqlDialect::Savepoint savepoint = db.dialect().savepoint();
    std::vector<DbResult> results;
    try {
        DbTransaction transaction(db);
        for (const DbOperation *op : ops)
            results.push_back(runInSavepoint(db, savepoint, *op));
        transaction.commit();
    } catch (const DbError &error) {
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
    if (ops.size() > 1 && !db.dialect().savepoint().set.isEmpty())
        return runInOneTransaction(db, ops);
    std::vector<DbResult> results;
    for (const DbOperation *op : ops) {
        DbResult result;
        try {
            DbTransaction transaction(db);
            result = runOperation(db, *op);
            if (result)
                transaction.commit();
        } catch (const DbError &error) {
            result = DbResult::failure(error.text());
        }
        results.push_back(result);
    }
    return results;
}
