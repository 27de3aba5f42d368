/*
 * Maps a user's LevelID to a statistics scope; levels 1 and 2 both list departments, but level 1
 * lists only the user's own.
 */
#include "statusscope.h"

#include "departmenttree.h"

StatusScope StatusScope::forUser(const Employee &user, const QList<Branch> &branches)
{
    StatusScope scope;
    // Set for every level, though only Reach::Self uses it.
    scope.userId = user.ID;
    switch (user.LevelID) {
    case 3: scope.reach = Reach::Everybody; break;
    case 2:
        scope.reach = Reach::Departments;
        scope.departments = departmenttree::withDescendants(branches, user.BranchID);
        break;
    case 1:
        scope.reach = Reach::Departments;
        scope.departments = {user.BranchID};
        break;
    default: scope.reach = Reach::Self; break;
    }
    return scope;
}
