#pragma once

#include "liveorganisation.h"
#include "organisationadmin.h"

#include <QDialog>

#include <functional>

class BranchTree;
class QAction;
class QMenu;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class ServerControl;

// The organisation administration window: departments and their users, jobs, levels and the
// message sending groups. Every change goes to the database at once and the organisation in
// memory follows it; a removed user who is online is ended first.
class TFDept : public QDialog
{
    Q_OBJECT

public:
    // The questions the window asks; tests answer them.
    struct Prompts {
        std::function<bool(QDialog &)> run; // a dialog: accepted?
        std::function<bool(const QString &caption, const QString &text)> confirm; // OK / Cancel
        std::function<void(const QString &caption, const QString &text)> inform;
        std::function<QString(const QString &caption, const QString &prompt, const QString &value)> input;
    };

    TFDept(ServerControl &control, int languageBase, QWidget *parent = nullptr);
    ~TFDept() override;

    void setPrompts(Prompts prompts) { m_prompts = std::move(prompts); }

    // Handlers, public for the tests.
    void TSStructShow();
    void TVBranchsChange();
    void TSJobsShow();
    void TSLevelsShow();
    void tsSendShow();
    void NNewBranchClick();
    void NEditBranchClick();
    void NDelBranchClick();
    void NNewEmployeeClick();
    void NEditEmployeeClick();
    void NDelEmployeeClick();
    void NNewJobOrLevelClick();
    void NEditJobOrLevelClick();
    void NDelJobOrLevelClick();
    // Menu enabling, as on opening each menu.
    void updateBranchMenu();
    void updateEmployeeMenu();
    void updateJobOrLevelMenu();
    // The drops onto the tree.
    void moveEmployeeTo(QTreeWidgetItem *department);
    void moveBranchTo(QTreeWidgetItem *department);

    int selectedBranchId() const;
    int selectedEmployeeId() const;
    void selectBranch(int id);

    QTabWidget *PageControl1 = nullptr;
    QWidget *TSStruct = nullptr;
    QWidget *TSJobs = nullptr;
    QWidget *TSLevels = nullptr;
    QWidget *tsSend = nullptr;
    BranchTree *TVBranchs = nullptr;
    QTreeWidget *LVUsers = nullptr;
    QTreeWidget *LVJobs = nullptr;
    QTreeWidget *LVLevels = nullptr;
    QTreeWidget *lvSend = nullptr;
    QMenu *PopupMenuForBranch = nullptr;
    QMenu *PopupMenuForEmployee = nullptr;
    QMenu *PopupMenuForJobAndLevel = nullptr;
    QAction *NNew = nullptr;
    QAction *NNewBranch = nullptr;
    QAction *NNewEmployee = nullptr;
    QAction *NDelBranch = nullptr;
    QAction *NRefresh = nullptr;
    QAction *NEditBranch = nullptr;
    QAction *NNewEmployee2 = nullptr;
    QAction *NDelEmployee = nullptr;
    QAction *NEditEmployee = nullptr;
    QAction *NNewJobOrLevel = nullptr;
    QAction *NDelJobOrLevel = nullptr;
    QAction *NEditJobOrLevel = nullptr;

private:
    QString text(int n) const;
    void buildMenus();
    QWidget *buildStructSheet();
    QTreeWidget *nameListView(int columnText);
    void rebuildTree(int selectId);
    void fillNames(QTreeWidget *view, NameListAdmin &list);
    bool jobsVisible() const;
    NameListAdmin &visibleNameList();
    // Shows a refusal or a database error; true when the operation was done.
    bool report(const AdminResult &result);
    void sortUsers(int column);

    ServerControl &m_control;
    const int m_languageBase;
    LiveOrganisation m_live;
    OrganisationAdmin m_admin;
    Prompts m_prompts;
    bool m_ascending = false;
};
