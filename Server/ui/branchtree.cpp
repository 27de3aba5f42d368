/*
 * Sets up a tree that drags its own items and accepts drops. A drop moves nothing: it is reported
 * through droppedOn with the source widget and the item under the cursor.
 */
#include "branchtree.h"

#include <QDropEvent>

BranchTree::BranchTree(QWidget *parent)
    : QTreeWidget(parent)
{
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
}

void BranchTree::dragMoveEvent(QDragMoveEvent *event)
{
    QTreeWidget::dragMoveEvent(event);
    // A drag over empty space below the rows is refused, so no drop indicator or drop is offered
    // there.
    if (itemAt(event->position().toPoint()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void BranchTree::dropEvent(QDropEvent *event)
{
    QTreeWidgetItem *target = itemAt(event->position().toPoint());
    // With IgnoreAction the view that started the drag does not treat it as a finished move, so it
    // keeps the rows that were dragged.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    if (target)
        emit droppedOn(qobject_cast<QWidget *>(event->source()), target);
}
