/*
 * Presents departments and employees as a one-column tree that rebuild() builds from the store's
 * Branchs and Employees into a flat vector of nodes. Each node holds its kind, id, parent node and
 * child nodes; an index's internalId is the node's position in that vector, and m_top lists the
 * root nodes. Names, states and images are read from the store on every data call, so a state or
 * name change only needs userChanged to notify views, while added or removed people and
 * departments need rebuild.
 */
#include "organisationmodel.h"

#include "clientstore.h"
#include "userpresence.h"

#include <QHash>
#include <QSet>

#include <algorithm>

OrganisationModel::OrganisationModel(const ClientStore &store, int languageBase, QObject *parent)
    : QAbstractItemModel(parent)
    , m_store(store)
    , m_languageBase(languageBase)
{
}

// An invalid index stands for the invisible root, given as -1, whose children are m_top.
int OrganisationModel::nodeOf(const QModelIndex &index) const
{
    return index.isValid() ? int(index.internalId()) : -1;
}

const QVector<int> &OrganisationModel::childrenOf(int node) const
{
    return node < 0 ? m_top : m_nodes.at(node).children;
}

QModelIndex OrganisationModel::index(int row, int column, const QModelIndex &parent) const
{
    const QVector<int> &children = childrenOf(nodeOf(parent));
    if (column != 0 || row < 0 || row >= children.size())
        return {};
    return createIndex(row, 0, quintptr(children.at(row)));
}

QModelIndex OrganisationModel::parent(const QModelIndex &child) const
{
    const int node = nodeOf(child);
    if (node < 0)
        return {};
    const int up = m_nodes.at(node).parent;
    if (up < 0)
        return {};
    // The parent's row is found by searching its own parent's child list, or m_top for a top-level
    // department.
    const int row = int(childrenOf(m_nodes.at(up).parent).indexOf(up));
    return createIndex(row, 0, quintptr(up));
}

int OrganisationModel::rowCount(const QModelIndex &parent) const
{
    // Only column 0 has children.
    if (parent.column() > 0)
        return 0;
    return childrenOf(nodeOf(parent)).size();
}

int OrganisationModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant OrganisationModel::data(const QModelIndex &index, int role) const
{
    const int node = nodeOf(index);
    if (node < 0)
        return {};
    const Node &n = m_nodes.at(node);
    if (role == IdRole)
        return n.id;
    if (role == IsUserRole)
        return n.isUser;
    // Department names come from a linear search of Branchs on each call; a department no longer
    // in the store shows nothing.
    if (!n.isUser) {
        const auto found = std::find_if(m_store.Branchs().begin(), m_store.Branchs().end(),
                                        [&](const Branch &b) { return b.ID == n.id; });
        if (found == m_store.Branchs().end())
            return {};
        if (role == Qt::DisplayRole)
            return found->Name.text();
        return {};
    }
    const Employee *user = m_store.FindEmployeeByID(n.id);
    if (!user)
        return {};
    // The display text and image come from UpdateListViewStates for this user and language base.
    const UserPresence presence = UpdateListViewStates(*user, m_languageBase);
    switch (role) {
    case Qt::DisplayRole: return presence.text;
    case ImageRole: return presence.image;
    case StateRole: return user->State.text();
    case Qt::ToolTipRole: return user->ToolTips.text();
    default: return {};
    }
}

void OrganisationModel::rebuild()
{
    beginResetModel();
    m_nodes.clear();
    m_top.clear();
    // The first occurrence of a department ID gets the node; repeats of that ID are skipped.
    QHash<int, int> departmentNode;
    for (const Branch &branch : m_store.Branchs()) {
        if (departmentNode.contains(branch.ID))
            continue;
        departmentNode.insert(branch.ID, m_nodes.size());
        m_nodes.append(Node{false, branch.ID, -1, {}});
    }
    // A parent is taken only when following parents from it never comes back (loops sit at the top).
    QHash<int, int> parentOf;
    for (const Branch &branch : m_store.Branchs())
        parentOf.insert(branch.ID, branch.ParentID);
    for (auto it = departmentNode.cbegin(); it != departmentNode.cend(); ++it) {
        const int id = it.key();
        int up = parentOf.value(id);
        bool loop = false;
        QSet<int> seen{id};
        // Walks up through parents until one is not a known department. With A under B and B under
        // A, the walk from A meets A again, so both become top-level nodes.
        for (int step = up; departmentNode.contains(step); step = parentOf.value(step)) {
            if (seen.contains(step)) {
                loop = true;
                break;
            }
            seen.insert(step);
        }
        // A department that is its own parent is already caught, because seen starts with its own
        // id.
        m_nodes[it.value()].parent = !loop && departmentNode.contains(up) && up != id ? departmentNode.value(up) : -1;
    }
    QSet<int> placed;
    // Departments are attached in Branchs order, so siblings keep the store's order; placed stops
    // a repeated ID from attaching its node twice.
    for (const Branch &branch : m_store.Branchs()) {
        const int node = departmentNode.value(branch.ID);
        if (placed.contains(node))
            continue;
        placed.insert(node);
        const int up = m_nodes.at(node).parent;
        if (up < 0)
            m_top.append(node);
        else
            m_nodes[up].children.append(node);
    }
    for (const Employee &user : m_store.Employees()) {
        const int node = m_nodes.size();
        // An employee whose BranchID is no known department goes to the top level, after the
        // departments.
        const int up = departmentNode.value(user.BranchID, -1);
        m_nodes.append(Node{true, user.ID, up, {}});
        if (up < 0)
            m_top.append(node);
        else
            m_nodes[up].children.append(node);
    }
    endResetModel();
}

// A linear search over every node, departments included.
QModelIndex OrganisationModel::indexOfUser(int userId) const
{
    for (int node = 0; node < m_nodes.size(); ++node) {
        if (m_nodes.at(node).isUser && m_nodes.at(node).id == userId) {
            const int row = int(childrenOf(m_nodes.at(node).parent).indexOf(node));
            return createIndex(row, 0, quintptr(node));
        }
    }
    return {};
}

QModelIndex OrganisationModel::indexOfDepartment(int departmentId) const
{
    for (int node = 0; node < m_nodes.size(); ++node) {
        if (!m_nodes.at(node).isUser && m_nodes.at(node).id == departmentId) {
            const int row = int(childrenOf(m_nodes.at(node).parent).indexOf(node));
            return createIndex(row, 0, quintptr(node));
        }
    }
    return {};
}

// Signals only the user's own row; a user not in the tree is ignored.
void OrganisationModel::userChanged(int userId)
{
    const QModelIndex index = indexOfUser(userId);
    if (index.isValid())
        emit dataChanged(index, index);
}
