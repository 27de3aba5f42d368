/*
 * Maps announcement requests onto TBoard: listings build their statement piece by piece and turn
 * rows into headlines, while save(), read() and audience() run fixed statements. The audience rule
 * exists twice, as SQL in audienceCondition() and as BoardAudience::includes() for one row: typeid
 * 0 matches everybody, 1 a user listed in toList and 3 a listed department. A change is written as
 * a delete and an insert in one transaction.
 */
#include "boardstore.h"

#include "dbcontext.h"
#include "dbtransaction.h"
#include "idlist.h"
#include "rowvalues.h"
#include "sqldialect.h"
#include "statementbuilder.h"
#include "wiredate.h"

#include <QSqlQuery>

namespace {

// The column order here fixes the indices headline() reads, 0 to 7; a new column must go at the
// end or the indices must shift with it.
const QString kHeadlineColumns = QStringLiteral("ID,FromID,FromName,WhoName,CreateDate,HintDate,Title,typeid");

const QString kInsert = QStringLiteral(
    "Insert into TBoard(ID,FromID,FromName,WhoName,CreateDate,HintDate,typeid,Title,Content,trueFileName,"
    "FileName,toList) values(:vid,:VFromID,:VFromName,:VWhoName,:VCreateDate,:VHintDate,:Vtype,:VTitle,"
    ":VContent,:vtrueFileName,:VFileName,:VToList)");
// Reads its columns in its own order, not that of kHeadlineColumns, so read() uses different
// indices.
const QString kRead = QStringLiteral(
    "select ID,FromID,FromName,WhoName,Title,trueFileName,FileName,toList,Content,CreateDate,HintDate,typeid "
    "from TBoard where ID=:vid");
const QString kAudience = QStringLiteral("select FromID,typeid,toList from TBoard where ID=:vid");
const QString kDelete = QStringLiteral("delete from TBoard where ID=:vid");

// Both audience branches use the same contains test with a ? placeholder, so the caller binds the
// department pattern first and the user pattern second, the order audienceValues() returns.
QString audienceCondition(const SqlDialect &dialect)
{
    const QString inList = dialect.containsCondition(QStringLiteral("toList"), QStringLiteral("?"));
    return QStringLiteral(" and (typeid=0 or (typeid=3 and ") + inList + QStringLiteral(") or (typeid=1 and ") + inList
        + QStringLiteral("))");
}

// Example: user 12 in department 5 yields the dialect's patterns for ",5," and ",12,", in that
// order.
QVariantList audienceValues(const SqlDialect &dialect, int userId, int branchId)
{
    return {dialect.containsPattern(idlist::marker(branchId)), dialect.containsPattern(idlist::marker(userId))};
}

TCBBoardSub headline(const SqlDialect &dialect, const QSqlQuery &row)
{
    TCBBoardSub board{};
    board.id = row.value(0).toInt();
    board.FromID = row.value(1).toInt();
    rowvalues::setText(board.FromName, row.value(2));
    rowvalues::setText(board.WhoName, row.value(3));
    board.CreateDate = rowvalues::wireDate(dialect, row.value(4));
    board.HintDate = rowvalues::wireDate(dialect, row.value(5));
    rowvalues::setText(board.Title, row.value(6));
    board.TypeID = row.value(7).toInt();
    return board;
}

} // namespace

// The same rule as audienceCondition(), applied to one row already read; a typeId other than 0, 1
// or 3 matches nobody.
bool BoardAudience::includes(int userId, int branchId) const
{
    switch (typeId) {
    case 0: return true;
    case 1: return idlist::contains(toList, userId);
    case 3: return idlist::contains(toList, branchId);
    default: return false;
    }
}

BoardStore::BoardStore(DbContext &db)
    : m_db(db)
{
}

QList<TCBBoardSub> BoardStore::currentFor(int userId, int branchId, const QDateTime &from, const QDateTime &until)
{
    const SqlDialect &dialect = m_db.dialect();
    // WHERE 1=1 lets every appended condition begin with " and".
    StatementBuilder statement(QStringLiteral("SELECT ") + kHeadlineColumns + QStringLiteral(" FROM TBoard WHERE 1=1"));
    statement.append(audienceCondition(dialect), audienceValues(dialect, userId, branchId));
    // Both window bounds are inclusive; ID as the last sort key makes the order total when
    // publication and creation times tie.
    statement.append(QStringLiteral(" and HintDate>=? and HintDate<=? order by HintDate desc,CreateDate desc,ID desc"),
                     {dialect.dateTimeValue(from), dialect.dateTimeValue(until)});
    QSqlQuery row = statement.exec(m_db);
    QList<TCBBoardSub> boards;
    while (row.next())
        boards.append(headline(dialect, row));
    return boards;
}

