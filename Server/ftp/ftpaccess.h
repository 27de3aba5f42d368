#pragma once

#include <QByteArray>

#include <optional>

// Who a store session speaks for and what that user may do with a stored file. The server
// supplies it; the store asks before every file command of a user's session. Called from the
// store's connection threads at the same time.
class FtpAccess
{
public:
    virtual ~FtpAccess() = default;

    // The user whose login session issued these credentials; empty when none did or it ended.
    virtual std::optional<int> sessionUser(const QByteArray &userName, const QByteArray &password) const = 0;

    // Names are plain file names of the store's top folder.
    virtual bool mayRead(int userId, const QByteArray &name) const = 0;
    // Delete and rename: the file's owner only.
    virtual bool mayRemove(int userId, const QByteArray &name) const = 0;
    // The user started (or finished) an upload under a fresh name, and so owns it.
    virtual void noteUpload(int userId, const QByteArray &name) = 0;
};
