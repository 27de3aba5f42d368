/*
 * Builds the organisation administration window with four tabs: a department tree beside the users
 * of the selected department, and three id/name lists. Every change goes through m_admin. Its
 * result passes through report, and on success the affected view is rebuilt. The tree and the user
 * list are read from the in-memory context of m_control, and TSStructShow first reloads that
 * context through m_live. Every question to the operator goes through m_prompts, which setPrompts
 * can replace. Each context menu works out its enabled actions from the current selection when it
 * opens.
 */
#include "fdept.h"

#include "branchform.h"
#include "branchtree.h"
#include "employeeform.h"
#include "inputbox.h"
#include "serverpictures.h"

#include "admintexts.h"

#include "servercontext.h"
#include "servercontrol.h"
#include "serverdatabase.h"
#include "serverlog.h"
#include "texts.h"

#include <QComboBox>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Each item in every tree here keeps its record id under this role in column 0; idOf reads it
// back.
constexpr int kIdRole = Qt::UserRole;

// Rows compare without regard to case, by the column the list is sorted on.
class UserItem : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // With no tree, the comparison falls back to column 0. In either direction "alice" and "Bob"
    // sort as a and b, whatever their case.
    bool operator<(const QTreeWidgetItem &other) const override
    {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        return text(column).compare(other.text(column), Qt::CaseInsensitive) < 0;
    }
};

// Walks up from item through its parents. It is true when ancestor is the item itself or any of
// its parents, and false for a null item.
bool isWithin(const QTreeWidgetItem *item, const QTreeWidgetItem *ancestor)
{
    for (; item; item = item->parent()) {
        if (item == ancestor)
            return true;
    }
    return false;
}

int idOf(const QTreeWidgetItem *item)
{
    // A null item, or one with no id, gives 0. The whole window treats 0 as "nothing selected".
    return item ? item->data(0, kIdRole).toInt() : 0;
}

} // namespace

// m_live is declared before m_admin, so it is already built when its address is handed to m_admin.
// Both send their operations through runMain of the server database.
TFDept::TFDept(ServerControl &control, int languageBase, QWidget *parent)
    : QDialog(parent)
    , m_control(control)
    , m_languageBase(languageBase)
    , m_live(control.context(),
             [&control](const DbOperation &operation) { return control.database().runMain(operation); })
    , m_admin([&control](const DbOperation &operation) { return control.database().runMain(operation); }, languageBase,
              &m_live)
{
    // The default prompts open modal boxes. Tests can replace them through setPrompts.
    m_prompts.run = [](QDialog &dialog) { return dialog.exec() == QDialog::Accepted; };
    m_prompts.confirm = [this](const QString &caption, const QString &message) {
        return QMessageBox::question(this, caption, message, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
    };
    m_prompts.inform = [this](const QString &caption, const QString &message) {
        QMessageBox::information(this, caption, message);
    };
    m_prompts.input = [this](const QString &caption, const QString &prompt, const QString &value) {
        return ShowMyInputBox(this, m_languageBase, caption, prompt, value, NameListAdmin::kNameLength);
    };

    setWindowTitle(text(338));
    if (parent)
        setFont(parent->font());
    PageControl1 = new QTabWidget(this);
    TSStruct = buildStructSheet();
    PageControl1->addTab(TSStruct, text(337));
    LVJobs = nameListView(363);
    // Each list tab's sheet is the view itself, so comparing currentWidget with TSJobs, TSLevels
    // or tsSend identifies the tab.
    TSJobs = LVJobs;
    PageControl1->addTab(TSJobs, text(357));
    LVLevels = nameListView(364);
    TSLevels = LVLevels;
    PageControl1->addTab(TSLevels, text(358));
    lvSend = nameListView(365);
    tsSend = lvSend;
    PageControl1->addTab(tsSend, text(365));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    resize(640, 440);

    buildMenus();
    // A tab reloads its data each time it is shown. Every tab other than the first three falls to
    // the send list.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        QWidget *sheet = PageControl1->currentWidget();
        if (sheet == TSStruct)
            TSStructShow();
        else if (sheet == TSJobs)
            TSJobsShow();
        else if (sheet == TSLevels)
            TSLevelsShow();
        else
            tsSendShow();
    });
    // The tabs were added before the signal was connected, so the first tab is filled here
    // directly.
    TSStructShow();
}

