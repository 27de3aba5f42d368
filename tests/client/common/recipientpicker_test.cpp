/*
 * Drives the recipient picker window over a fixture client that holds a small organisation.
 * Ticking a department ticks its users, and `choice()` reports their ids. The picker type decides
 * which view buttons and items show. The group view reads the user's own department from the
 * settings. An open picker follows presence changes and renames coming from the store, and the
 * details action goes through a replaceable static opener.
 */
#include "clientfixture.h"
#include "pickergroups.h"
#include "registry.h"
#include "tseluserform.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

// Walks every item in the tree, nested ones included, and returns the first whose column-0 text
// starts with the prefix, or nullptr. Matching on a prefix lets tests find a user whatever status
// follows the name in parentheses.
QTreeWidgetItem *findItem(QTreeWidget *tree, const QString &startsWith)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->text(0).startsWith(startsWith))
            return *it;
    }
    return nullptr;
}

TEST(RecipientPickerWindow, ACheckBoxClickTicksTheBranchAndTheCallerGetsItsUsers)
{
    ClientFixture client;
    TSelUserForm picker(*client.core);
    picker.Roleid = 2;
    picker.show();
    QTreeWidget *tree = picker.treeWidget();
    // With Roleid 2 set before showing, the top-level branch is not in the tree.
    EXPECT_FALSE(findItem(tree, "总部"));
    QTreeWidgetItem *department = findItem(tree, "研发部");
    ASSERT_TRUE(department);
    // Ticking the department ticks all its users, and the choice lists ids 2, 5 and 3 in that
    // order.
    department->setCheckState(0, Qt::Checked);
    EXPECT_EQ(findItem(tree, "李四")->checkState(0), Qt::Checked);
    EXPECT_EQ(picker.choice().ids, (QVector<int>{2, 5, 3}));
    findItem(tree, "赵六")->setCheckState(0, Qt::Unchecked);
    // Unticking one user unticks the department and removes that user's id 5 from the choice.
    EXPECT_EQ(department->checkState(0), Qt::Unchecked);
    EXPECT_EQ(picker.choice().ids, (QVector<int>{2, 3}));
}

TEST(RecipientPickerWindow, PickingDepartmentsHidesTheOtherViews)
{
    ClientFixture client;
    // A type id of 3 shows only three buttons and lists no users; a type id of 0 shows all five
    // buttons and lists users.
    for (const int typeId : {0, 3}) {
        TSelUserForm picker(*client.core);
        picker.typeid_ = typeId;
        picker.show();
        int visibleButtons = 0;
        for (QPushButton *button : picker.findChildren<QPushButton *>())
            visibleButtons += button->isVisible() ? 1 : 0;
        EXPECT_EQ(visibleButtons, typeId == 3 ? 3 : 5) << typeId; // views, OK and Cancel
        EXPECT_EQ(findItem(picker.treeWidget(), "张三") != nullptr, typeId == 0);
    }
}

TEST(RecipientPickerWindow, GroupViewShowsTheOwnDepartmentFromTheSettings)
{
    ClientFixture client;
    TSelUserForm picker(*client.core);
    picker.show();
    picker.showView(picker::vsGroup);
    // Showing the group view leaves the own-department entry under the logged-in user's Group key
    // in the settings, and the tree has one top-level group with two children.
    EXPECT_EQ(settings::Registry().RegRead("5", "dev1/Group/" + picker::PickerGroups::ownDepartmentKey()), "dev2");
    QTreeWidget *tree = picker.treeWidget();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->childCount(), 2);
}

// Builds a presence-change record for one user id with the given state text.
TCBStateChanged stateChange(int id, const QString &state)
{
    TCBStateChanged record{};
    record.ID = id;
    record.State.set(state);
    return record;
}

// The picker shows a copy of the organisation: while it is open, presence and new names still
// reach it; in the online/offline view a user moves to his new group and keeps his tick.
TEST(RecipientPickerWindow, AnOpenPickerFollowsPresenceAndNewNames)
{
    ClientFixture client;
    TSelUserForm picker(*client.core);
    picker.show();
    QTreeWidget *tree = picker.treeWidget();
    ASSERT_TRUE(findItem(tree, "赵六(职员)"));
    // The state text in parentheses after the name follows the store update while the picker is
    // open.
    client.core->store().ProcessCBStateChanged(stateChange(5, "外出"));
    EXPECT_TRUE(findItem(tree, "赵六(外出)"));
    TCBNameAndPasswordChanged renamed{};
    renamed.ID = 5;
    renamed.Name.set(QStringLiteral("赵小六"));
    client.core->store().ProcessCBNameAndPasswordChanged(renamed);
    EXPECT_TRUE(findItem(tree, "赵小六(外出)"));
    EXPECT_FALSE(findItem(tree, "赵六("));

    // In the online/offline view the user sits under the group titled by text 516 while in the
    // "外出" state, and under text 100 after "Stop". The tick set before the move survives it, and
    // the choice still holds id 5.
    picker.showView(picker::vsOnlineOffline);
    QTreeWidgetItem *user = findItem(tree, "赵小六");
    ASSERT_TRUE(user && user->parent());
    EXPECT_EQ(user->parent()->text(0), client.core->text(516));
    user->setCheckState(0, Qt::Checked);
    client.core->store().ProcessCBStateChanged(stateChange(5, "Stop"));
    // The item is searched for again after the update rather than reusing the earlier pointer.
    user = findItem(tree, "赵小六");
    ASSERT_TRUE(user && user->parent());
    EXPECT_EQ(user->parent()->text(0), client.core->text(100));
    EXPECT_EQ(user->checkState(0), Qt::Checked);
    EXPECT_EQ(picker.choice().ids, QVector<int>{5});
}

// "查看详细资料" opens the user detail window over the picker, not a message box.
TEST(RecipientPickerWindow, DetailsOpenTheUserDetailWindowOverThePicker)
{
    ClientFixture client;
    TSelUserForm picker(*client.core);
    picker.show();
    QVector<std::pair<int, QWidget *>> opened;
    // The opener is static and shared by every picker, so it is reset to empty afterwards. Later
    // tests then do not call this lambda, whose captures go out of scope.
    TSelUserForm::setDetailsOpener([&](int userId, QWidget *from) { opened.append({userId, from}); });
    picker.showDetails(5);
    picker.showDetails(99); // not in the picker: nothing
    TSelUserForm::setDetailsOpener({});
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].first, 5);
    EXPECT_EQ(opened[0].second, &picker);
}

} // namespace
