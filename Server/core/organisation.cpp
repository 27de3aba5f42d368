/*
 * Builds the in-memory organisation from the database: the departments, and one Employee per
 * stored user with defaults for state and board month. install then moves both lists into the
 * server context. It is rvalue-qualified, so it is called on a temporary or on a moved object.
 */
#include "organisation.h"

#include "servercontext.h"

#include "userstore.h"

#include <QDate>
#include <QHash>

#include <algorithm>

Organisation Organisation::load(DbContext &db)
{
    UserStore store(db);
    Organisation organisation;
    organisation.departments = store.departments();
    const QHash<int, QString> jobs = store.jobNames();
    const QHash<int, QString> levels = store.levelNames();
    const QHash<int, QString> sendRights = store.sendRightNames();

    const QDate today = QDate::currentDate();
    for (const StoredUser &row : store.users()) {
        UserEntry entry;
        Employee &user = entry.record;
        user.ID = row.id;
        user.BranchID = row.departmentId;
        user.Name.set(row.name);
        user.LoginName.set(row.loginCode);
        entry.storedPassword = row.storedPassword;
        user.LevelID = row.levelId;
        user.SendID = row.sendId;
        user.BoardID = row.boardId;
        user.Position = row.position;
        // The language is at least 10000: a stored 0 becomes 10000.
        user.Language = std::max(row.language, 10000);
        user.Sex.set(QStringLiteral("M"));
        // Every user starts with state kStop, which isOnline reads as offline, and a board showing
        // the load date's month.
        user.State.setBytes(UserTable::kStop);
        user.TheYear = today.year();
        user.TheMonth = today.month();

        // The tooltip is the job name, followed by "/level" and "/send right" only when those
        // names exist, for example "Job/Level" when there is no send right name.
        QString toolTips = jobs.value(row.jobId);
        if (levels.contains(user.LevelID))
            toolTips += u'/' + levels.value(user.LevelID);
        if (sendRights.contains(user.SendID))
            toolTips += u'/' + sendRights.value(user.SendID);
        user.ToolTips.set(toolTips);
        organisation.users.append(std::move(entry));
    }
    return organisation;
}

void Organisation::install(ServerContext &context) &&
{
    context.departments().replace(std::move(departments));
    context.users().replace(std::move(users));
}
