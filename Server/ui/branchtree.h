#pragma once

#include <QTreeWidget>

// The department tree: a department or a user row dropped onto a department is reported,
// and the tree itself moves nothing; the owner changes the database and rebuilds it.
class BranchTree : public QTreeWidget
{
    Q_OBJECT

public:
    explicit BranchTree(QWidget *parent = nullptr);

signals:
    void droppedOn(QWidget *source, QTreeWidgetItem *target);

protected:
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
};
