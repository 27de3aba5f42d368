#pragma once

#include "usertable.h"

#include <QVector>

class DbSession;
class TServerContext;

// The organisation as loaded from TDept, TUser and the name lists of jobs, levels and send
// rights.
struct TOrganisation {
    QVector<Branch> departments;
    QVector<TUserEntry> users;

    // Throws DbError when a statement fails.
    static TOrganisation load(DbSession &db);
    // Replaces the lists in memory; users who are online stay online.
    void install(TServerContext &context) &&;
};
