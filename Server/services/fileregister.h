#pragma once

#include "records.h"

#include <QDateTime>
#include <QList>

#include <optional>

class DbContext;

// The statements of the shared-file register on one database context. Every failure throws
// DbError.
class FileRegister
{
public:
    explicit FileRegister(DbContext &db);

    // Entries the user shared and those shared with everybody, with the user's department or
    // with the user, each once, newest first.
    QList<TCBFile> visibleTo(int userId, int branchId);

    // A new entry (ID 0) gets a fresh key and theDate; a replacement keeps its ID and TheDate.
    // Returns the record as stored.
    TCBFile save(const TCBFile &file, const QDateTime &theDate);
    // save() on behalf of sharerId: empty, and nothing stored, when the entry file replaces
    // belongs to another sharer.
    std::optional<TCBFile> saveFor(int sharerId, const TCBFile &file, const QDateTime &theDate);

    std::optional<TCBFile> read(int id);
    void remove(int id);

    // The audience of an entry matches the user: everybody, the user's department, the user.
    static bool isSharedWith(const TCBFile &file, int userId, int branchId);

private:
    DbContext &m_db;
};
