/*
 * Reads and rewrites the personal recipient groups kept in an INI settings store under the user's
 * login. Removal goes through QSettings directly and writing goes through settings::Registry.
 * Reading opens the file again with QSettings and returns each group's member ids.
 */
#include "pickergroups.h"

#include "registry.h"

#include <QSettings>

#include <algorithm>

namespace picker {

PickerGroups::PickerGroups(QString storePath, QString loginName)
    : m_storePath(std::move(storePath))
    , m_loginName(std::move(loginName))
{
}

QString PickerGroups::groupKey() const
{
    return m_loginName + QStringLiteral("/Group");
}

bool PickerGroups::writeOwnDepartment(const QVector<Employee> &members)
{
    const QString key = groupKey() + u'/' + ownDepartmentKey();
    {
        // Scoped so that this QSettings is destroyed, and its removal synced to the file, before
        // the registry writes to the same file.
        QSettings store(m_storePath, QSettings::IniFormat);
        store.remove(key);
    }
    // Written through the registry so the store keeps its owner-only rights.
    settings::Registry registry(m_storePath);
    bool ok = true;
    for (const Employee &member : members)
        ok = registry.RegWrite(QString::number(member.ID), member.LoginName.text(), key) && ok;
    return ok;
}

QVector<PickerGroup> PickerGroups::read() const
{
    QSettings store(m_storePath, QSettings::IniFormat);
    store.beginGroup(groupKey());
    QStringList names = store.childGroups();
    names.sort();
    // The own department's group moves to the front only when it exists; the other groups keep
    // their sorted order.
    if (names.removeAll(ownDepartmentKey()) > 0)
        names.prepend(ownDepartmentKey());
    QVector<PickerGroup> groups;
    for (const QString &name : names) {
        PickerGroup group{name, {}};
        store.beginGroup(name);
        for (const QString &key : store.childKeys()) {
            bool ok = false;
            const int id = key.toInt(&ok);
            // Keys that are not numbers are skipped.
            if (ok)
                group.memberIds.append(id);
        }
        store.endGroup();
        groups.append(group);
    }
    return groups;
}

} // namespace picker