TCBBoardMSG BoardStore::save(const TCBBoardMSG &board, const QDateTime &createDate)
{
    const SqlDialect &dialect = m_db.dialect();
    TCBBoardMSG stored = board;
    const bool isNew = stored.id == 0;
    if (isNew) {
        // The key is drawn before the transaction opens, and CreateDate is set only here, so a
        // change keeps whatever CreateDate the caller's record carries.
        stored.id = m_db.nextKey(QStringLiteral("TBoard"));
        stored.CreateDate = toWireDate(createDate);
    }
    // The delete of the old row and the insert of the new one run in one transaction, committed
    // only after both statements return.
    DbTransaction transaction(m_db);
    if (!isNew)
        m_db.exec(kDelete, {stored.id});
    // Values follow the placeholder order of kInsert, which puts typeid before Title; Content goes
    // through longText together with the record's Length.
    m_db.exec(kInsert,
              {stored.id, stored.FromID, rowvalues::text(stored.FromName), rowvalues::text(stored.WhoName),
               rowvalues::date(dialect, stored.CreateDate), rowvalues::date(dialect, stored.HintDate), stored.TypeID,
               rowvalues::text(stored.Title), rowvalues::longText(stored.Content, stored.Length),
               rowvalues::text(stored.TrueFileName), rowvalues::text(stored.FileName), rowvalues::text(stored.ToList)});
    transaction.commit();
    return stored;
}

std::optional<TCBBoardMSG> BoardStore::saveFor(int authorId, const TCBBoardMSG &board, const QDateTime &createDate)
{
    // An id with no stored row passes the author check, and save() then inserts the record under
    // that id.
    if (board.id != 0) {
        const std::optional<BoardAudience> stored = audience(board.id);
        if (stored && stored->fromId != authorId)
            return std::nullopt;
    }
    return save(board, createDate);
}

std::optional<TCBBoardMSG> BoardStore::read(int id)
{
    QSqlQuery row = m_db.exec(kRead, {id});
    if (!row.next())
        return std::nullopt;
    const SqlDialect &dialect = m_db.dialect();
    TCBBoardMSG board{};
    board.id = row.value(0).toInt();
    board.FromID = row.value(1).toInt();
    rowvalues::setText(board.FromName, row.value(2));
    rowvalues::setText(board.WhoName, row.value(3));
    rowvalues::setText(board.Title, row.value(4));
    rowvalues::setText(board.TrueFileName, row.value(5));
    rowvalues::setText(board.FileName, row.value(6));
    rowvalues::setText(board.ToList, row.value(7));
    rowvalues::setLongText(board.Content, board.Length, row.value(8));
    board.CreateDate = rowvalues::wireDate(dialect, row.value(9));
    board.HintDate = rowvalues::wireDate(dialect, row.value(10));
    board.TypeID = row.value(11).toInt();
    return board;
}

std::optional<BoardAudience> BoardStore::audience(int id)
{
    QSqlQuery row = m_db.exec(kAudience, {id});
    if (!row.next())
        return std::nullopt;
    return BoardAudience{row.value(0).toInt(), row.value(1).toInt(), row.value(2).toString()};
}

void BoardStore::remove(int id)
{
    m_db.exec(kDelete, {id});
}

QList<TCBBoardSub> BoardStore::query(const TCBBoardCon &conditions, int userId, int branchId)
{
    const SqlDialect &dialect = m_db.dialect();
    StatementBuilder statement(QStringLiteral("SELECT ") + kHeadlineColumns + QStringLiteral(" FROM TBoard where 1=1"));
    // A time window applies only when BeginDate1 is above 100; both bounds are then inclusive.
    if (conditions.BeginDate1 > 100)
        statement.append(
            QStringLiteral(" and (HintDate>=? and HintDate<=?)"),
            {rowvalues::date(dialect, conditions.BeginDate1), rowvalues::date(dialect, conditions.BeginDate2)});
    // Each text condition is added only when its trimmed text is non-empty; the title text is
    // searched in Title or Content.
    if (const QString title = conditions.Title.text().trimmed(); !title.isEmpty())
        statement.appendContainsEither(m_db, QStringLiteral("Title"), QStringLiteral("Content"), title);
    if (const QString fromName = conditions.FromName.text().trimmed(); !fromName.isEmpty())
        statement.appendContains(m_db, QStringLiteral("FromName"), fromName);
    if (const QString whoName = conditions.WhoName.text().trimmed(); !whoName.isEmpty())
        statement.appendContains(m_db, QStringLiteral("WhoName"), whoName);
    // The audience test comes after the text conditions, so its two values are bound after theirs.
    statement.append(audienceCondition(dialect), audienceValues(dialect, userId, branchId));
    statement.append(QStringLiteral(" order by HintDate,FromName,Title,ID"));

    QSqlQuery row = statement.exec(m_db);
    QList<TCBBoardSub> boards;
    while (row.next()) {
        const TCBBoardSub found = headline(dialect, row);
        // The result keeps only id, FromName, WhoName, HintDate and Title; FromID, CreateDate and
        // TypeID, though read by headline(), stay at their initial values.
        TCBBoardSub board{};
        board.id = found.id;
        board.FromName = found.FromName;
        board.WhoName = found.WhoName;
        board.HintDate = found.HintDate;
        board.Title = found.Title;
        boards.append(board);
    }
    return boards;
}
