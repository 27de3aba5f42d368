// What a user's session may do: the store asks the server about every file a command names.
// The server's own account passes every check.
#include "ftpconnection.h"

#include <cerrno>

bool FtpConnection::sessionLasts()
{
    if (!isUserSession())
        return true;
    if (m_config.access->sessionUser(m_userName, m_sessionPassword) == m_sessionUser)
        return true;
    reply(530, "The login session has ended; closing control connection.");
    m_closing = true;
    return false;
}

std::optional<QByteArray> FtpConnection::userFileName(const QByteArray &argument)
{
    const QByteArray path = m_store.ftpPath(argument);
    const QByteArray name = path.mid(1);
    if (name.isEmpty() || name.contains('/') || name.startsWith('.')) {
        replyError(EACCES, argument);
        return std::nullopt;
    }
    return name;
}

bool FtpConnection::mayRead(const QByteArray &argument)
{
    if (!isUserSession())
        return true;
    const std::optional<QByteArray> name = userFileName(argument);
    if (!name)
        return false;
    // A refused file looks like a missing one, so its name tells nothing.
    if (!m_config.access->mayRead(*m_sessionUser, *name)) {
        replyError(ENOENT, argument);
        return false;
    }
    return true;
}

bool FtpConnection::mayRemove(const QByteArray &argument)
{
    if (!isUserSession())
        return true;
    const std::optional<QByteArray> name = userFileName(argument);
    if (!name)
        return false;
    if (!m_config.access->mayRemove(*m_sessionUser, *name)) {
        replyError(m_config.access->mayRead(*m_sessionUser, *name) ? EACCES : ENOENT, argument);
        return false;
    }
    return true;
}

bool FtpConnection::mayUpload(const QByteArray &argument)
{
    if (!isUserSession())
        return true;
    const std::optional<QByteArray> name = userFileName(argument);
    if (!name)
        return false;
    // Only a fresh name: a stored file is never written over, appended to or resumed.
    if (m_store.checkFile(argument) != ENOENT) {
        replyError(EEXIST, argument);
        return false;
    }
    // An unfinished upload is continued or restarted only by the user who started it.
    if (m_store.hasPartialUpload(argument) && !m_config.access->mayRemove(*m_sessionUser, *name)) {
        replyError(EACCES, argument);
        return false;
    }
    m_config.access->noteUpload(*m_sessionUser, *name);
    return true;
}

bool FtpConnection::refuseToUser()
{
    if (!isUserSession())
        return false;
    reply(550, "Permission denied.");
    return true;
}
