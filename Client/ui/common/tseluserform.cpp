/*
 * Builds the recipient picker dialog over a PickerTree, which holds the nodes, their ticks and the
 * filter; a QTreeWidget mirrors it with one item per node index in m_items. Each view change
 * refilters and rebuilds the tree, then fillWidget recreates every item. Check-box clicks go into
 * the tree through itemChanged, and syncTicks copies the tree's ticks back to all items, with
 * m_syncing keeping those programmatic changes from looping. ClientCore's presence and name
 * signals redraw single nodes or rebuild the online view. The message and details openers are
 * process-wide hooks shared by every picker.
 */
#include "tseluserform.h"

#include "clientcore.h"
#include "clientstore.h"
#include "pickergroups.h"
#include "pickericons.h"
#include "registry.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace picker;

namespace {

// NodeRole holds the node index in the PickerTree; ImageRole holds the node's image index, which
// the delegate reads for its colour.
enum ItemRole { NodeRole = Qt::UserRole + 1, ImageRole };

// Function-local statics hold the hooks, so they exist before any picker does and every picker
// sees the same ones.
std::function<void(int)> &messageOpener()
{
    static std::function<void(int)> opener;
    return opener;
}

std::function<void(int, QWidget *)> &detailsOpener()
{
    static std::function<void(int, QWidget *)> opener;
    return opener;
}

// White for the selected node, red for offline users, green for the others, black otherwise.
class PickerDelegate : public QStyledItemDelegate
{
public:
    PickerDelegate(QFont font, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_font(std::move(font))
    {
    }

protected:
    // Every item gets the picker font. Image 6 or 10 gives red, 7 to 9 or 11 to 13 give dark
    // green, and any other image gives black; highlighted text is always white.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->font = m_font;
        const int image = index.data(ImageRole).toInt();
        QColor colour = Qt::black;
        if (image >= 6 && image <= 13)
            colour = (image == 6 || image == 10) ? QColor(Qt::red) : QColor(0, 0x80, 0);
        option->palette.setColor(QPalette::Text, colour);
        option->palette.setColor(QPalette::HighlightedText, Qt::white);
    }

private:
    QFont m_font;
};

} // namespace

void TSelUserForm::setMessageOpener(std::function<void(int userId)> opener)
{
    messageOpener() = std::move(opener);
}

void TSelUserForm::setDetailsOpener(std::function<void(int userId, QWidget *from)> opener)
{
    detailsOpener() = std::move(opener);
}

// The list stays empty until the first show, because callers set typeid_ and Roleid after
// construction and the filter depends on both.
TSelUserForm::TSelUserForm(ClientCore &core, QWidget *parent)
    : QDialog(parent)
    , m_core(core)
    , m_tree(std::make_unique<PickerTree>(core.store().Employees(), core.store().Branchs(), core.language()))
    , m_view(new QTreeWidget)
    , m_treeButton(new QPushButton(core.text(207)))
    , m_onlineButton(new QPushButton(core.text(208)))
    , m_groupButton(new QPushButton(core.text(209)))
{
    setWindowTitle(core.text(90));
    m_view->setHeaderHidden(true);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    // The windows' own sans family (the skin's), with the CJK face for Chinese names it lacks.
    QFont font = m_view->font();
    font.setFamilies({font.family(), QStringLiteral("Noto Sans CJK SC")});
    font.setPointSize(9);
    m_view->setItemDelegate(new PickerDelegate(font, m_view));

    auto *frame = new QGroupBox(core.text(206));
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(m_view);

    auto *views = new QHBoxLayout;
    views->addWidget(m_treeButton);
    views->addWidget(m_onlineButton);
    views->addWidget(m_groupButton);
    views->addStretch();

    auto *buttons = new QDialogButtonBox;
    buttons->addButton(core.text(24), QDialogButtonBox::AcceptRole);
    buttons->addButton(core.text(91), QDialogButtonBox::RejectRole);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(views);
    layout->addWidget(frame, 1);
    layout->addWidget(buttons);
    resize(300, 440);
    setTabOrder(m_view, m_treeButton);
    setTabOrder(m_treeButton, m_onlineButton);
    setTabOrder(m_onlineButton, m_groupButton);
    m_view->setFocus();

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_treeButton, &QPushButton::clicked, this, [this] { showView(vsTree); });
    connect(m_onlineButton, &QPushButton::clicked, this, [this] { showView(vsOnlineOffline); });
    connect(m_groupButton, &QPushButton::clicked, this, [this] { showView(vsGroup); });
    connect(m_view, &QTreeWidget::itemChanged, this, &TSelUserForm::itemChanged);
    connect(m_view, &QTreeWidget::customContextMenuRequested, this, &TSelUserForm::contextMenu);
    // The tree is a copy: presence and new names are carried into it while the picker is open.
    connect(&core, &ClientCore::userStateChanged, this, [this](int userId) { userChanged(userId); });
    connect(&core, &ClientCore::userNameChanged, this, [this](int userId) { userChanged(userId); });
}

