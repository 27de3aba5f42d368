#pragma once

#include "dbresult.h"
#include "dbcontext.h"

#include <vector>

// Runs op: a DbError or other exception from it fails it (the latter is logged).
DbResult runOperation(DbContext &db, const DbOperation &op);

// Runs writes that waited together in one transaction with one commit, the durable step
// that costs the most. They first run one after the other without a savepoint each (a round
// trip per write saved); when one fails, that transaction is rolled back and the batch runs
// again with a savepoint per operation, so that the failing one is undone alone. A write may
// therefore run twice: it must start from its inputs each time. When the commit fails, every
// operation fails. A single operation, and every operation on an engine without savepoints,
// gets a transaction of its own. Results come in the order of ops.
std::vector<DbResult> runWriteBatch(DbContext &db, const std::vector<const DbOperation *> &ops);
