/*
 * Hands out keys per table. Under that table's mutex, it reads the current maximum and advances
 * past both that maximum and the last key this object issued.
 */
#include "keyallocator.h"

#include "dbresult.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

int KeyAllocator::next(QSqlDatabase &db, const QString &tableName)
{
    for (Table &table : m_tables) {
        if (tableName.compare(QLatin1StringView(table.name), Qt::CaseInsensitive) != 0)
            continue;
        std::lock_guard lock(table.mutex);
        // Table and column come from the list above, never from outside.
        QSqlQuery query(db);
        const QString sql = QStringLiteral("select Max(%1) as MaxID from %2")
                                .arg(QLatin1StringView(table.keyColumn), QLatin1StringView(table.name));
        if (!query.exec(sql) || !query.next())
            throw DbError(query.lastError().text());
        const int maximum = query.value(0).toInt(); // an empty table reads as 0
        // Example: a maximum of 5 with lastIssued 7 (two keys not yet inserted) gives 8; a later
        // maximum of 9 gives 10.
        table.lastIssued = std::max(maximum, table.lastIssued) + 1;
        return table.lastIssued;
    }
    throw DbError(QStringLiteral("no key allocation for table ") + tableName);
}