TSelUserForm::~TSelUserForm() = default;

void TSelUserForm::showEvent(QShowEvent *event)
{
    // Building happens once, on the first show, when typeid_ and Roleid are final. When
    // departments are picked (kPickDepartments), the online and group views are hidden.
    if (!m_built) {
        m_built = true;
        m_onlineButton->setVisible(typeid_ != kPickDepartments);
        m_groupButton->setVisible(typeid_ != kPickDepartments);
        showView(vsTree);
    }
    QDialog::showEvent(event);
}

void TSelUserForm::showView(ViewStyle view)
{
    // The filter is reapplied on every view change from typeid_ and from the departments Roleid
    // allows around the caller's branch, which is 0 when no current user is known.
    const Employee *me = m_core.Me();
    const int myBranch = me ? me->BranchID : 0;
    m_tree->setFilter(typeid_,
                      allowedDepartments(Roleid, myBranch, [this](int id) { return m_core.FindBranchsByID(id); }));
    switch (view) {
    case vsTree: m_tree->buildTree(); break;
    case vsOnlineOffline: m_tree->buildOnlineOffline(m_core.text(516), m_core.text(100)); break;
    case vsGroup: {
        // The group view first writes the caller's own department into the stored groups, so that
        // group is current. It then reads all groups back and shows that one under a localised
        // name instead of its storage key.
        PickerGroups groups(settings::defaultStorePath(), m_core.store().loginName());
        QVector<Employee> ownDepartment;
        for (const Employee &user : m_core.store().Employees()) {
            if (user.BranchID == myBranch)
                ownDepartment.append(user);
        }
        groups.writeOwnDepartment(ownDepartment);
        QVector<PickerGroup> read = groups.read();
        for (PickerGroup &group : read) {
            if (group.name == PickerGroups::ownDepartmentKey())
                group.name = m_core.text(209);
        }
        m_tree->buildGroups(read);
        break;
    }
    }
    // A new view starts with nothing ticked; userChanged restores ticks itself when it rebuilds.
    m_tree->untickAll();
    m_viewStyle = view;
    m_view->setRootIsDecorated(view == vsTree);
    fillWidget();
}

void TSelUserForm::fillWidget()
{
    // m_syncing suppresses itemChanged while items are created and their check states are set.
    m_syncing = true;
    m_view->clear();
    const QVector<PickerNode> &nodes = m_tree->nodes();
    m_items = QVector<QTreeWidgetItem *>(nodes.size(), nullptr);
    // Each node's parent must come earlier in inOrder, or the child would be built under a null
    // item. The expansion loop below also needs inOrder to have covered every node.
    for (int index : m_tree->inOrder()) {
        const PickerNode &node = nodes[index];
        auto *item = node.parent < 0 ? new QTreeWidgetItem(m_view) : new QTreeWidgetItem(m_items[node.parent]);
        item->setData(0, NodeRole, index);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
        m_items[index] = item;
        showNode(index);
    }
    for (int index = 0; index < nodes.size(); ++index)
        m_items[index]->setExpanded(nodes[index].expanded);
    if (m_view->topLevelItemCount() > 0)
        m_view->setCurrentItem(m_view->topLevelItem(0));
    m_syncing = false;
}

