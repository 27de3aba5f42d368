#pragma once

#include "adminresult.h"

#include <QString>

#include <optional>

class AdminScope;
class DbContext;

// A user account as the administration reads and writes it; the stored password never
// leaves the database.
struct UserRow {
    int id = 0;
    QString code; // TUser.UserCode, the login name
    QString name; // TUser.UserName
    int deptId = 0;
    int jobId = 0;
    int levelId = 0;
    int sendId = 0;
    int boardId = -1; // -1: not chosen, 0: no announcements, 1: announcements
};

// What an edit changes; unset fields keep their values.
struct UserChanges {
    std::optional<QString> code;
    std::optional<QString> name;
    std::optional<int> jobId;
    std::optional<int> levelId;
    std::optional<int> sendId;
    std::optional<int> boardId;
    // Unset keeps the stored hash.
    std::optional<QString> password;
};

class UserAdmin
{
public:
    // The widths of TUser.UserCode, UserName and of the login's password field.
    static constexpr int kCodeLength = 20;
    static constexpr int kNameLength = 40;
    static constexpr int kPasswordLength = 20;

    explicit UserAdmin(AdminScope &scope);

    // row.id is ignored; the new user's id. The password is stored hashed, an empty one too.
    AdminResult add(const UserRow &row, const QString &password);
    AdminResult edit(int id, const UserChanges &changes);
    AdminResult move(int id, int deptId);
    AdminResult setPassword(int id, const QString &password);
    // The user with plans addressed to him, his log rows and stored messages; the session of
    // an online user ends first.
    AdminResult remove(int id);
    AdminResult find(int id, UserRow *row);

    // The position of a new user: the tick count, so that new users come last.
    static int newPosition();

private:
    QString checkedPassword(const QString &password) const;
    // before: the row as stored, for an edit.
    void check(DbContext &db, UserRow &row, const UserRow *before) const;
    void requireExisting(DbContext &db, int id) const;
    void requireDepartment(DbContext &db, int deptId) const;

    AdminScope &m_scope;
};
