/*
 * Answers file-access questions by querying each table that can name a stored file: shared-file
 * entries, announcements, plans and messages. mayRead tries these tables in that order and stops
 * at the first row that grants access. isOwner and isNamed try their tables in turn and stop at
 * the first hit through ||.
 */
#include "storedfilerights.h"

#include "boardstore.h"
#include "dbcontext.h"
#include "fileregister.h"
#include "rowvalues.h"

#include <QSqlQuery>

namespace {

const QString kSharedEntries =
    QStringLiteral("select FromID,Roles,DeptIDs,UserIDs from TFiles where CreateFileName=:VName");
const QString kAnnouncements = QStringLiteral("select FromID,typeid,toList from TBoard where FileName=:VName");
const QString kPlanOfParty =
    QStringLiteral("select ID from TPlan where FileName=:VName and (ToID=:VToID or FromID=:VFromID)");
const QString kStoredMessage = QStringLiteral("select ID from TMsg where filename=:VName and toObj=:VtoObj");
const QString kSharedBy = QStringLiteral("select ID from TFiles where CreateFileName=:VName and FromID=:VFromID");
const QString kAnnouncedBy = QStringLiteral("select ID from TBoard where FileName=:VName and FromID=:VFromID");
const QString kPlanBy = QStringLiteral("select ID from TPlan where FileName=:VName and FromID=:VFromID");
const QString kAnyShared = QStringLiteral("select ID from TFiles where CreateFileName=:VName");
const QString kAnyAnnouncement = QStringLiteral("select ID from TBoard where FileName=:VName");
const QString kAnyPlan = QStringLiteral("select ID from TPlan where FileName=:VName");
const QString kAnyMessage = QStringLiteral("select ID from TMsg where filename=:VName");

} // namespace

StoredFileRights::StoredFileRights(DbContext &db)
    : m_db(db)
{
}

bool StoredFileRights::mayRead(const QString &name, int userId, int branchId)
{
    QSqlQuery shared = m_db.exec(kSharedEntries, {name});
    // Every entry with that name is tried, since one file name can appear in several rows with
    // different audiences.
    while (shared.next()) {
        TCBFile entry{};
        // Only Roles, DeptIDs and UserIDs are copied into the otherwise zeroed entry before it is
        // passed to isSharedWith.
        entry.Roles = shared.value(1).toInt();
        rowvalues::setText(entry.DeptIDs, shared.value(2));
        rowvalues::setText(entry.UserIDs, shared.value(3));
        if (shared.value(0).toInt() == userId || FileRegister::isSharedWith(entry, userId, branchId))
            return true;
    }
    QSqlQuery announcements = m_db.exec(kAnnouncements, {name});
    while (announcements.next()) {
        const BoardAudience audience{announcements.value(0).toInt(), announcements.value(1).toInt(),
                                     announcements.value(2).toString()};
        if (audience.fromId == userId || audience.includes(userId, branchId))
            return true;
    }
    // A plan grants access to either party and a message only to its recipient; each query needs
    // just its first row.
    return m_db.exec(kPlanOfParty, {name, userId, userId}).next() || m_db.exec(kStoredMessage, {name, userId}).next();
}

bool StoredFileRights::isOwner(const QString &name, int userId)
{
    return m_db.exec(kSharedBy, {name, userId}).next() || m_db.exec(kAnnouncedBy, {name, userId}).next()
        || m_db.exec(kPlanBy, {name, userId}).next();
}

bool StoredFileRights::isNamed(const QString &name)
{
    // Messages count here, though isOwner never checks them, so a file named only by a message has
    // no owner in this class.
    return m_db.exec(kAnyShared, {name}).next() || m_db.exec(kAnyAnnouncement, {name}).next()
        || m_db.exec(kAnyPlan, {name}).next() || m_db.exec(kAnyMessage, {name}).next();
}
