/*
 * Tests PickerTree, the recipient tree. Covers what rights and message type let it show, how
 * departments nest, the online/offline split, tick propagation, the choice limit, and groups read
 * through PickerGroups. Each tree is built from the testorg data and filtered with setFilter using
 * allowedDepartments for a role. It is then built by buildTree, buildOnlineOffline or buildGroups
 * before ticking and reading a choice. Nodes live in one flat vector, and inOrder, topLevel and
 * children hold indices into it.
 */
#include "organisation.h"
#include "pickergroups.h"
#include "pickertree.h"
#include "registry.h"
#include "texts.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <string>

using namespace picker;

namespace {

constexpr int kBase = texts::SimplifiedChinese;
constexpr int kMyBranch = 2; // the user picking sits in 研发部

PickerTree makeTree(int roleId, int typeId)
{
    PickerTree tree(testorg::employees(), testorg::branchs(), kBase);
    // allowedDepartments gives the departments a role may see from department 2; setFilter
    // combines them with the message type.
    tree.setFilter(typeId, allowedDepartments(roleId, kMyBranch, testorg::findBranchs));
    return tree;
}

QVector<int> idsOf(const PickerTree &tree, NodeKind kind)
{
    QVector<int> ids;
    // inOrder gives node indices in display order, so the collected ids come out in the order the
    // tree shows them.
    for (int index : tree.inOrder()) {
        if (tree.nodes()[index].kind == kind)
            ids.append(tree.nodes()[index].id);
    }
    return ids;
}

// Linear search over all nodes; -1 when no node matches.
int nodeOf(const PickerTree &tree, NodeKind kind, int id)
{
    for (int index = 0; index < tree.nodes().size(); ++index) {
        if (tree.nodes()[index].kind == kind && tree.nodes()[index].id == id)
            return index;
    }
    return -1;
}

struct ViewCase {
    int roleId;
    int typeId;
    QVector<int> departments; // tree order
    QVector<int> users; // tree order
};

class RecipientPickerViews : public testing::TestWithParam<ViewCase>
{};

TEST_P(RecipientPickerViews, RightsAndTypeDecideWhatTheTreeShows)
{
    const ViewCase &c = GetParam();
    PickerTree tree = makeTree(c.roleId, c.typeId);
    tree.buildTree();
    EXPECT_EQ(idsOf(tree, DepartmentNode), c.departments);
    EXPECT_EQ(idsOf(tree, UserNode), c.users);
}

// Role 3 sees every department, role 2 department 2 and the one below it, and roles 1 and 0 only
// department 2. Type 3 shows departments without users. Inside a department its users come before
// its sub-departments, so users 2 and 5 precede 3.
INSTANTIATE_TEST_SUITE_P(Table, RecipientPickerViews,
                         testing::Values(ViewCase{3, 0, {1, 2, 3, 4}, {1, 2, 5, 3, 4}}, // users before sub-departments
                                         ViewCase{2, 0, {2, 3}, {2, 5, 3}}, ViewCase{1, 0, {2}, {2, 5}},
                                         ViewCase{0, 1, {2}, {2, 5}}, ViewCase{3, 3, {1, 2, 3, 4}, {}},
                                         ViewCase{2, 3, {2, 3}, {}}),
                         [](const testing::TestParamInfo<ViewCase> &info) {
                             // Names read like "role3_type0".
                             return "role" + std::to_string(info.param.roleId) + "_type"
                                 + std::to_string(info.param.typeId);
                         });

TEST(RecipientPicker, TreeNestsDepartmentsAndCollapsesParents)
{
    PickerTree tree = makeTree(3, 0);
    tree.buildTree();
    ASSERT_EQ(tree.topLevel().size(), 1);
    const PickerNode &top = tree.nodes()[tree.topLevel().first()];
    EXPECT_EQ(top.id, 1);
    // The top department shows image 2. User text is the name followed by the tooltip in brackets.
    // Presence image 7 marks an Online user and 6 a "Stop" one.
    EXPECT_EQ(top.imageIndex(), 2);
    const PickerNode &boss = tree.nodes()[top.children.first()];
    EXPECT_EQ(boss.kind, UserNode);
    EXPECT_EQ(boss.text, "老板(职员)");
    EXPECT_EQ(boss.presenceImage, 7);
    EXPECT_EQ(tree.nodes()[nodeOf(tree, UserNode, 2)].presenceImage, 6);
}

TEST(RecipientPicker, DepartmentLoopStaysAtTheTop)
{
    // Departments 7 and 8 are each other's parent. The build still ends, places each once, and
    // leaves one of them at the top.
    QVector<Branch> looped{testorg::branch(7, 8, "甲"), testorg::branch(8, 7, "乙")};
    PickerTree tree({}, looped, kBase);
    tree.buildTree();
    EXPECT_EQ(tree.inOrder().size(), 2);
    EXPECT_EQ(tree.topLevel().size(), 1);
}

TEST(RecipientPicker, OnlineOfflineViewSplitsUsersByPresence)
{
    PickerTree tree = makeTree(3, 0);
    tree.buildOnlineOffline("在线", "没有联机");
    ASSERT_EQ(tree.topLevel().size(), 2);
    const PickerNode &online = tree.nodes()[tree.topLevel()[0]];
    const PickerNode &offline = tree.nodes()[tree.topLevel()[1]];
    EXPECT_EQ(online.kind, GroupHeader);
    EXPECT_EQ(offline.text, "没有联机");
    EXPECT_EQ(offline.imageIndex(), 4);
    QVector<int> onlineIds, offlineIds;
    for (int child : online.children)
        onlineIds.append(tree.nodes()[child].id);
    for (int child : offline.children)
        offlineIds.append(tree.nodes()[child].id);
    // Online users 1 and 3 go under the first header, the rest under the second, each in id order;
    // the second header shows image 4.
    EXPECT_EQ(onlineIds, (QVector<int>{1, 3}));
    EXPECT_EQ(offlineIds, (QVector<int>{2, 4, 5}));
}

TEST(RecipientPicker, TicksPropagateDownAndUp)
{
    PickerTree tree = makeTree(3, 0);
    tree.buildTree();
    const auto ticked = [&](NodeKind kind, int id) { return tree.nodes()[nodeOf(tree, kind, id)].ticked; };

    // Ticking department 2 ticks all below it, including department 3 and its user. Department 1
    // stays unticked because user 1 and department 4 are not.
    tree.setTicked(nodeOf(tree, DepartmentNode, 2), true);
    EXPECT_TRUE(ticked(UserNode, 2) && ticked(UserNode, 5) && ticked(DepartmentNode, 3) && ticked(UserNode, 3));
    EXPECT_FALSE(ticked(DepartmentNode, 1));

    tree.setTicked(nodeOf(tree, UserNode, 1), true);
    // Once every child of a department is ticked the department ticks too, and this carries up,
    // here through 4 to 1.
    tree.setTicked(nodeOf(tree, UserNode, 4), true); // 销售部 now full, and with it 总部
    EXPECT_TRUE(ticked(DepartmentNode, 4));
    EXPECT_TRUE(ticked(DepartmentNode, 1));

    // Unticking user 3 unticks each ancestor (3, 2, 1) but leaves siblings and department 4 as
    // they were.
    tree.setTicked(nodeOf(tree, UserNode, 3), false);
    EXPECT_FALSE(ticked(DepartmentNode, 3));
    EXPECT_FALSE(ticked(DepartmentNode, 2));
    EXPECT_FALSE(ticked(DepartmentNode, 1));
    EXPECT_TRUE(ticked(UserNode, 2));
    EXPECT_TRUE(ticked(DepartmentNode, 4));

    const PickerChoice choice = tree.choice(0);
    // choice(0) returns ticked users in tree order: 1, then 2 and 5 from department 2, then 4;
    // user 3 is left out.
    EXPECT_EQ(choice.ids, (QVector<int>{1, 2, 5, 4}));
    EXPECT_EQ(choice.names, (QStringList{"老板", "张三", "赵六", "王五"}));
    EXPECT_FALSE(choice.overLimit);
}

TEST(RecipientPicker, DepartmentChoiceTakesTickedDepartments)
{
    PickerTree tree = makeTree(3, 3);
    tree.buildTree();
    tree.setTicked(nodeOf(tree, DepartmentNode, 2), true);
    const PickerChoice choice = tree.choice(3);
    // choice(3) returns ticked departments with their names.
    EXPECT_EQ(choice.ids, (QVector<int>{2, 3}));
    EXPECT_EQ(choice.names, (QStringList{"研发部", "测试组"}));
}

TEST(RecipientPicker, ACallerGetsAtMostSixteen)
{
    for (const int typeId : {0, 3}) {
        QVector<Employee> many;
        QVector<Branch> departments{testorg::branch(1, 0, "总部")};
        // 20 users and 20 departments under one top department, so ticking the top ticks more than
        // the cap allows.
        for (int id = 2; id <= 21; ++id) {
            many.append(testorg::user(id, 1, QStringLiteral("u%1").arg(id), QStringLiteral("用户%1").arg(id)));
            departments.append(testorg::branch(id, 1, QStringLiteral("部门%1").arg(id)));
        }
        PickerTree tree(many, departments, kBase);
        tree.setFilter(typeId, {});
        tree.buildTree();
        tree.setTicked(tree.topLevel().first(), true);
        const PickerChoice choice = tree.choice(typeId);
        // The choice is cut to kMaxChosen with overLimit set. It starts at the top department 1
        // for type 3 and at user 2 for type 0.
        EXPECT_EQ(choice.ids.size(), kMaxChosen) << typeId;
        EXPECT_TRUE(choice.overLimit) << typeId;
        EXPECT_EQ(choice.ids.first(), typeId == 3 ? 1 : 2);
    }
}

TEST(RecipientPicker, GroupViewWritesTheOwnDepartmentFirst)
{
    QTemporaryDir dir;
    const QString store = dir.filePath("Client.conf");
    settings::Registry registry(store);
    // Each member is written as its id holding the login, under the group's path for user dev1. Id
    // 99 matches no employee, and id 3 sits in the own-department group.
    ASSERT_TRUE(registry.RegWrite("4", "sales1", "dev1/Group/朋友"));
    ASSERT_TRUE(registry.RegWrite("99", "gone", "dev1/Group/朋友"));
    ASSERT_TRUE(registry.RegWrite("3", "qa1", "dev1/Group/本部门")); // a member who left

    PickerGroups groups(store, "dev1");
    const QVector<Employee> everyone = testorg::employees();
    // writeOwnDepartment replaces that group with ids 2 and 5, dropping 3, and read returns it
    // ahead of the other group.
    ASSERT_TRUE(groups.writeOwnDepartment({everyone[1], everyone[4]}));
    EXPECT_EQ(registry.RegRead("5", "dev1/Group/本部门"), "dev2");
    const QVector<PickerGroup> read = groups.read();
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read[0].name, "本部门");
    EXPECT_EQ(read[0].memberIds, (QVector<int>{2, 5}));
    EXPECT_EQ(read[1].name, "朋友");

    // The own-department group always shows both members. The other group shows user 4 to role 3,
    // but nothing to role 1, which sees only department 2. Id 99 never appears.
    for (const auto &[roleId, friends] : {std::pair{3, 1}, std::pair{1, 0}}) {
        PickerTree tree = makeTree(roleId, 0);
        tree.buildGroups(read);
        ASSERT_EQ(tree.topLevel().size(), 2);
        EXPECT_EQ(tree.nodes()[tree.topLevel()[0]].children.size(), 2);
        EXPECT_EQ(tree.nodes()[tree.topLevel()[1]].children.size(), friends) << roleId;
    }
}

} // namespace