TFDept::~TFDept() = default;

QString TFDept::text(int n) const
{
    return texts::text(m_languageBase, n);
}

QWidget *TFDept::buildStructSheet()
{
    auto *splitter = new QSplitter(Qt::Horizontal);
    TVBranchs = new BranchTree(splitter);
    TVBranchs->setHeaderHidden(true);
    TVBranchs->setContextMenuPolicy(Qt::CustomContextMenu);
    LVUsers = new QTreeWidget(splitter);
    LVUsers->setRootIsDecorated(false);
    LVUsers->setHeaderLabels({text(361), text(280), text(362)});
    LVUsers->setContextMenuPolicy(Qt::CustomContextMenu);
    LVUsers->setDragEnabled(true);
    // Users can only be dragged. The drop lands on the department tree, which reports LVUsers as
    // its source.
    LVUsers->setDragDropMode(QAbstractItemView::DragOnly);
    // Sorting is not enabled on the view, so rows keep their insertion order until sortUsers runs
    // on a header click.
    LVUsers->header()->setSectionsClickable(true);
    LVUsers->setColumnWidth(0, 110);
    LVUsers->setColumnWidth(1, 130);
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 3);
    splitter->setSizes({220, 380});

    connect(TVBranchs, &QTreeWidget::currentItemChanged, this, &TFDept::TVBranchsChange);
    // The source decides the action: a user row moves that user, and a tree node moves that
    // department. Drops from any other widget are ignored.
    connect(TVBranchs, &BranchTree::droppedOn, this, [this](QWidget *source, QTreeWidgetItem *target) {
        if (source == LVUsers)
            moveEmployeeTo(target);
        else if (source == TVBranchs)
            moveBranchTo(target);
    });
    connect(LVUsers, &QTreeWidget::itemDoubleClicked, this, &TFDept::NEditEmployeeClick);
    connect(LVUsers->header(), &QHeaderView::sectionClicked, this, &TFDept::sortUsers);
    return splitter;
}

// The view has no parent; addTab gives it one.
QTreeWidget *TFDept::nameListView(int columnText)
{
    auto *view = new QTreeWidget;
    view->setRootIsDecorated(false);
    view->setHeaderLabels({text(columnText)});
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    return view;
}

