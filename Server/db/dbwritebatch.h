#pragma once

#include "dbresult.h"
#include "dbcontext.h"

#include <vector>

// Runs op: a DbError or other exception from it fails it (the latter is logged).
DbResult runOperation(DbContext &db, const DbOperation &op);

// Runs writes that waited together in one transaction with one commit, the durable step
// that costs the most. Each operation runs in its own savepoint, so a failing one is undone
// alone; when the commit fails, every operation fails. A single operation, and every operation on
// an engine without savepoints, gets a transaction of its own. Results come in the order of ops.
std::vector<DbResult> runWriteBatch(DbContext &db, const std::vector<const DbOperation *> &ops);
