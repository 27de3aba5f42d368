/*
 * Builds the recipient picker's tree as a flat node array with parent indexes and child index
 * lists, in one of three views: departments with their users, online and offline headers, or
 * personal groups. setFilter narrows the employees and departments to an allowed id list and
 * clears the nodes, so a build call must follow it. Ticking spreads down to every descendant and
 * up through the ancestors. choice walks the tree in display order and collects ticked ids up to
 * kMaxChosen.
 */
#include "pickertree.h"

#include "listtext.h"
#include "userpresence.h"

#include <QHash>

#include <algorithm>

namespace picker {

namespace {

bool listed(const QString &allowedIds, int id)
{
    // Both sides are framed with commas, so id 7 matches ",7," but not 17; "3,7" and ",3,7," both
    // work, since doubled commas do not get in the way.
    return (u',' + allowedIds + u',').contains(u',' + QString::number(id) + u',');
}

} // namespace

int PickerNode::imageIndex() const
{
    switch (kind) {
    // Open and closed headers and departments use different image indexes; a user shows its
    // presence image whether or not it is expanded.
    case GroupHeader: return expanded ? 4 : 5;
    case DepartmentNode: return expanded ? 3 : 2;
    case UserNode: return presenceImage;
    case OtherNode: break;
    }
    // OtherNode and any unlisted kind use images 1 and 0.
    return expanded ? 1 : 0;
}

QString allowedDepartments(int roleId, int myBranchId, const std::function<QString(int)> &findBranchs)
{
    // Role 3 gives an empty list, which setFilter reads as no filter; role 2 gets what findBranchs
    // returns for the user's branch; any other role gets only its own branch.
    if (roleId == 3)
        return {};
    if (roleId == 2)
        return findBranchs(myBranchId);
    return QString::number(myBranchId);
}

PickerTree::PickerTree(QVector<Employee> employees, QVector<Branch> branchs, int languageBase)
    : m_allEmployees(std::move(employees))
    , m_allBranchs(std::move(branchs))
    , m_languageBase(languageBase)
{
    // Starts unfiltered: an empty id list keeps everyone.
    setFilter(0, {});
}

void PickerTree::setFilter(int typeId, const QString &allowedIds)
{
    const bool all = allowedIds.isEmpty();
    m_users.clear();
    m_branchs.clear();
    // The departments view lists no users at all.
    if (typeId != kPickDepartments) {
        for (const Employee &user : m_allEmployees) {
            if (all || listed(allowedIds, user.BranchID))
                m_users.append(user);
        }
    }
    for (const Branch &branch : m_allBranchs) {
        if (all || listed(allowedIds, branch.ID))
            m_branchs.append(branch);
    }
    // Existing node indexes refer to the old lists, so the tree is emptied and must be built
    // again.
    clear();
}

void PickerTree::clear()
{
    m_nodes.clear();
    m_top.clear();
}

int PickerTree::addNode(PickerNode node, int parent, bool first)
{
    node.parent = parent;
    const int index = static_cast<int>(m_nodes.size());
    m_nodes.append(std::move(node));
    // The reference is taken after the append, because appending may reallocate m_nodes and a
    // reference to the parent taken earlier could dangle.
    QVector<int> &siblings = parent < 0 ? m_top : m_nodes[parent].children;
    if (first)
        siblings.prepend(index);
    else
        siblings.append(index);
    return index;
}

int PickerTree::addUser(const Employee &user, int parent, bool first)
{
    const UserPresence presence = UpdateListViewStates(user, m_languageBase);
    PickerNode node;
    node.kind = UserNode;
    node.id = user.ID;
    node.presenceImage = presence.image;
    node.text = presence.text;
    return addNode(std::move(node), parent, first);
}

bool PickerTree::isBelow(int node, int ancestor) const
{
    // Walks parent links up to the root; a node counts as below itself.
    for (int at = node; at >= 0; at = m_nodes[at].parent) {
        if (at == ancestor)
            return true;
    }
    return false;
}

void PickerTree::moveNode(int node, int newParent)
{
    const int oldParent = m_nodes[node].parent;
    QVector<int> &from = oldParent < 0 ? m_top : m_nodes[oldParent].children;
    from.removeOne(node);
    m_nodes[node].parent = newParent;
    // newParent must be a real node (0 or more); the moved node goes last among its children.
    m_nodes[newParent].children.append(node);
}

void PickerTree::buildTree()
{
    clear();
    QHash<int, int> nodeOfDepartment;
    for (const Branch &branch : m_branchs) {
        PickerNode node;
        node.kind = DepartmentNode;
        node.id = branch.ID;
        node.text = branch.Name.text();
        // Every department first becomes a top-level node, so parents can be attached afterwards
        // whatever the list order.
        nodeOfDepartment.insert(branch.ID, addNode(std::move(node), -1));
    }
    // A department whose parent is not shown, or whose parents form a loop, stays at the top.
    for (const Branch &branch : m_branchs) {
        const int node = nodeOfDepartment.value(branch.ID);
        const int parent = nodeOfDepartment.value(branch.ParentID, -1);
        // Catches loops: if A's parent is B and B's parent is A, A moves under B, and then B stays
        // at the top because A already lies below B.
        if (parent < 0 || isBelow(parent, node))
            continue;
        moveNode(node, parent);
        // A department that gains a child is set to collapsed.
        m_nodes[parent].expanded = false;
    }
    // Last to first, each as its department's first child: users keep the list order and
    // come before the sub-departments.
    for (auto user = m_users.crbegin(); user != m_users.crend(); ++user) {
        // Users whose department is not shown are left out.
        const int department = nodeOfDepartment.value(user->BranchID, -1);
        if (department >= 0)
            addUser(*user, department, true);
    }
}

void PickerTree::buildOnlineOffline(const QString &onlineCaption, const QString &offlineCaption)
{
    clear();
    PickerNode online;
    online.kind = GroupHeader;
    online.text = onlineCaption;
    online.expanded = true;
    // Copied before online is moved, so offline keeps the header kind and the expanded state.
    PickerNode offline = online;
    offline.text = offlineCaption;
    const int onlineNode = addNode(std::move(online), -1);
    const int offlineNode = addNode(std::move(offline), -1);
    for (const Employee &user : m_users) {
        const bool isOnline = UpdateListViewStates(user, m_languageBase).online;
        addUser(user, isOnline ? onlineNode : offlineNode);
    }
}

void PickerTree::buildGroups(const QVector<PickerGroup> &groups)
{
    clear();
    for (const PickerGroup &group : groups) {
        PickerNode header;
        header.kind = GroupHeader;
        header.text = group.name;
        header.expanded = true;
        const int headerNode = addNode(std::move(header), -1);
        for (int id : group.memberIds) {
            // Stored member ids that are not among the filtered users are skipped.
            if (const Employee *member = user(id))
                addUser(*member, headerNode);
        }
    }
}

QVector<int> PickerTree::inOrder() const
{
    QVector<int> order;
    // pending works as a stack: the roots are pushed in reverse so the first root is taken first,
    // which gives a pre-order walk in display order.
    QVector<int> pending(m_top.crbegin(), m_top.crend());
    while (!pending.isEmpty()) {
        const int node = pending.takeLast();
        order.append(node);
        const QVector<int> &children = m_nodes[node].children;
        for (auto child = children.crbegin(); child != children.crend(); ++child)
            pending.append(*child);
    }
    return order;
}

void PickerTree::setTicked(int node, bool ticked)
{
    QVector<int> below{node};
    while (!below.isEmpty()) {
        const int at = below.takeLast();
        m_nodes[at].ticked = ticked;
        // Every descendant gets the same state.
        below.append(m_nodes[at].children);
    }
    // Going up, a tick marks a parent only when all its children are now ticked and stops at the
    // first parent that does not qualify; an untick clears every ancestor.
    for (int up = m_nodes[node].parent; up >= 0; up = m_nodes[up].parent) {
        if (ticked) {
            const QVector<int> &children = m_nodes[up].children;
            const bool allTicked =
                std::all_of(children.cbegin(), children.cend(), [this](int child) { return m_nodes[child].ticked; });
            if (!allTicked)
                break;
        }
        m_nodes[up].ticked = ticked;
    }
}

void PickerTree::untickAll()
{
    for (PickerNode &node : m_nodes)
        node.ticked = false;
}

PickerChoice PickerTree::choice(int typeId) const
{
    const NodeKind wanted = typeId == kPickDepartments ? DepartmentNode : UserNode;
    PickerChoice choice;
    for (int index : inOrder()) {
        const PickerNode &node = m_nodes[index];
        // A user in two personal groups is still one recipient.
        if (node.kind != wanted || !node.ticked || choice.ids.contains(node.id))
            continue;
        // The limit is checked before the append, so overLimit is set only when one more ticked
        // node exists beyond kMaxChosen.
        if (choice.ids.size() == kMaxChosen) {
            choice.overLimit = true;
            break;
        }
        choice.ids.append(node.id);
        // A user node holds display text, and GetUserName takes the name from it.
        choice.names.append(wanted == UserNode ? util::GetUserName(node.text) : node.text);
    }
    return choice;
}

bool PickerTree::updateUser(const Employee &user)
{
    // Both the full list and the filtered list are updated, so a later setFilter or build sees the
    // new data.
    for (QVector<Employee> *copies : {&m_allEmployees, &m_users}) {
        for (Employee &copy : *copies) {
            if (copy.ID == user.ID)
                copy = user;
        }
    }
    const UserPresence presence = UpdateListViewStates(user, m_languageBase);
    // held tells whether any node shows this user; a user can appear in several groups, and every
    // such node is updated.
    bool held = false;
    for (PickerNode &node : m_nodes) {
        if (node.kind != UserNode || node.id != user.ID)
            continue;
        node.presenceImage = presence.image;
        node.text = presence.text;
        held = true;
    }
    return held;
}

const Employee *PickerTree::user(int id) const
{
    // Searches only the filtered users; the returned pointer points into m_users and becomes
    // invalid at the next setFilter.
    const auto it = std::find_if(m_users.cbegin(), m_users.cend(), [id](const Employee &e) { return e.ID == id; });
    return it == m_users.cend() ? nullptr : &*it;
}

} // namespace picker
