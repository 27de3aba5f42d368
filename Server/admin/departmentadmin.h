#pragma once

#include "adminresult.h"

#include <QString>
#include <QVector>

class AdminScope;
class DbContext;

// Departments: add, rename, move and delete with everything below them.
class DepartmentAdmin
{
public:
    // The width of TDept.DeptName.
    static constexpr int kNameLength = 60;

    explicit DepartmentAdmin(AdminScope &scope);

    // parentId 0: the top level. The new department's id.
    AdminResult add(const QString &name, int parentId);
    // Any existing name is refused, the department's own unchanged name included.
    AdminResult rename(int id, const QString &name);
    // A department never goes under itself or one of its sub-departments.
    AdminResult move(int id, int parentId);
    // The department, its sub-departments and their users with the users' messages,
    // announcements, plans and log rows, in one transaction. Online users are ended first.
    AdminResult remove(int id);

    // The department and every department below it, parents before children.
    static QVector<int> subtree(DbContext &db, int id);

private:
    QString cleanName(const QString &name) const;
    void requireExisting(DbContext &db, int id) const;

    AdminScope &m_scope;
};