void TFDept::buildMenus()
{
    PopupMenuForBranch = new QMenu(this);
    // The accelerator is appended after the localized text, as on every menu entry here.
    auto *newMenu = PopupMenuForBranch->addMenu(text(adminText::New) + QStringLiteral("(&N)"));
    NNew = newMenu->menuAction();
    NNewBranch =
        newMenu->addAction(text(adminText::Department) + QStringLiteral("(&B)..."), this, &TFDept::NNewBranchClick);
    NNewEmployee =
        newMenu->addAction(text(adminText::Account) + QStringLiteral("(&E)..."), this, &TFDept::NNewEmployeeClick);
    NDelBranch = PopupMenuForBranch->addAction(text(adminText::Delete) + QStringLiteral("(&D)..."), this,
                                               &TFDept::NDelBranchClick);
    // Refresh reloads from the database through TSStructShow.
    NRefresh = PopupMenuForBranch->addAction(text(adminText::Refresh) + QStringLiteral("(&F)..."), this,
                                             &TFDept::TSStructShow);
    NEditBranch = PopupMenuForBranch->addAction(text(adminText::Properties) + QStringLiteral("(&R)..."), this,
                                                &TFDept::NEditBranchClick);

    PopupMenuForEmployee = new QMenu(this);
    NNewEmployee2 = PopupMenuForEmployee->addAction(text(adminText::NewAccount) + QStringLiteral("(&N)..."), this,
                                                    &TFDept::NNewEmployeeClick);
    NDelEmployee = PopupMenuForEmployee->addAction(text(adminText::Delete) + QStringLiteral("(&D)..."), this,
                                                   &TFDept::NDelEmployeeClick);
    NEditEmployee = PopupMenuForEmployee->addAction(text(adminText::Properties) + QStringLiteral("(&R)..."), this,
                                                    &TFDept::NEditEmployeeClick);

    PopupMenuForJobAndLevel = new QMenu(this);
    NNewJobOrLevel = PopupMenuForJobAndLevel->addAction(text(adminText::Add) + QStringLiteral("(&N)..."), this,
                                                        &TFDept::NNewJobOrLevelClick);
    NDelJobOrLevel = PopupMenuForJobAndLevel->addAction(text(adminText::Delete) + QStringLiteral("(&D)"), this,
                                                        &TFDept::NDelJobOrLevelClick);
    NEditJobOrLevel = PopupMenuForJobAndLevel->addAction(text(adminText::Properties) + QStringLiteral("(&R)"), this,
                                                         &TFDept::NEditJobOrLevelClick);

    // Enabled states are worked out again each time a menu opens, because the selection may have
    // changed.
    connect(PopupMenuForBranch, &QMenu::aboutToShow, this, &TFDept::updateBranchMenu);
    connect(PopupMenuForEmployee, &QMenu::aboutToShow, this, &TFDept::updateEmployeeMenu);
    connect(PopupMenuForJobAndLevel, &QMenu::aboutToShow, this, &TFDept::updateJobOrLevelMenu);

    // The right button selects the node under the mouse before the menu opens.
    connect(TVBranchs, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        if (QTreeWidgetItem *item = TVBranchs->itemAt(at))
            TVBranchs->setCurrentItem(item);
        // The menu also opens over empty space, and then acts on whatever is still current.
        PopupMenuForBranch->popup(TVBranchs->viewport()->mapToGlobal(at));
    });
    connect(LVUsers, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenuForEmployee->popup(LVUsers->viewport()->mapToGlobal(at)); });
    // lvSend has no handler, so the send list tab has no context menu.
    for (QTreeWidget *view : {LVJobs, LVLevels}) {
        connect(view, &QWidget::customContextMenuRequested, this,
                [this, view](const QPoint &at) { PopupMenuForJobAndLevel->popup(view->viewport()->mapToGlobal(at)); });
    }
}

// Success is silent. Every other status shows its message, and only Failed is also written to the
// server log first.
bool TFDept::report(const AdminResult &result)
{
    if (result)
        return true;
    if (result.status == AdminResult::Status::Failed)
        m_control.context().log().write(result.message);
    m_prompts.inform(text(adminText::Information), result.message);
    return false;
}

int TFDept::selectedBranchId() const
{
    return idOf(TVBranchs->currentItem());
}

int TFDept::selectedEmployeeId() const
{
    // Only the first selected row counts.
    const QList<QTreeWidgetItem *> selected = LVUsers->selectedItems();
    return selected.isEmpty() ? 0 : idOf(selected.first());
}

void TFDept::selectBranch(int id)
{
    // Searches every node, nested ones included. With no match, the selection is left as it was.
    for (QTreeWidgetItemIterator it(TVBranchs); *it; ++it) {
        if (idOf(*it) == id) {
            TVBranchs->setCurrentItem(*it);
            TVBranchs->scrollToItem(*it);
            return;
        }
    }
}

void TFDept::TSStructShow()
{
    // A failed reload is reported, but the tree is still rebuilt from memory and keeps its current
    // selection.
    if (const DbResult reloaded = m_live.reload(); !reloaded)
        report(AdminResult::failed(text(adminText::DatabaseError) + reloaded.error));
    rebuildTree(selectedBranchId());
}

