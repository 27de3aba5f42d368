#include "servicesupport.h"

#include "clientconnection.h"
#include "servercontext.h"
#include "serverlog.h"
#include "session.h"
#include "usertable.h"

#include "commandtable.h"

namespace services {

namespace {

void runChecked(const ServerContext &context, const DbOperation &op, DbAccess access)
{
    const DbResult result = context.runDatabase(op, access);
    if (!result)
        throw DbError(result.error);
}

} // namespace

void runDatabase(const ServerContext &context, const DbOperation &op)
{
    runChecked(context, op, DbAccess::Read);
}

void writeDatabase(const ServerContext &context, const DbOperation &op)
{
    runChecked(context, op, DbAccess::Write);
}

bool isOnline(const Employee &user)
{
    return user.State.bytes() != UserTable::kStop;
}

void logRefusal(const Session &session, std::uint8_t command, const QString &reason)
{
    int suppressed = 0;
    if (session.connection() && !session.connection()->takeRefusalLine(&suppressed))
        return;
    QString line =
        QStringLiteral("Refused %1 from user %2: %3").arg(commandName(command)).arg(session.actingUserId()).arg(reason);
    if (suppressed > 0)
        line += QStringLiteral(" (%1 more refusals suppressed)").arg(suppressed);
    session.context().log().write(line);
}

} // namespace services
