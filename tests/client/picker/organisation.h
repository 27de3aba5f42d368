/*
 * Builds the records shared by the picker and reader tests: zeroed Branch and Employee values, a
 * four-department tree, five employees in it, and findBranchs with the descendant lists hard-coded
 * for that tree.
 */
#pragma once

#include "records.h"

#include <QString>
#include <QVector>

#include <cstring>

// A small organisation: 总部(1) above 研发部(2) above 测试组(3), and 销售部(4) under 总部.
namespace testorg {

inline Branch branch(int id, int parent, const QString &name)
{
    Branch b;
    std::memset(&b, 0, sizeof b);
    b.ID = id;
    b.ParentID = parent;
    b.Name.set(name);
    return b;
}

// Employees default to the "Stop" state, and each gets the same tooltip and a SendID of 3.
inline Employee user(int id, int branchId, const QString &login, const QString &name, const QString &state = "Stop")
{
    Employee e;
    std::memset(&e, 0, sizeof e);
    e.ID = id;
    e.BranchID = branchId;
    e.LoginName.set(login);
    e.Name.set(name);
    e.State.set(state);
    e.ToolTips.set(QStringLiteral("职员"));
    e.SendID = 3;
    return e;
}

inline QVector<Branch> branchs()
{
    return {branch(1, 0, "总部"), branch(2, 1, "研发部"), branch(3, 2, "测试组"), branch(4, 1, "销售部")};
}

inline QVector<Employee> employees()
{
    // Only ids 1 and 3 are "Online"; the online/offline split and presence images rely on this.
    return {user(1, 1, "boss", "老板", "Online"), user(2, 2, "dev1", "张三"), user(3, 3, "qa1", "李四", "Online"),
            user(4, 4, "sales1", "王五"), user(5, 2, "dev2", "赵六")};
}

// FindBranchsByID over the organisation above.
inline QString findBranchs(int id)
{
    switch (id) {
    case 1: return "1,2,3,4";
    case 2: return "2,3";
    // Departments 3 and 4 have nothing below them, so each lists only itself.
    default: return QString::number(id);
    }
}

} // namespace testorg
