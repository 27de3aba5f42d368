/*
 * Runs administration operations through a database runner and turns each outcome into an
 * AdminResult. A database error becomes Failed, prefixed with the localized database-error text; a
 * thrown AdminRefusal becomes Refused; anything else becomes Done. Changes run inside a
 * transaction that commits only when no refusal was thrown, and the observer hears only of
 * committed changes.
 */
#include "adminscope.h"

#include "admintexts.h"

#include "dbtransaction.h"
#include "texts.h"

#include <optional>

AdminScope::AdminScope(Runner runner, int languageBase, AdminObserver *observer)
    : m_runner(std::move(runner))
    , m_languageBase(languageBase)
    , m_observer(observer)
{
}

QString AdminScope::text(int n) const
{
    return texts::text(m_languageBase, n);
}

AdminResult AdminScope::change(const std::function<int(DbContext &)> &operation)
{
    int id = 0;
    std::optional<QString> refusal;
    const DbResult result = m_runner([&](DbContext &db) {
        DbTransaction transaction(db);
        try {
            id = operation(db);
        } catch (const AdminRefusal &refused) {
            refusal = refused.reason;
            // Returning without commit leaves the DbTransaction to roll back as it goes out of
            // scope, so nothing from a refused change is written.
            return;
        }
        transaction.commit();
    });
    // The database failure is checked first, so it takes precedence over a refusal recorded during
    // the same run.
    if (!result)
        return AdminResult::failed(text(adminText::DatabaseError) + result.error);
    if (refusal)
        return AdminResult::refused(*refusal);
    // The observer is notified only once the runner has succeeded and no refusal was recorded,
    // that is, after a commit.
    if (m_observer)
        m_observer->organisationChanged();
    return AdminResult::done(id);
}

AdminResult AdminScope::read(const DbOperation &operation)
{
    std::optional<QString> refusal;
    const DbResult result = m_runner([&](DbContext &db) {
        // There is no transaction here; a refusal simply ends the reads and is reported
        // afterwards.
        try {
            operation(db);
        } catch (const AdminRefusal &refused) {
            refusal = refused.reason;
        }
    });
    if (!result)
        return AdminResult::failed(text(adminText::DatabaseError) + result.error);
    if (refusal)
        return AdminResult::refused(*refusal);
    return AdminResult::done();
}

void AdminScope::endSessions(const QVector<int> &userIds)
{
    // An empty list never reaches the observer.
    if (m_observer && !userIds.isEmpty())
        m_observer->endSessions(userIds);
}
