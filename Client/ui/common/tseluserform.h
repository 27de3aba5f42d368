#pragma once

#include "pickertree.h"

#include <QDialog>

#include <functional>
#include <memory>

class ClientCore;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The recipient picker: the organisation with a check box on every node, in three views.
// Callers set typeid and Roleid, open() it and read choice() when it is accepted.
class TSelUserForm : public QDialog
{
    Q_OBJECT

public:
    // What the user context menu's "send a message" opens (set once by the message windows).
    static void setMessageOpener(std::function<void(int userId)> opener);
    // What the user context menu's "details" opens over the picker (set once by the settings windows).
    static void setDetailsOpener(std::function<void(int userId, QWidget *from)> opener);

    explicit TSelUserForm(ClientCore &core, QWidget *parent = nullptr);
    ~TSelUserForm() override;

    int typeid_ = 0; // 0 users, 1 users (file window), 3 departments
    int Roleid = 3; // the caller's rights level

    picker::PickerChoice choice() const;
    const picker::PickerTree &tree() const { return *m_tree; }
    // Ticks or unticks a node as a click on its check box does.
    void tickNode(int node, bool ticked);
    QTreeWidget *treeWidget() const { return m_view; }
    void showView(picker::ViewStyle view);
    // The context menu's "查看详细资料": the user detail window over the picker.
    void showDetails(int userId);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void syncTicks();
    void fillWidget();
    void itemChanged(QTreeWidgetItem *item, int column);
    void contextMenu(const QPoint &at);
    void userChanged(int userId);
    void showNode(int node);

    ClientCore &m_core;
    std::unique_ptr<picker::PickerTree> m_tree;
    QTreeWidget *m_view;
    QPushButton *m_treeButton;
    QPushButton *m_onlineButton;
    QPushButton *m_groupButton;
    QVector<QTreeWidgetItem *> m_items; // by node index
    picker::ViewStyle m_viewStyle = picker::vsTree;
    bool m_syncing = false;
    bool m_built = false;
};
