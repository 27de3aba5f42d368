/*
 * Maps shared-file entries onto TFiles: visibleTo() builds one filtered select, read() and
 * fileFrom() turn rows into TCBFile records, and save() writes a change as a delete plus an insert
 * in one transaction. Sharing follows Roles: 3 is everybody, 2 the departments in DeptIDs, 1 the
 * users in UserIDs, matched in SQL by the dialect's contains test and in isSharedWith() by idlist.
 */
#include "fileregister.h"

#include "dbcontext.h"
#include "dbtransaction.h"
#include "idlist.h"
#include "rowvalues.h"
#include "sqldialect.h"
#include "wiredate.h"

#include <QSqlQuery>

namespace {

// The column order fixes the indices fileFrom() reads; kInsert lists its columns in a different
// order.
const QString kColumns = QStringLiteral(
    "ID,FromID,FromName,Roles,FileTypeID,DCount,TheDate,trueFileName,CreateFileName,FileSize,DeptIDs,DeptNames,"
    "UserIDs,UserNames,Remark");

const QString kInsert = QStringLiteral(
    "Insert into TFiles(ID,FromID,FromName,TheDate,FileTypeID,Roles,trueFileName,CreateFileName,FileSize,DeptIDs,"
    "DeptNames,UserIDs,UserNames,Remark) values(:VID,:VFromID,:VFromName,:VTheDate,:VFileTypeID,:VRoles,"
    ":VtrueFileName,:VCreateFileName,:VFileSize,:VDeptIDs,:VDeptNames,:VUserIDs,:VUserNames,:VRemark)");
const QString kDelete = QStringLiteral("Delete from TFiles where ID=:VID");

TCBFile fileFrom(const SqlDialect &dialect, const QSqlQuery &row)
{
    TCBFile file{};
    file.ID = row.value(0).toInt();
    file.FromID = row.value(1).toInt();
    rowvalues::setText(file.FromName, row.value(2));
    file.Roles = row.value(3).toInt();
    file.FileTypeID = row.value(4).toInt();
    file.DCount = row.value(5).toInt();
    file.TheDate = rowvalues::wireDate(dialect, row.value(6));
    rowvalues::setText(file.TrueFileName, row.value(7));
    rowvalues::setText(file.CreateFileName, row.value(8));
    file.FileSize = row.value(9).toInt();
    rowvalues::setText(file.DeptIDs, row.value(10));
    rowvalues::setText(file.DeptNames, row.value(11));
    rowvalues::setText(file.UserIDs, row.value(12));
    rowvalues::setText(file.UserNames, row.value(13));
    rowvalues::setText(file.Remark, row.value(14));
    return file;
}

} // namespace

FileRegister::FileRegister(DbContext &db)
    : m_db(db)
{
}

QList<TCBFile> FileRegister::visibleTo(int userId, int branchId)
{
    const SqlDialect &dialect = m_db.dialect();
    // All branches sit in one WHERE joined by OR, so an entry matching several, such as the user's
    // own entry shared with everybody, is returned once.
    const QString statement = QStringLiteral("SELECT ") + kColumns
        + QStringLiteral(" FROM TFiles WHERE (FromID=? or Roles=3 or (Roles=2 and ")
        + dialect.containsCondition(QStringLiteral("DeptIDs"), QStringLiteral("?"))
        + QStringLiteral(") or (Roles=1 and ")
        + dialect.containsCondition(QStringLiteral("UserIDs"), QStringLiteral("?"))
        + QStringLiteral(")) order by TheDate desc,ID desc");
    // Values fill the ? marks in order: the sharer test, then the department marker, then the user
    // marker; user 12 in department 5 binds 12 and the patterns for ",5," and ",12,".
    QSqlQuery row =
        m_db.exec(statement,
                  {userId, dialect.containsPattern(idlist::marker(branchId)),
                   dialect.containsPattern(idlist::marker(userId))});
    QList<TCBFile> files;
    while (row.next())
        files.append(fileFrom(dialect, row));
    return files;
}

TCBFile FileRegister::save(const TCBFile &file, const QDateTime &theDate)
{
    const SqlDialect &dialect = m_db.dialect();
    TCBFile stored = file;
    const bool isNew = stored.ID == 0;
    if (isNew) {
        // The key is taken before the transaction, and TheDate is set only for a new entry, so a
        // replacement keeps the caller's TheDate.
        stored.ID = m_db.nextKey(QStringLiteral("TFiles"));
        stored.TheDate = toWireDate(theDate);
    }
    DbTransaction transaction(m_db);
    if (!isNew)
        m_db.exec(kDelete, {stored.ID});
    // Values follow kInsert's column order, with TheDate fourth, not that of kColumns; DCount is
    // not among the written columns.
    m_db.exec(kInsert,
              {stored.ID, stored.FromID, rowvalues::text(stored.FromName), rowvalues::date(dialect, stored.TheDate),
               stored.FileTypeID, stored.Roles, rowvalues::text(stored.TrueFileName),
               rowvalues::text(stored.CreateFileName), stored.FileSize, rowvalues::text(stored.DeptIDs),
               rowvalues::text(stored.DeptNames), rowvalues::text(stored.UserIDs), rowvalues::text(stored.UserNames),
               rowvalues::text(stored.Remark)});
    transaction.commit();
    return stored;
}

std::optional<TCBFile> FileRegister::saveFor(int sharerId, const TCBFile &file, const QDateTime &theDate)
{
    if (file.ID != 0) {
        // Reads the whole entry only to compare FromID; an ID with no row passes and is then
        // inserted under that ID.
        const std::optional<TCBFile> stored = read(file.ID);
        if (stored && stored->FromID != sharerId)
            return std::nullopt;
    }
    return save(file, theDate);
}

std::optional<TCBFile> FileRegister::read(int id)
{
    QSqlQuery row =
        m_db.exec(QStringLiteral("SELECT ") + kColumns + QStringLiteral(" FROM TFiles WHERE ID=:VID"), {id});
    if (!row.next())
        return std::nullopt;
    return fileFrom(m_db.dialect(), row);
}

void FileRegister::remove(int id)
{
    m_db.exec(kDelete, {id});
}

bool FileRegister::isSharedWith(const TCBFile &file, int userId, int branchId)
{
    // Unlike visibleTo(), this does not match the sharer's own entry; any Roles other than 1, 2 or
    // 3 matches nobody.
    switch (file.Roles) {
    case 3: return true;
    case 2: return idlist::contains(file.DeptIDs.text(), branchId);
    case 1: return idlist::contains(file.UserIDs.text(), userId);
    default: return false;
    }
}