void TFDept::rebuildTree(int selectId)
{
    // The blocker stops currentItemChanged from refilling the user list at each step;
    // TVBranchsChange runs once at the end instead.
    const QSignalBlocker blocker(TVBranchs);
    TVBranchs->clear();
    LVUsers->clear();
    QHash<int, QTreeWidgetItem *> nodes;
    const QVector<Branch> branches = m_control.context().departments().all();
    // The first pass adds every department at the top level, so the second pass can nest them
    // whatever the table order is. For example, department 3 with parent 2 still ends up under 2
    // even if it is listed before 2.
    for (const Branch &branch : branches) {
        auto *node = new QTreeWidgetItem(TVBranchs, {branch.Name.text()});
        node->setData(0, kIdRole, branch.ID);
        node->setIcon(0, serverpictures::departmentIcon());
        nodes.insert(branch.ID, node);
    }
    // A department whose parent is not loaded stays at the top level.
    for (const Branch &branch : branches) {
        // A parent id with no node, such as 0, gives null. A department that names itself as
        // parent is skipped.
        QTreeWidgetItem *parent = nodes.value(branch.ParentID);
        if (!parent || branch.ParentID == branch.ID)
            continue;
        QTreeWidgetItem *node = nodes.value(branch.ID);
        // For example, if 1 has parent 2 and 2 has parent 1: processing 1 puts it under 2. When 2
        // is processed, its parent 1 is already inside 2, so 2 stays at the top.
        if (isWithin(parent, node)) // a loop in the table: leave it at the top
            continue;
        // Each node is moved only while its own row is processed, so it is still at the top level
        // here.
        TVBranchs->takeTopLevelItem(TVBranchs->indexOfTopLevelItem(node));
        parent->addChild(node);
        parent->setExpanded(false);
    }
    // When selectId is 0 or unknown, nothing is current after the clear, and the user list stays
    // empty.
    if (QTreeWidgetItem *selected = nodes.value(selectId)) {
        TVBranchs->setCurrentItem(selected);
        TVBranchs->scrollToItem(selected);
    }
    // Called directly because the blocker suppressed the change signal.
    TVBranchsChange();
}

void TFDept::TVBranchsChange()
{
    LVUsers->clear();
    const int branchId = selectedBranchId();
    // With no department selected, the user list stays empty.
    if (branchId == 0)
        return;
    const UserTable &users = m_control.context().users();
    const QVector<Employee> all = users.copyRange(0, users.size());
    // Rows are added from last to first, so until a header is clicked the list shows the table's
    // last user first.
    for (auto it = all.crbegin(); it != all.crend(); ++it) {
        if (it->BranchID != branchId)
            continue;
        auto *row = new UserItem(LVUsers, {it->LoginName.text(), it->Name.text(), it->ToolTips.text()});
        row->setData(0, kIdRole, it->ID);
        row->setIcon(0, serverpictures::userIcon());
    }
}

