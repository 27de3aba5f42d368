#pragma once

#include "records.h"

#include <QList>

#include <optional>

class DbContext;
class QSqlQuery;

// Who receives a message sent by a user.
struct Recipients {
    enum class Kind { User, Department, EverybodyBut };
    Kind kind = Kind::User;
    int id = 0; // the user, the department, or the sender left out
};

// The statements of the stored messages on one database context. Every failure throws DbError.
class MsgStore
{
public:
    explicit MsgStore(DbContext &db);

    // One stored row for each user that recipients selects (deleted users included), in one
    // statement; returns the number of rows.
    int insertFor(const Recipients &recipients, const TCBMsg &message);
    // Stores a message for one user as insertFor does and returns that user's stored messages,
    // the new one included, oldest first: in one statement where the engine allows it.
    QList<TCBMsg> insertAndReadFor(int toId, const TCBMsg &message);
    // One stored row for user toId (a notice).
    void insert(int toId, const TCBMsg &message);

    // The user's stored messages as they are delivered, oldest first.
    QList<TCBMsg> storedFor(int userId);

    // The recipient of a stored message.
    std::optional<int> recipientOf(int id);
    // Deletes message id if it is stored for userId; false when it is not.
    bool removeFor(int id, int userId);
    void removeAllFor(int userId);

private:
    QList<TCBMsg> readStored(QSqlQuery &row, int userId) const;

    DbContext &m_db;
};
