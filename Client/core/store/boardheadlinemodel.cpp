/*
 * Keeps announcement headlines as a flat list in arrival order; rows are only appended, removed by
 * id or reset as a whole. The display text is built on each request by headlineText, and IdRole
 * gives a row's id.
 */
#include "boardheadlinemodel.h"

#include "datetimeformat.h"
#include "gbk.h"
#include "texts.h"

#include <algorithm>

BoardHeadlineModel::BoardHeadlineModel(int languageBase, QObject *parent)
    : QAbstractListModel(parent)
    , m_languageBase(languageBase)
{
}

int BoardHeadlineModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

// The title plus "(" is cut in GBK bytes to at most 101, ending on a whole character so nothing
// half-encoded is decoded. A title that fits is kept whole; a longer one loses its tail and also
// the "(", which was its last byte.
QString BoardHeadlineModel::headlineText(const TCBBoardSub &headline, int languageBase)
{
    QByteArray start = gbk::encode(headline.Title.text() + u'(');
    start.truncate(gbk::wholeCharPrefix(start, 101));
    return gbk::decode(start) + clientformat::shortDate(headline.HintDate) + texts::text(languageBase, 162)
        + headline.FromName.text() + texts::text(languageBase, 163) + headline.WhoName.text() + u')';
}

QVariant BoardHeadlineModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    if (role == Qt::DisplayRole)
        return headlineText(m_rows.at(index.row()), m_languageBase);
    if (role == IdRole)
        return m_rows.at(index.row()).id;
    return {};
}

void BoardHeadlineModel::add(const TCBBoardSub &headline)
{
    // Signals just the one new row at the end, so attached views grow without a reset.
    beginInsertRows({}, m_rows.size(), m_rows.size());
    m_rows.append(headline);
    endInsertRows();
}

bool BoardHeadlineModel::contains(int id) const
{
    return std::any_of(m_rows.cbegin(), m_rows.cend(), [id](const TCBBoardSub &b) { return b.id == id; });
}

// A linear search; add does not check ids, so with a repeated id only the earliest row goes.
bool BoardHeadlineModel::removeById(int id)
{
    const auto found = std::find_if(m_rows.begin(), m_rows.end(), [id](const TCBBoardSub &b) { return b.id == id; });
    if (found == m_rows.end())
        return false;
    const int row = int(found - m_rows.begin());
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
    return true;
}

// A full reset, since every row is dropped at once.
void BoardHeadlineModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}
