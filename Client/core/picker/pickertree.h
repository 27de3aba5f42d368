#pragma once

#include "records.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

namespace picker {

// The three ways the picker shows the organisation.
enum ViewStyle { vsTree = 0, vsOnlineOffline = 1, vsGroup = 2 };

// What a node is; the value is the node's state index.
enum NodeKind { GroupHeader = -1, OtherNode = 0, DepartmentNode = 1, UserNode = 2 };

// typeid of the picker: users (0, and 1 for the file window) or departments (3).
inline constexpr int kPickDepartments = 3;
// A caller takes at most this many ids.
inline constexpr int kMaxChosen = 16;

struct PickerNode {
    NodeKind kind = OtherNode;
    int presenceImage = 6; // users only: 6 offline, 7 to 9 the online states
    QString text;
    int id = 0; // user or department id; 0 for headers
    int parent = -1; // index of the parent node, -1 at the top
    QVector<int> children;
    bool ticked = false;
    bool expanded = false;

    // The tree's image index for the node as it is now.
    int imageIndex() const;
};

// A personal group of the group view, in stored order.
struct PickerGroup {
    QString name;
    QVector<int> memberIds;
};

// What a caller gets after OK: ids and display names in tree order, at most 16.
struct PickerChoice {
    QVector<int> ids;
    QStringList names;
    bool overLimit = false; // more were ticked: the caller says so (text 92 or 169)
};

// The department ids a rights level may pick from, comma-separated; empty means every
// department (level 3). findBranchs is the store's FindBranchsByID.
QString allowedDepartments(int roleId, int myBranchId, const std::function<QString(int)> &findBranchs);

// The picker's tree, built from its own copies of the organisation lists so that the shared
// lists may change while the picker is open.
class PickerTree
{
public:
    PickerTree(QVector<Employee> employees, QVector<Branch> branchs, int languageBase);

    // Keeps only the allowed departments and their users (no users when picking departments).
    void setFilter(int typeId, const QString &allowedIds);

    void buildTree();
    void buildOnlineOffline(const QString &onlineCaption, const QString &offlineCaption);
    void buildGroups(const QVector<PickerGroup> &groups);

    const QVector<PickerNode> &nodes() const { return m_nodes; }
    const QVector<int> &topLevel() const { return m_top; }
    // Every node, parents before children, in display order.
    QVector<int> inOrder() const;

    // A tick reaches every descendant, and each ancestor whose children are then all ticked;
    // an untick reaches every descendant and every ancestor.
    void setTicked(int node, bool ticked);
    void untickAll();

    // Ticked users (typeId other than 3) or ticked departments (3), tree order, at most 16.
    PickerChoice choice(int typeId) const;

    // A user's presence or name changed while the picker is open: its copies and every node of
    // that user follow. False when the picker does not hold the user.
    bool updateUser(const Employee &user);

    const QVector<Employee> &users() const { return m_users; }
    const QVector<Branch> &departments() const { return m_branchs; }
    const Employee *user(int id) const;

private:
    int addNode(PickerNode node, int parent, bool first = false);
    void moveNode(int node, int newParent);
    bool isBelow(int node, int ancestor) const;
    int addUser(const Employee &user, int parent, bool first = false);
    void clear();

    QVector<Employee> m_allEmployees;
    QVector<Branch> m_allBranchs;
    int m_languageBase;
    QVector<Employee> m_users;
    QVector<Branch> m_branchs;
    QVector<PickerNode> m_nodes;
    QVector<int> m_top;
};

} // namespace picker
