#include "fixedrights.h"

#include "dbcontext.h"
#include "texts.h"

#include <QSqlQuery>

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
constexpr FixedRow kLevels[] = {{1, kTextOwnDepartment}, {2, kTextDepartmentAndBelow}, {3, kTextEverybody}};

template <std::size_t N>
void addRows(DbContext &db, const FixedRow (&rows)[N], const QString &find, const QString &insert, int languageBase)
{
    for (const FixedRow &row : rows) {
        if (!db.exec(find, {row.id}).next())
            db.exec(insert, {row.id, texts::text(languageBase, row.text)});
    }
}

} // namespace

void fixedrights::addMissing(DbContext &db, int languageBase)
{
    addRows(db, kSendRights, QStringLiteral("SELECT SendID FROM TSend WHERE SendID=:VID"),
            QStringLiteral("INSERT INTO TSend (SendID,SendName) VALUES (:VID,:VName)"), languageBase);
    addRows(db, kLevels, QStringLiteral("SELECT LevelID FROM TLevel WHERE LevelID=:VID"),
            QStringLiteral("INSERT INTO TLevel (LevelID,LevelName) VALUES (:VID,:VName)"), languageBase);
}
