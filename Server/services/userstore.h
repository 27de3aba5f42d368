#pragma once

#include "records.h"

#include <QHash>
#include <QList>
#include <QString>

class DbContext;

// One row of TUser as the server keeps it in memory.
struct StoredUser {
    int id = 0;
    int departmentId = 0;
    QString name;
    QString loginCode;
    QString storedPassword; // TUser.Psw: a hash, or a legacy plain text
    int jobId = 0;
    int levelId = 0;
    int sendId = 0;
    int boardId = 0;
    int position = 0;
    int language = 0;
};

// The statements of the organisation and its users on one database context. Every failure
// throws DbError.
class UserStore
{
public:
    explicit UserStore(DbContext &db);

    // Departments not deleted, in their order.
    QList<Branch> departments();
    // Id to name of jobs, levels and send rights.
    QHash<int, QString> jobNames();
    QHash<int, QString> levelNames();
    QHash<int, QString> sendRightNames();
    // Users not deleted, in their order.
    QList<StoredUser> users();

    bool exists(int userId);
    void setStoredPassword(int userId, const QString &stored);
    void rename(int userId, const QString &name);
    void renameAndSetPassword(int userId, const QString &name, const QString &stored);

private:
    QHash<int, QString> names(const QString &statement);

    DbContext &m_db;
};
