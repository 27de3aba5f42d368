/*
 * Helpers the command families share: database runs that turn a failure into a thrown DbError,
 * hand-off runs whose continuation runs once the write or read has finished, the online test and
 * throttled logging of refusals.
 */
#include "servicesupport.h"

#include "clientconnection.h"
#include "servercontext.h"
#include "serverlog.h"
#include "session.h"
#include "sessiondispatcher.h"
#include "usertable.h"

#include "commandtable.h"

namespace services {

namespace {

// A failed DbResult becomes a DbError carrying its error text, so the caller's request ends there.
void runChecked(const ServerContext &context, const DbOperation &op, DbAccess access)
{
    const DbResult result = context.runDatabase(op, access);
    if (!result)
        throw DbError(result.error);
}

void runThen(Session &session, std::uint8_t command, DbOperation op, DbAccess access, std::function<void()> then)
{
    // With list pacing on, then may pause between its sends, which no database thread may do:
    // the client's own thread waits and runs it, as it runs every other handler.
    if (session.context().listPauseMs() > 0) {
        runChecked(session.context(), op, access);
        then();
        return;
    }
    // pending().begin() comes before the hand-off and end() always follows in the callback,
    // whether or not the operation succeeded, so the session resumes either way.
    session.pending().begin();
    session.context().postDatabase(std::move(op), access,
                                   [&session, command, then = std::move(then)](const DbResult &result) {
                                       if (result)
                                           runLogged(
                                               session, [command] { return commandName(command); }, then);
                                       session.pending().end();
                                   });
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

void writeDatabaseThen(Session &session, std::uint8_t command, DbOperation op, std::function<void()> then)
{
    runThen(session, command, std::move(op), DbAccess::Write, std::move(then));
}

void readDatabaseThen(Session &session, std::uint8_t command, DbOperation op, std::function<void()> then)
{
    runThen(session, command, std::move(op), DbAccess::Read, std::move(then));
}

// Online means any State other than kStop, and Organisation::load gives every user kStop.
bool isOnline(const Employee &user)
{
    return user.State.bytes() != UserTable::kStop;
}

void logRefusal(const Session &session, std::uint8_t command, const QString &reason)
{
    int suppressed = 0;
    // The connection decides whether this line may be written. With no connection, every refusal
    // is logged.
    if (session.connection() && !session.connection()->takeRefusalLine(&suppressed))
        return;
    QString line =
        QStringLiteral("Refused %1 from user %2: %3").arg(commandName(command)).arg(session.actingUserId()).arg(reason);
    if (suppressed > 0)
        line += QStringLiteral(" (%1 more refusals suppressed)").arg(suppressed);
    session.context().log().write(line);
}

} // namespace services
