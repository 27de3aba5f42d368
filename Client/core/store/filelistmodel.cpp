/*
 * Holds the shared files as a six-column table, appended one row at a time and looked up or
 * removed by file ID, never by position. The display text comes from cellText; SortRole gives the
 * date and size columns their raw values so that sorting follows the value, not the text.
 */
#include "filelistmodel.h"

#include "datetimeformat.h"
#include "texts.h"

#include <algorithm>

namespace {

constexpr int kEverybodyText = 401; // 所有人

} // namespace

FileListModel::FileListModel(int languageBase, QObject *parent)
    : QAbstractTableModel(parent)
    , m_languageBase(languageBase)
{
}

int FileListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}
int FileListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString FileListModel::ownerText(const TCBFile &file, int languageBase)
{
    // Roles picks the owner text: 3 gives text 401, 2 the department names, and any other value
    // the user names.
    if (file.Roles == 3)
        return texts::text(languageBase, kEverybodyText);
    if (file.Roles == 2)
        return file.DeptNames.text();
    return file.UserNames.text();
}

QString FileListModel::cellText(int row, int column) const
{
    const TCBFile &file = m_rows.at(row);
    switch (column) {
    // Only the date part is shown; the SortRole value keeps the full TheDate.
    case DateColumn: return clientformat::shortDate(file.TheDate);
    case FromColumn: return file.FromName.text();
    case NameColumn: return file.TrueFileName.text();
    case SizeColumn: return QString::number(file.FileSize);
    case OwnerColumn: return ownerText(file, m_languageBase);
    case RemarkColumn: return file.Remark.text();
    default: return {};
    }
}

QVariant FileListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    if (role == Qt::DisplayRole)
        return cellText(index.row(), index.column());
    if (role == IdRole)
        return m_rows.at(index.row()).ID;
    // Sizes 900 and 10000 sort as numbers, 900 first; compared as text, "10000" would come before
    // "900".
    if (role == SortRole) {
        const TCBFile &file = m_rows.at(index.row());
        if (index.column() == DateColumn)
            return file.TheDate;
        if (index.column() == SizeColumn)
            return qint64(file.FileSize);
        return cellText(index.row(), index.column());
    }
    return {};
}

void FileListModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

void FileListModel::addRow(const TCBFile &file)
{
    TCBFile row = file;
    // StateIndex is overwritten with the file ID, so each stored row carries its ID there.
    row.StateIndex = file.ID;
    beginInsertRows({}, m_rows.size(), m_rows.size());
    m_rows.append(row);
    endInsertRows();
}

// Removes only the first row with that ID and gives false when there is none.
bool FileListModel::removeById(int id)
{
    const auto found = std::find_if(m_rows.begin(), m_rows.end(), [id](const TCBFile &f) { return f.ID == id; });
    if (found == m_rows.end())
        return false;
    const int row = int(found - m_rows.begin());
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
    return true;
}

// The pointer goes into m_rows and is invalid after the next add, remove or clear.
const TCBFile *FileListModel::findById(int id) const
{
    const auto found = std::find_if(m_rows.begin(), m_rows.end(), [id](const TCBFile &f) { return f.ID == id; });
    return found == m_rows.end() ? nullptr : &*found;
}
