#pragma once

#include "records.h"

#include <QAbstractTableModel>
#include <QVector>

// The shared-file rows: 日期, 发布者, 文件名, 大小, 所属人, 说明. A row is found by its file ID,
// never by position; StateIndex carries the ID.
class FileListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { DateColumn, FromColumn, NameColumn, SizeColumn, OwnerColumn, RemarkColumn, ColumnCount };
    static constexpr int IdRole = Qt::UserRole + 1;
    // What a column sorts by: dates and sizes as numbers, the other columns as their text.
    static constexpr int SortRole = Qt::UserRole + 2;

    FileListModel(int languageBase, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // The owner column: everybody (text) for Roles 3, DeptNames for 2, UserNames otherwise.
    static QString ownerText(const TCBFile &file, int languageBase);
    QString cellText(int row, int column) const;

    void clear();
    void addRow(const TCBFile &file);
    bool removeById(int id);
    const TCBFile *findById(int id) const;
    const QVector<TCBFile> &rows() const { return m_rows; }

private:
    int m_languageBase;
    QVector<TCBFile> m_rows;
};