void TFDept::sortUsers(int column)
{
    // Each click flips the direction, even when a different column is clicked. The first click
    // sorts ascending, since m_ascending starts false.
    m_ascending = !m_ascending;
    LVUsers->sortItems(column, m_ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void TFDept::updateBranchMenu()
{
    // NNewBranch stays enabled, so a department can be added with no selection. Its parent id is
    // then 0, and rebuildTree puts it at the top level.
    const bool selected = selectedBranchId() != 0;
    NNewEmployee->setEnabled(selected);
    NDelBranch->setEnabled(selected);
    NEditBranch->setEnabled(selected);
}

void TFDept::updateEmployeeMenu()
{
    NNewEmployee2->setEnabled(selectedBranchId() != 0);
    const bool row = selectedEmployeeId() != 0;
    NDelEmployee->setEnabled(row);
    NEditEmployee->setEnabled(row);
}

void TFDept::updateJobOrLevelMenu()
{
    // This menu only opens on the job and level tabs, so "not jobs" means levels.
    const QTreeWidget *view = jobsVisible() ? LVJobs : LVLevels;
    const bool row = !view->selectedItems().isEmpty();
    NDelJobOrLevel->setEnabled(row);
    NEditJobOrLevel->setEnabled(row);
}

void TFDept::NNewBranchClick()
{
    TBranchForm form(m_languageBase, text(adminText::NewDepartment), QString(), this);
    if (!m_prompts.run(form))
        return;
    // The new department goes under the selected one, or under 0. After the rebuild, the tree
    // selects it through result.id.
    const AdminResult result = m_admin.departments.add(form.name(), selectedBranchId());
    if (report(result))
        rebuildTree(result.id);
}

void TFDept::NEditBranchClick()
{
    const QTreeWidgetItem *node = TVBranchs->currentItem();
    if (!node)
        return;
    // The form starts with the name as the tree shows it.
    TBranchForm form(m_languageBase, text(adminText::DepartmentProperties), node->text(0), this);
    if (!m_prompts.run(form))
        return;
    const int id = idOf(node);
    if (report(m_admin.departments.rename(id, form.name())))
        rebuildTree(id);
}

void TFDept::NDelBranchClick()
{
    const int id = selectedBranchId();
    if (id == 0 || !m_prompts.confirm(text(adminText::PleaseConfirm), text(adminText::ConfirmDeleteDepartment)))
        return;
    // After a deletion nothing is selected, so the user list is empty.
    if (report(m_admin.departments.remove(id)))
        rebuildTree(0);
}

void TFDept::NNewEmployeeClick()
{
    const int branchId = selectedBranchId();
    if (branchId == 0)
        return;
    TEmployeeForm::Lists lists;
    // All three lists must load. The first failure is reported, and the dialog does not open.
    if (!report(m_admin.jobs.list(&lists.jobs)) || !report(m_admin.levels.list(&lists.levels))
        || !report(m_admin.sendRights.list(&lists.sendRights)))
        return;
    TEmployeeForm form(m_languageBase, text(adminText::NewAccount), lists, false, this);
    if (!m_prompts.run(form))
        return;
    UserRow row = form.user();
    // The form does not know the department, so the selected one is used.
    row.deptId = branchId;
    const AdminResult added = m_admin.users.add(row, form.password());
    if (!report(added))
        return;
    // A new account shows its job and level until the next reload adds the group.
    const QString toolTips = form.CBJob->currentText() + u'/' + form.CBLevel->currentText();
    // The in-memory row is updated by its new id, so the list shows the job and level right away.
    m_control.context().users().update(added.id, [&toolTips](Employee &user) { user.ToolTips.set(toolTips); });
    rebuildTree(branchId);
}

void TFDept::NEditEmployeeClick()
{
    const int userId = selectedEmployeeId();
    const int branchId = selectedBranchId();
    UserRow stored;
    // If there is no selection, or the account cannot be found, the user list is refilled so a row
    // that has gone disappears.
    if (userId == 0 || !report(m_admin.users.find(userId, &stored))) {
        TVBranchsChange();
        return;
    }
    TEmployeeForm::Lists lists;
    if (!report(m_admin.jobs.list(&lists.jobs)) || !report(m_admin.levels.list(&lists.levels))
        || !report(m_admin.sendRights.list(&lists.sendRights)))
        return;
    TEmployeeForm form(m_languageBase, text(adminText::AccountProperties), lists, true, this);
    form.setUser(stored);
    if (!m_prompts.run(form))
        return;
    const UserRow row = form.user();
    UserChanges changes;
    changes.name = row.name;
    changes.jobId = row.jobId;
    changes.levelId = row.levelId;
    changes.sendId = row.sendId;
    changes.boardId = row.boardId;
    // The password is set only when either field has text; otherwise changes.password keeps its
    // initial value.
    if (form.passwordGiven())
        changes.password = form.password();
    // The tree is rebuilt even after a refusal, so the list always matches memory.
    report(m_admin.users.edit(userId, changes));
    rebuildTree(branchId);
}

void TFDept::NDelEmployeeClick()
{
    const int userId = selectedEmployeeId();
    if (userId == 0 || !m_prompts.confirm(text(adminText::PleaseConfirm), text(adminText::ConfirmDeleteAccount)))
        return;
    if (report(m_admin.users.remove(userId)))
        rebuildTree(selectedBranchId());
}

void TFDept::moveEmployeeTo(QTreeWidgetItem *department)
{
    // The dragged row is the selected one. Rebuilding on the old department drops the moved user
    // from the list.
    const int userId = selectedEmployeeId();
    const int from = selectedBranchId();
    if (userId != 0 && department && report(m_admin.users.move(userId, idOf(department))))
        rebuildTree(from);
}

void TFDept::moveBranchTo(QTreeWidgetItem *department)
{
    const int id = selectedBranchId();
    // Dropping a department onto itself does nothing. After a move, the rebuild selects the
    // department in its new place.
    if (id != 0 && department && idOf(department) != id && report(m_admin.departments.move(id, idOf(department))))
        rebuildTree(id);
}

bool TFDept::jobsVisible() const
{
    return PageControl1->currentWidget() == TSJobs;
}

NameListAdmin &TFDept::visibleNameList()
{
    // When the jobs tab is not shown, this gives the levels list, matching updateJobOrLevelMenu.
    return jobsVisible() ? m_admin.jobs : m_admin.levels;
}

void TFDept::fillNames(QTreeWidget *view, NameListAdmin &list)
{
    // The view is cleared first, so a failed load leaves it empty.
    view->clear();
    QVector<NamedRow> rows;
    if (!report(list.list(&rows)))
        return;
    for (const NamedRow &row : rows) {
        auto *item = new QTreeWidgetItem(view, {row.name});
        item->setData(0, kIdRole, row.id);
    }
}

void TFDept::TSJobsShow()
{
    fillNames(LVJobs, m_admin.jobs);
}

void TFDept::TSLevelsShow()
{
    fillNames(LVLevels, m_admin.levels);
}

void TFDept::tsSendShow()
{
    fillNames(lvSend, m_admin.sendRights);
}

void TFDept::NNewJobOrLevelClick()
{
    NameListAdmin &list = visibleNameList();
    const QString kind = list.kindText();
    const QString name = m_prompts.input(text(adminText::InputCaption) + kind + text(adminText::Name),
                                         kind + text(adminText::Name), QString());
    // A blank answer adds nothing.
    if (name.trimmed().isEmpty())
        return;
    if (report(list.add(name)))
        jobsVisible() ? TSJobsShow() : TSLevelsShow();
}

void TFDept::NEditJobOrLevelClick()
{
    QTreeWidget *view = jobsVisible() ? LVJobs : LVLevels;
    const QList<QTreeWidgetItem *> selected = view->selectedItems();
    if (selected.isEmpty())
        return;
    NameListAdmin &list = visibleNameList();
    const QString kind = list.kindText();
    const QString name = m_prompts.input(text(adminText::InputCaption) + kind + text(adminText::Name),
                                         kind + text(adminText::Name), selected.first()->text(0));
    if (name.trimmed().isEmpty())
        return;
    if (report(list.rename(idOf(selected.first()), name)))
        jobsVisible() ? TSJobsShow() : TSLevelsShow();
}

void TFDept::NDelJobOrLevelClick()
{
    QTreeWidget *view = jobsVisible() ? LVJobs : LVLevels;
    const QList<QTreeWidgetItem *> selected = view->selectedItems();
    if (selected.isEmpty() || !m_prompts.confirm(text(adminText::PleaseConfirm), text(adminText::ConfirmDeleteRecord)))
        return;
    // Only the first selected row is removed.
    if (report(visibleNameList().remove(idOf(selected.first()))))
        jobsVisible() ? TSJobsShow() : TSLevelsShow();
}
