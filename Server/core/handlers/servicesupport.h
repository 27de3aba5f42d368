#pragma once

#include "dbcontext.h"
#include "records.h"

#include <QString>

#include <cstdint>
#include <functional>

class ServerContext;
class Session;

// What the command families of the services share.
namespace services {

// Runs op on a working connection; a failure throws DbError, which ends the request without
// an answer.
void runDatabase(const ServerContext &context, const DbOperation &op);
// The same for an operation that writes: it returns once the write is durable, committed
// together with the other writes waiting at that moment.
void writeDatabase(const ServerContext &context, const DbOperation &op);

// Hands a write over and returns at once, so that the client's thread goes back to reading
// instead of waiting for the commit. Once the write is durable, then runs on the database
// thread (an exception from it is logged like a handler's); a write that failed was logged where
// it failed and skips then. The session handles its next message only after both, so then may
// use the session but must not wait for the database: it hands further work over with these
// functions. With list pacing on, the client's thread waits and runs then itself.
void writeDatabaseThen(Session &session, std::uint8_t command, DbOperation op, std::function<void()> then);
// The same for a read.
void readDatabaseThen(Session &session, std::uint8_t command, DbOperation op, std::function<void()> then);

bool isOnline(const Employee &user);

// A request that the sender may not make gets no answer; the log keeps who tried what.
void logRefusal(const Session &session, std::uint8_t command, const QString &reason);

} // namespace services
