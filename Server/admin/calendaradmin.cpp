/*
 * Makes and revokes users' calendar feed tokens. Each operation runs as a single change
 * transaction that first checks the user exists, so an unknown id is refused before anything is
 * written.
 */
#include "calendaradmin.h"

#include "admintexts.h"
#include "calendartokenstore.h"

namespace {

void requireUser(DbContext &db, int userId, const AdminScope &scope)
{
    // An id counts as existing when at least one TUser row matches it.
    if (!db.exec(QStringLiteral("SELECT UserID FROM TUser WHERE UserID=?"), {userId}).next())
        throw AdminRefusal{scope.text(adminText::NoSuchAccount)};
}

} // namespace

CalendarAdmin::CalendarAdmin(AdminScope &scope)
    : m_scope(scope)
{
}

AdminResult CalendarAdmin::makeToken(int userId, QString *token)
{
    return m_scope.change([&](DbContext &db) {
        requireUser(db, userId, m_scope);
        *token = CalendarTokenStore(db).make(userId);
        // The user's id is returned as the changed record, so JSON output reports it.
        return userId;
    });
}

AdminResult CalendarAdmin::revoke(int userId)
{
    return m_scope.change([&](DbContext &db) {
        requireUser(db, userId, m_scope);
        // The revocation runs in the same transaction as the existence check.
        CalendarTokenStore(db).revoke(userId);
        return userId;
    });
}
