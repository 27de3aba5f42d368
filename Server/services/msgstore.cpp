/*
 * Writes and reads TMsg rows for message delivery: every insert stores type -1 and isread 0, with
 * recipients taken from TUser or given directly, and the reads order by ID before readStored()
 * turns rows into TCBMsg records. insertAndReadFor() uses one statement with RETURNING where the
 * dialect allows it, and otherwise falls back to insertFor() followed by storedFor().
 */
#include "msgstore.h"

#include "dbcontext.h"
#include "rowvalues.h"

#include <QSqlQuery>

namespace {

const QString kInsertColumns = QStringLiteral(
    "Insert into TMsg(toObj,fromObj,SendDate,type,Title,Content,truefilename,filename,isread,PlanID,LogID) ");
// The recipient toObj is the first placeholder here, so insert() puts toId ahead of the message
// values.
const QString kInsertOne = kInsertColumns
    + QStringLiteral("values(:vtoObj,:vfromObj,:vdt,-1,:vTitle,:vbody,:vtrueFileName,:vFileName,0,:vPlanID,:vLogID)");
// The recipients come from TUser in the same statement, so a message to many is stored whole
// or not at all.
const QString kInsertSelected = kInsertColumns
    + QStringLiteral("select UserID,:vfromObj,:vdt,-1,:vTitle,:vbody,:vtrueFileName,:vFileName,0,:vPlanID,:vLogID "
                     "from TUser where ");

const QString kStoredColumns =
    QStringLiteral("ID,fromObj,SendDate,Title,Content,truefilename,filename,isread,PlanID,LogID");
const QString kStored =
    QStringLiteral("SELECT ") + kStoredColumns + QStringLiteral(" FROM TMsg WHERE toObj=:vtoObj order by ID");
// The statement's read sees the table as it was before the insert, so the added row comes from
// the insert's own answer.
const QString kInsertAndRead = QStringLiteral("WITH added AS (") + kInsertSelected
    + QStringLiteral("UserID=:vid RETURNING ") + kStoredColumns + QStringLiteral(") SELECT ") + kStoredColumns
    + QStringLiteral(" FROM TMsg WHERE toObj=:vtoObj UNION ALL SELECT ") + kStoredColumns
    + QStringLiteral(" FROM added order by 1");
const QString kRecipient = QStringLiteral("select toObj from TMsg where ID=:vid");
const QString kDeleteOne = QStringLiteral("delete from TMsg where ID=:vid and toObj=:vtoObj");
const QString kDeleteAll = QStringLiteral("delete from TMsg where toObj=:vtoObj");

// Eight values in the placeholder order shared by kInsertOne and kInsertSelected, from :vfromObj
// to :vLogID; callers add the recipient values around them.
QVariantList messageValues(const SqlDialect &dialect, const TCBMsg &message)
{
    return {rowvalues::text(message.FromObj),
            rowvalues::date(dialect, message.SendDateTime),
            rowvalues::text(message.Title),
            rowvalues::text(message.Content),
            rowvalues::text(message.TrueFileName),
            rowvalues::text(message.FileName),
            message.Planid,
            message.Logid};
}

// Each kind names the same :vid placeholder; EverybodyBut selects every TUser row except the
// sender given as id.
QString recipientCondition(Recipients::Kind kind)
{
    switch (kind) {
    case Recipients::Kind::User: return QStringLiteral("UserID=:vid");
    case Recipients::Kind::Department: return QStringLiteral("DeptID=:vid");
    case Recipients::Kind::EverybodyBut: return QStringLiteral("UserID<>:vid");
    }
    return {};
}

} // namespace

MsgStore::MsgStore(DbContext &db)
    : m_db(db)
{
}

int MsgStore::insertFor(const Recipients &recipients, const TCBMsg &message)
{
    QVariantList values = messageValues(m_db.dialect(), message);
    values.append(recipients.id);
    const QSqlQuery query = m_db.exec(kInsertSelected + recipientCondition(recipients.kind), values);
    // Counts every row the single statement inserted, one for each selected user.
    return query.numRowsAffected();
}

void MsgStore::insert(int toId, const TCBMsg &message)
{
    QVariantList values{toId};
    values += messageValues(m_db.dialect(), message);
    m_db.exec(kInsertOne, values);
}

QList<TCBMsg> MsgStore::insertAndReadFor(int toId, const TCBMsg &message)
{
    // Without a one-statement insert and read, the fallback runs two statements: the insert, then
    // the select.
    if (!m_db.dialect().readsInsertedRowsInOneStatement()) {
        insertFor(Recipients{Recipients::Kind::User, toId}, message);
        return storedFor(toId);
    }
    QVariantList values = messageValues(m_db.dialect(), message);
    // The first toId fills :vid in the insert's recipient condition, the second fills :vtoObj in
    // the read of existing rows.
    values += {toId, toId};
    QSqlQuery row = m_db.exec(kInsertAndRead, values);
    return readStored(row, toId);
}

QList<TCBMsg> MsgStore::storedFor(int userId)
{
    QSqlQuery row = m_db.exec(kStored, {userId});
    return readStored(row, userId);
}

QList<TCBMsg> MsgStore::readStored(QSqlQuery &row, int userId) const
{
    const SqlDialect &dialect = m_db.dialect();
    QList<TCBMsg> messages;
    while (row.next()) {
        TCBMsg message{};
        message.id = row.value(0).toInt();
        rowvalues::setText(message.FromObj, row.value(1));
        // toObj comes from the argument, not from a column, and SendTicket is always set to 1.
        message.toObj = userId;
        message.SendDateTime = rowvalues::wireDate(dialect, row.value(2));
        message.SendTicket = 1;
        rowvalues::setText(message.Title, row.value(3));
        rowvalues::setText(message.Content, row.value(4));
        rowvalues::setText(message.TrueFileName, row.value(5));
        rowvalues::setText(message.FileName, row.value(6));
        message.isRead = row.value(7).toInt();
        message.Planid = row.value(8).toInt();
        message.Logid = row.value(9).toInt();
        messages.append(message);
    }
    return messages;
}

std::optional<int> MsgStore::recipientOf(int id)
{
    QSqlQuery row = m_db.exec(kRecipient, {id});
    if (!row.next())
        return std::nullopt;
    return row.value(0).toInt();
}

bool MsgStore::removeFor(int id, int userId)
{
    // The toObj condition leaves a message stored for another user untouched, which then returns
    // false.
    const QSqlQuery query = m_db.exec(kDeleteOne, {id, userId});
    return query.numRowsAffected() > 0;
}

void MsgStore::removeAllFor(int userId)
{
    m_db.exec(kDeleteAll, {userId});
}
