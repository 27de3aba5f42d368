/*
 * Inserts the missing fixed rows of TSend and TLevel, with names from texts::text for the given
 * language base. It also builds the WHERE clause that selects the other rows of those tables.
 */
#include "fixedrights.h"

#include "dbcontext.h"
#include "texts.h"

#include <QSqlQuery>
#include <QStringList>

#include <cstddef>

namespace {

constexpr int kTextNoMessages = 670;
constexpr int kTextOwnDepartment = 671;
constexpr int kTextDepartmentAndBelow = 672;
constexpr int kTextEverybody = 673;

struct FixedRow {
    int id;
    int text;
};

constexpr FixedRow kSendRights[] = {
    {0, kTextNoMessages}, {1, kTextOwnDepartment}, {2, kTextDepartmentAndBelow}, {3, kTextEverybody}};
// TLevel has no row 0, while TSend has one.
constexpr FixedRow kLevels[] = {{1, kTextOwnDepartment}, {2, kTextDepartmentAndBelow}, {3, kTextEverybody}};

template <std::size_t N>
void addRows(DbContext &db, const FixedRow (&rows)[N], const QString &find, const QString &insert, int languageBase)
{
    for (const FixedRow &row : rows) {
        // Each id is looked up on its own and inserted only when no row comes back, so existing
        // rows, even renamed ones, are left as they are.
        if (!db.exec(find, {row.id}).next())
            db.exec(insert, {row.id, texts::text(languageBase, row.text)});
    }
}

template <std::size_t N>
QString notAmong(const QString &column, const FixedRow (&rows)[N])
{
    QStringList ids;
    for (const FixedRow &row : rows)
        ids.append(QString::number(row.id));
    // For TLevel this gives: WHERE LevelID NOT IN (1,2,3).
    return QStringLiteral("WHERE %1 NOT IN (%2)").arg(column, ids.join(u','));
}

} // namespace

void fixedrights::addMissing(DbContext &db, int languageBase)
{
    addRows(db, kSendRights, QStringLiteral("SELECT SendID FROM TSend WHERE SendID=:VID"),
            QStringLiteral("INSERT INTO TSend (SendID,SendName) VALUES (:VID,:VName)"), languageBase);
    addRows(db, kLevels, QStringLiteral("SELECT LevelID FROM TLevel WHERE LevelID=:VID"),
            QStringLiteral("INSERT INTO TLevel (LevelID,LevelName) VALUES (:VID,:VName)"), languageBase);
}

QString fixedrights::beyondFixed(const QString &table)
{
    // The table name matches in any case; any other table gets no clause.
    if (table.compare(QLatin1String("TSend"), Qt::CaseInsensitive) == 0)
        return notAmong(QStringLiteral("SendID"), kSendRights);
    if (table.compare(QLatin1String("TLevel"), Qt::CaseInsensitive) == 0)
        return notAmong(QStringLiteral("LevelID"), kLevels);
    return {};
}
