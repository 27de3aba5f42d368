#pragma once

#include "dbcontext.h"
#include "records.h"

#include <QString>

#include <cstdint>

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

bool isOnline(const Employee &user);

// A request that the sender may not make gets no answer; the log keeps who tried what.
void logRefusal(const Session &session, std::uint8_t command, const QString &reason);

} // namespace services