void TSelUserForm::showNode(int index)
{
    const PickerNode &node = m_tree->nodes()[index];
    QTreeWidgetItem *item = m_items[index];
    item->setText(0, node.text);
    item->setData(0, ImageRole, node.imageIndex());
    item->setIcon(0, pickerImage(node.imageIndex()));
}

void TSelUserForm::userChanged(int userId)
{
    const Employee *user = m_core.FindEmployeeByID(userId);
    // The update is ignored before the first build, for users ClientCore does not know, and when
    // updateUser returns false.
    if (!m_built || !user || !m_tree->updateUser(*user))
        return;
    // In the tree and group views only the user's nodes are redrawn. A user may appear in several
    // nodes, so every node is checked.
    if (m_viewStyle != vsOnlineOffline) {
        const QVector<PickerNode> &nodes = m_tree->nodes();
        for (int index = 0; index < nodes.size(); ++index) {
            if (nodes[index].kind == UserNode && nodes[index].id == userId)
                showNode(index);
        }
        return;
    }
    // Coming or going moves the user between the two groups: rebuild, keeping the ticks.
    QVector<int> ticked;
    for (const PickerNode &node : m_tree->nodes()) {
        if (node.kind == UserNode && node.ticked)
            ticked.append(node.id);
    }
    // showView unticks everything, which is why ticked ids were collected first. They are
    // re-applied by user id, because node indices change with the rebuild.
    showView(vsOnlineOffline);
    const QVector<PickerNode> &nodes = m_tree->nodes();
    for (int index = 0; index < nodes.size(); ++index) {
        if (nodes[index].kind == UserNode && ticked.contains(nodes[index].id))
            m_tree->setTicked(index, true);
    }
    syncTicks();
}

void TSelUserForm::itemChanged(QTreeWidgetItem *item, int column)
{
    if (m_syncing || column != 0)
        return;
    m_view->setCurrentItem(item);
    // The click goes through the tree, and tickNode then copies every tick back to the items.
    tickNode(item->data(0, NodeRole).toInt(), item->checkState(0) == Qt::Checked);
}

void TSelUserForm::tickNode(int node, bool ticked)
{
    m_tree->setTicked(node, ticked);
    syncTicks();
}

void TSelUserForm::syncTicks()
{
    m_syncing = true;
    const QVector<PickerNode> &nodes = m_tree->nodes();
    // This relies on m_items holding one item for each node, as fillWidget leaves it.
    for (int index = 0; index < nodes.size(); ++index)
        m_items[index]->setCheckState(0, nodes[index].ticked ? Qt::Checked : Qt::Unchecked);
    m_syncing = false;
}

PickerChoice TSelUserForm::choice() const
{
    // The choice is read from the tree, not from the widget, and is shaped by typeid_.
    return m_tree->choice(typeid_);
}

void TSelUserForm::contextMenu(const QPoint &at)
{
    QTreeWidgetItem *item = m_view->itemAt(at);
    if (!item)
        return;
    const PickerNode &node = m_tree->nodes()[item->data(0, NodeRole).toInt()];
    if (node.kind != UserNode)
        return;
    const int userId = node.id;
    // The menu deletes itself on close. Its actions capture the user id rather than the node, so a
    // rebuild while the menu is open does not retarget them.
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *send = menu->addAction(m_core.text(500));
    // Sending needs a registered opener and a current user whose SendID is nonzero.
    send->setEnabled(static_cast<bool>(messageOpener()) && m_core.Me() && m_core.Me()->SendID != 0);
    connect(send, &QAction::triggered, this, [userId] { messageOpener()(userId); });
    QAction *details = menu->addAction(m_core.text(511));
    details->setEnabled(static_cast<bool>(detailsOpener()));
    connect(details, &QAction::triggered, this, [this, userId] { showDetails(userId); });
    menu->popup(m_view->viewport()->mapToGlobal(at));
}

void TSelUserForm::showDetails(int userId)
{
    // Details open only while the tree still knows the user, with the picker as the window they
    // open from.
    if (detailsOpener() && m_tree->user(userId))
        detailsOpener()(userId, this);
}
