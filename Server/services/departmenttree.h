#pragma once

#include "records.h"

#include <QList>

namespace departmenttree {

// rootId followed by every department below it (children by ParentID, their children and so
// on). A department met a second time is not descended into again, so a loop in the parent
// data ends.
QList<int> withDescendants(const QList<Branch> &branches, int rootId);

} // namespace departmenttree
