#pragma once

#include <QString>

class DbContext;

// Who may reach a file of the file store, from the rows that name it: a shared-file entry by
// its sharer and audience, a plan by its two parties, a stored message by its recipient, an
// announcement by its author and audience. Every failure throws DbError.
class StoredFileRights
{
public:
    explicit StoredFileRights(DbContext &db);

    bool mayRead(const QString &name, int userId, int branchId);
    // The user wrote a row that names the file: its sharer, the plan's publisher, the
    // announcement's author.
    bool isOwner(const QString &name, int userId);
    bool isNamed(const QString &name);

private:
    DbContext &m_db;
};
