#pragma once

#include "records.h"

#include <QDateTime>
#include <QList>

#include <optional>

class DbContext;

// Author and audience of a stored announcement.
struct BoardAudience {
    int fromId = 0;
    int typeId = 0;
    QString toList;

    // The audience matches the user: everybody, the user's own department, or the user.
    bool includes(int userId, int branchId) const;
};

// The statements of the announcement service on one database context. Every failure throws
// DbError.
class BoardStore
{
public:
    explicit BoardStore(DbContext &db);

    // Announcements for the user's audience whose publication lies between from and until
    // (both inclusive), newest publication first, then newest creation.
    QList<TCBBoardSub> currentFor(int userId, int branchId, const QDateTime &from, const QDateTime &until);

    // A new announcement (id 0) gets a fresh key and createDate; a change replaces the row and
    // keeps the record's id and CreateDate. Returns the record as stored.
    TCBBoardMSG save(const TCBBoardMSG &board, const QDateTime &createDate);
    // save() on behalf of authorId: empty, and nothing stored, when the announcement board
    // replaces belongs to another author.
    std::optional<TCBBoardMSG> saveFor(int authorId, const TCBBoardMSG &board, const QDateTime &createDate);

    std::optional<TCBBoardMSG> read(int id);
    std::optional<BoardAudience> audience(int id);
    void remove(int id);

    // The announcement query: every announcement of the user's audience that matches, without
    // a time window unless the conditions set one (bounds inclusive).
    QList<TCBBoardSub> query(const TCBBoardCon &conditions, int userId, int branchId);

private:
    DbContext &m_db;
};
