#pragma once

#include "records.h"

#include <QAbstractItemModel>
#include <QVector>

class ClientStore;

// Departments as a tree (by ParentID; a department whose parent is unknown or in a loop sits at
// the top) with their users below them, each user with its presence image and text.
class OrganisationModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Role { IdRole = Qt::UserRole + 1, IsUserRole, ImageRole, StateRole };

    OrganisationModel(const ClientStore &store, int languageBase, QObject *parent = nullptr);

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    QModelIndex indexOfUser(int userId) const;
    QModelIndex indexOfDepartment(int departmentId) const;

    // The organisation was replaced.
    void rebuild();
    // One user's state or name changed.
    void userChanged(int userId);

private:
    struct Node {
        bool isUser = false;
        int id = 0;
        int parent = -1; // index into m_nodes, -1 for the top
        QVector<int> children;
    };
    int nodeOf(const QModelIndex &index) const;
    const QVector<int> &childrenOf(int node) const;

    const ClientStore &m_store;
    int m_languageBase;
    QVector<Node> m_nodes;
    QVector<int> m_top;
};
