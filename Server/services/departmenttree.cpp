/*
 * Walks the departments breadth first from rootId, using a ParentID-to-children index and a seen
 * set. Example: branches 2 and 3 under 1 and branch 4 under 2 give [1, 2, 3, 4] for root 1.
 */
#include "departmenttree.h"

#include <QMultiHash>
#include <QSet>

namespace departmenttree {

QList<int> withDescendants(const QList<Branch> &branches, int rootId)
{
    QMultiHash<int, int> children;
    for (const Branch &branch : branches)
        children.insert(branch.ParentID, branch.ID);

    QList<int> found{rootId};
    QSet<int> seen{rootId};
    for (qsizetype next = 0; next < found.size(); ++next) {
        const QList<int> below = children.values(found.at(next));
        // values() returns the most recently inserted first; keep the list's order.
        for (auto it = below.crbegin(); it != below.crend(); ++it) {
            if (seen.contains(*it))
                continue;
            seen.insert(*it);
            found.append(*it);
        }
    }
    return found;
}

} // namespace departmenttree
