/*
 * Gives the file store's FTP side its user and rights decisions. openSession hands out a login
 * name plus a random token, keyed by the token and tied to the connection through a weak pointer.
 * That pair works only while the connection stays logged in as the same user. Read and remove
 * checks first consult the in-memory lists of this run's uploads and message grants under the
 * lock. Only after that do they ask StoredFileRights through runDatabase, with the lock released.
 * removeIfUnnamed deletes the file under the FILES folder once no row names it.
 */
#include "storeaccess.h"

#include "clientconnection.h"
#include "servercontext.h"
#include "serverlog.h"

#include "storedfilerights.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

namespace {

constexpr int kTokenLength = 20; // the login answer's Password field

QByteArray randomToken()
{
    // sizeof counts the closing zero of the array, hence the minus one, so that zero is never
    // picked.
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray token(kTokenLength, Qt::Uninitialized);
    for (char &c : token)
        c = alphabet[QRandomGenerator::system()->bounded(int(sizeof alphabet) - 1)];
    return token;
}

// Names the store may hold at its top level; anything else is no stored file of a row.
bool isPlainName(const QString &name)
{
    // Rejecting empty names, leading dots, either slash and NUL keeps the name a single entry
    // inside the FILES folder.
    return !name.isEmpty() && !name.startsWith(u'.') && !name.contains(u'/') && !name.contains(u'\\')
        && !name.contains(QChar(0));
}

} // namespace

StoreAccess::StoreAccess(ServerContext &context)
    : m_context(context)
{
}

StoreAccess::Credentials StoreAccess::openSession(int userId, const std::shared_ptr<ClientConnection> &connection)
{
    const std::optional<Employee> user = m_context.users().byId(userId);
    // An unknown user gets an empty user name; the token is still stored, but sessionUser refuses
    // it because matchesLoginName finds no user.
    Credentials credentials{user ? user->LoginName.bytes() : QByteArray(), randomToken()};
    QMutexLocker locker(&m_lock);
    // Pruning sessions whose connection ended keeps the table from growing with every login.
    dropEndedSessions();
    for (auto it = m_sessions.begin(); it != m_sessions.end();) {
        if (it->connection.lock() == connection)
            it = m_sessions.erase(it);
        else
            ++it;
    }
    m_sessions.insert(credentials.password, Session{userId, connection});
    return credentials;
}

bool StoreAccess::lasts(const Session &session) const
{
    const std::shared_ptr<ClientConnection> connection = session.connection.lock();
    // A session ends when its connection is gone, disconnected, or now logged in as a different
    // user.
    return connection && connection->isConnected() && connection->loggedInUserId() == session.userId;
}

void StoreAccess::dropEndedSessions()
{
    for (auto it = m_sessions.begin(); it != m_sessions.end();) {
        if (lasts(*it))
            ++it;
        else
            it = m_sessions.erase(it);
    }
}

bool StoreAccess::matchesLoginName(int userId, const QByteArray &userName) const
{
    const std::optional<Employee> user = m_context.users().byId(userId);
    if (!user)
        return false;
    // FTP clients send the name in GBK as it came or in UTF-8.
    return userName == user->LoginName.bytes() || userName == user->LoginName.text().toUtf8();
}

std::optional<int> StoreAccess::sessionUser(const QByteArray &userName, const QByteArray &password) const
{
    int userId = 0;
    {
        QMutexLocker locker(&m_lock);
        const auto found = m_sessions.constFind(password);
        // A password of any length other than the token's is refused even when it happens to be a
        // stored key.
        if (password.size() != kTokenLength || found == m_sessions.constEnd())
            return std::nullopt;
        if (!lasts(*found)) {
            // A stale session found here is erased at once rather than left for the next
            // openSession to prune.
            m_sessions.erase(found);
            return std::nullopt;
        }
        userId = found->userId;
    }
    // The name check reads the user table, so it runs after the lock is released.
    if (!matchesLoginName(userId, userName))
        return std::nullopt;
    return userId;
}

bool StoreAccess::mayRead(int userId, const QByteArray &name) const
{
    {
        QMutexLocker locker(&m_lock);
        // Files this user uploaded or received with a message since the start are allowed without
        // a database query.
        if (m_uploaders.value(name) == userId || m_readers.value(name).contains(userId))
            return true;
    }
    const std::optional<Employee> user = m_context.users().byId(userId);
    if (!user)
        return false;
    bool allowed = false;
    const DbResult result = m_context.runDatabase([&](DbContext &db) {
        allowed = StoredFileRights(db).mayRead(QString::fromUtf8(name), userId, user->BranchID);
    });
    // A failed database call counts as no access, whatever allowed holds.
    return result && allowed;
}

bool StoreAccess::mayRemove(int userId, const QByteArray &name) const
{
    {
        QMutexLocker locker(&m_lock);
        // A name uploaded in this run is decided by its uploader alone, and the database is not
        // asked.
        if (const auto found = m_uploaders.constFind(name); found != m_uploaders.constEnd())
            return *found == userId;
    }
    bool owner = false;
    const DbResult result =
        m_context.runDatabase([&](DbContext &db) { owner = StoredFileRights(db).isOwner(QString::fromUtf8(name), userId); });
    return result && owner;
}

void StoreAccess::noteUpload(int userId, const QByteArray &name)
{
    QMutexLocker locker(&m_lock);
    m_uploaders.insert(name, userId);
}

void StoreAccess::grantRead(const QByteArray &name, int userId)
{
    if (name.isEmpty())
        return;
    QMutexLocker locker(&m_lock);
    m_readers[name].insert(userId);
}

void StoreAccess::removeIfUnnamed(const QString &name)
{
    if (!isPlainName(name))
        return;
    bool named = true;
    // A failed query leaves named true, so the file is kept.
    if (!m_context.runDatabase([&](DbContext &db) { named = StoredFileRights(db).isNamed(name); }) || named)
        return;
    {
        QMutexLocker locker(&m_lock);
        // The in-memory rights go before the file does, so no later check grants access to a name
        // whose file is gone.
        m_uploaders.remove(name.toUtf8());
        m_readers.remove(name.toUtf8());
    }
    const QString path = QDir(m_context.config().folder).filePath(QStringLiteral("FILES/") + name);
    QFile file(path);
    // A file already missing is not an error; only a failed removal is logged.
    if (file.exists() && !file.remove())
        m_context.log().write(QStringLiteral("Cannot remove the stored file %1 (%2)").arg(name, file.errorString()));
}
