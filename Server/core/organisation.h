#pragma once

#include "usertable.h"

#include <QVector>

class DbContext;
class ServerContext;

// The organisation as loaded from TDept, TUser and the name lists of jobs, levels and send
// rights.
struct Organisation {
    QVector<Branch> departments;
    QVector<UserEntry> users;

    // Throws DbError when a statement fails.
    static Organisation load(DbContext &db);
    // Replaces the lists in memory; users who are online stay online.
    void install(ServerContext &context) &&;
};
