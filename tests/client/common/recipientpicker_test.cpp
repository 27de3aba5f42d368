#include "clientfixture.h"
#include "pickergroups.h"
#include "registry.h"
#include "tseluserform.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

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
    EXPECT_FALSE(findItem(tree, "总部"));
    QTreeWidgetItem *department = findItem(tree, "研发部");
    ASSERT_TRUE(department);
    department->setCheckState(0, Qt::Checked);
    EXPECT_EQ(findItem(tree, "李四")->checkState(0), Qt::Checked);
    EXPECT_EQ(picker.choice().ids, (QVector<int>{2, 5, 3}));
    findItem(tree, "赵六")->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(department->checkState(0), Qt::Unchecked);
    EXPECT_EQ(picker.choice().ids, (QVector<int>{2, 3}));
}

// The picker takes the font of the window it is opened from (the user's), not a fixed 9 pt.
TEST(RecipientPickerWindow, TakesTheFontOfItsOpener)
{
    ClientFixture client;
    QWidget opener;
    opener.setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 15));
    auto *picker = new TSelUserForm(*client.core, &opener);
    EXPECT_EQ(picker->font().pointSize(), 15);
    const auto *tree = picker->findChild<QTreeWidget *>();
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->font().pointSize(), 15);
}

TEST(RecipientPickerWindow, PickingDepartmentsHidesTheOtherViews)
{
    ClientFixture client;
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
    EXPECT_EQ(settings::Registry().RegRead("5", "dev1/Group/" + picker::PickerGroups::ownDepartmentKey()), "dev2");
    QTreeWidget *tree = picker.treeWidget();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->childCount(), 2);
}

} // namespace
