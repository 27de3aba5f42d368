#pragma once

#include "pickertree.h"

#include <QString>
#include <QVector>

namespace picker {

// The personal groups of the group view, kept in the settings store under "<login>/Group":
// one sub-key per group, one value per member (name: the member's id, value: his login name).
class PickerGroups
{
public:
    // The sub-key that always holds the members of the user's own department.
    static QString ownDepartmentKey() { return QStringLiteral("本部门"); }

    PickerGroups(QString storePath, QString loginName);

    // Replaces the own department's group with these users (members who left disappear).
    bool writeOwnDepartment(const QVector<Employee> &members);
    // Every group, the own department's first, the others by name.
    QVector<PickerGroup> read() const;

private:
    QString groupKey() const;

    QString m_storePath;
    QString m_loginName;
};

} // namespace picker
