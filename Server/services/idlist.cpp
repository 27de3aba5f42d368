/*
 * Implements the comma-bounded id lists: marker(5) is ",5,", and parse(",5,12,") gives [5, 12].
 */
#include "idlist.h"

namespace idlist {

QString marker(int id)
{
    return u',' + QString::number(id) + u',';
}

bool contains(QStringView list, int id)
{
    return list.contains(marker(id));
}

std::optional<QList<int>> parse(QStringView list)
{
    QList<int> ids;
    for (const QStringView piece : list.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = piece.toInt(&ok);
        // Rejects pieces that do not convert, that start with a plus sign, or that carry
        // surrounding whitespace.
        if (!ok || piece.startsWith(u'+') || piece.trimmed().size() != piece.size())
            return std::nullopt;
        ids.append(id);
    }
    return ids;
}

} // namespace idlist
