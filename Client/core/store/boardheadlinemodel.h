#pragma once

#include "records.h"

#include <QAbstractListModel>
#include <QVector>

// stBoard: one announcement headline per row, newest last, with its display text.
class BoardHeadlineModel : public QAbstractListModel
{
    Q_OBJECT

public:
    static constexpr int IdRole = Qt::UserRole + 1;

    BoardHeadlineModel(int languageBase, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // Title + "(" + date + 发布人: + FromName + 责任人: + WhoName + ")"; title and "(" at most 101 bytes.
    static QString headlineText(const TCBBoardSub &headline, int languageBase);

    void add(const TCBBoardSub &headline);
    bool contains(int id) const;
    // Removes the first headline with that id; false when none is listed.
    bool removeById(int id);
    void clear();
    const QVector<TCBBoardSub> &rows() const { return m_rows; }

private:
    int m_languageBase;
    QVector<TCBBoardSub> m_rows;
};
