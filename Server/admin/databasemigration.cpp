/*
 * Copies one organisation database into another, possibly on a different engine, and then checks
 * the copy. migrate refuses when both configurations point at the same database and prepares both
 * schemas. Inside the source connection it opens the target and refuses a target that holds rows
 * beyond the fixed rights rows. It then replaces those fixed rows, copies every table in one
 * transaction, commits, and compares every table row by row. The Outcome counts the tables and
 * rows copied. A failure in the target run is rethrown, so it surfaces through the source run's
 * result.
 */
#include "databasemigration.h"

#include "sitetexts.h"

#include "dbcontext.h"
#include "dbtransaction.h"
#include "fixedrights.h"
#include "serverconfig.h"
#include "serverdatabase.h"
#include "texts.h"

#include <QSqlField>
#include <QSqlRecord>

namespace databasemigration {

namespace {

// The engines return the same value as different types (a date as text or as a date-time, a
// number as a 32- or 64-bit integer); compared as text.
QString comparable(const QVariant &value)
{
    if (value.isNull())
        return QStringLiteral("<null>");
    // A date-time is rendered to whole seconds, so a date-time on one side and the same value
    // stored as text on the other compare equal.
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return value.toString();
}

QStringList columnsOf(DbContext &db, const QString &table)
{
    const QSqlRecord record = db.database().record(table);
    QStringList columns;
    for (int i = 0; i < record.count(); ++i)
        columns.append(record.fieldName(i));
    return columns;
}

// Table names come from the source database's own catalogue, never from outside input.
QString selectAll(const QString &table, const QStringList &columns)
{
    // Ordering by every column in column order gives both databases the same row order, so
    // compareTable can pair rows by position.
    return QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(columns.join(QStringLiteral(", ")), table);
}

qint64 copyTable(DbContext &source, DbContext &target, const QString &table)
{
    const QStringList columns = columnsOf(source, table);
    QStringList placeholders;
    // One placeholder is added for each column.
    for (qsizetype i = 0; i < columns.size(); ++i)
        placeholders.append(QStringLiteral("?"));
    // The insert is prepared once and rebound for every source row.
    QSqlQuery insert =
        target.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                           .arg(table, columns.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", "))));
    QSqlQuery rows = source.exec(selectAll(table, columns));
    qint64 copied = 0;
    while (rows.next()) {
        for (int i = 0; i < columns.size(); ++i)
            insert.bindValue(i, rows.value(i));
        target.exec(insert);
        ++copied;
    }
    if (!columns.isEmpty()) {
        // Rows were inserted with explicit key values, so the dialect may need to bring its key
        // generator in line with the first column; an empty statement means nothing is needed.
        if (const QString sync = target.dialect().syncKeyStatement(table, columns.first()); !sync.isEmpty())
            target.exec(sync);
    }
    return copied;
}

// The fixed rows of the rights tables are in every prepared database: they make no organisation.
bool holdsRows(DbContext &db, const QStringList &tables)
{
    for (const QString &table : tables) {
        QSqlQuery count =
            db.exec(QStringLiteral("SELECT COUNT(*) FROM %1 %2").arg(table, fixedrights::beyondFixed(table)));
        if (count.next() && count.value(0).toLongLong() > 0)
            return true;
    }
    return false;
}

bool sameDatabase(const TServerConfig &from, const TServerConfig &to)
{
    // Different engine types never count as the same database.
    if (from.DBType != to.DBType)
        return false;
    if (from.engine() == DbEngine::SQLite)
        return from.absolutePath(from.sqliteFileName) == to.absolutePath(to.sqliteFileName);
    return from.folder == to.folder;
}

} // namespace

QStringList tablesOf(DbContext &db)
{
    QStringList tables;
    for (const QString &table : db.database().tables(QSql::Tables)) {
        // SQLite's own internal tables are skipped in any letter case.
        if (!table.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
            tables.append(table);
    }
    // Sorting fixes the order in which tables are copied and compared.
    tables.sort(Qt::CaseInsensitive);
    return tables;
}

QString compareTable(DbContext &source, DbContext &target, const QString &table)
{
    const QStringList columns = columnsOf(source, table);
    QSqlQuery left = source.exec(selectAll(table, columns));
    QSqlQuery right = target.exec(selectAll(table, columns));
    // Rows are numbered from 1 for the message. The loop ends with an empty result only when both
    // sides run out together.
    for (qint64 row = 1;; ++row) {
        const bool hasLeft = left.next();
        if (hasLeft != right.next())
            return QStringLiteral("%1: row %2 on one side only").arg(table).arg(row);
        if (!hasLeft)
            return {};
        for (int i = 0; i < columns.size(); ++i) {
            if (comparable(left.value(i)) != comparable(right.value(i)))
                return QStringLiteral("%1: row %2, column %3").arg(table).arg(row).arg(columns[i]);
        }
    }
}

Outcome migrate(const TServerConfig &from, const TServerConfig &to, int languageBase)
{
    const auto text = [languageBase](int n) { return texts::text(languageBase, n); };
    Outcome outcome;
    if (sameDatabase(from, to)) {
        outcome.result = AdminResult::refused(text(siteText::SameDatabase));
        return outcome;
    }
    ServerDatabase source(from);
    ServerDatabase target(to);
    // Both schemas are prepared, so the target has its tables and fixed rows before the check for
    // an empty target.
    for (ServerDatabase *database : {&source, &target}) {
        if (const DbResult prepared = database->prepareSchema(languageBase); !prepared) {
            outcome.result = AdminResult::failed(prepared.error);
            return outcome;
        }
    }
    QString refusal;
    const DbResult copied = source.runMain([&](DbContext &src) {
        const QStringList tables = tablesOf(src);
        const DbResult written = target.runMain([&](DbContext &dst) {
            // An occupied target is refused before any transaction starts, so nothing is written
            // to it.
            if (holdsRows(dst, tables)) {
                refusal = text(siteText::TargetNotEmpty);
                return;
            }
            DbTransaction transaction(dst);
            // The source holds the fixed rows too, perhaps under its own names: its rows replace them.
            for (const QString &table : tables) {
                // A non-empty clause marks a table with fixed rows. Clearing such a table keeps
                // the source's fixed rows from colliding with the target's.
                if (!fixedrights::beyondFixed(table).isEmpty())
                    dst.exec(QStringLiteral("DELETE FROM %1").arg(table));
            }
            for (const QString &table : tables)
                outcome.rows += copyTable(src, dst, table);
            // The copy is committed before the comparison, so a difference is reported as a
            // refusal while the copied rows remain in the target.
            transaction.commit();
            // The table count is set only once the copy has been committed.
            outcome.tables = int(tables.size());
            for (const QString &table : tables) {
                if (const QString difference = compareTable(src, dst, table); !difference.isEmpty()) {
                    refusal = text(siteText::TableDiffers) + difference;
                    return;
                }
            }
        });
        // Throwing inside the source run makes its result carry the target's error.
        if (!written)
            throw DbError(written.error);
    });
    // A database failure is reported in preference to a refusal.
    if (!copied)
        outcome.result = AdminResult::failed(copied.error);
    else if (!refusal.isEmpty())
        outcome.result = AdminResult::refused(refusal);
    return outcome;
}

} // namespace databasemigration
