#pragma once

#include "commandtable.h"
#include "framing.h"

#include <QByteArray>

#include <type_traits>

// Reading and framing by code, checked against the command list when compiled: a record that
// the code does not carry in that direction does not compile, so a wrong record can no longer
// truncate a message or desynchronise the peer's reader.
//   server: toServer::read<skSendPlan>(message), toClient::frame<skSendPlan>(headline)
//   client: toClient::read<skMsg>(message),      toServer::frame<skLogin>(login)
template <Direction D>
struct Wire {
    template <Command C>
        requires(wireSize<RecordOf<C, D>>() > 0)
    static RecordOf<C, D> read(const Message &message)
    {
        return message.as<RecordOf<C, D>>();
    }

    template <Command C, typename R>
        requires std::is_same_v<R, RecordOf<C, D>>
    static QByteArray frame(const R &record)
    {
        static_assert(std::is_trivially_copyable_v<R>);
        return ::frame(C, &record, sizeof(R));
    }

    template <Command C>
        requires std::is_same_v<RecordOf<C, D>, EmptyRecord>
    static QByteArray frame()
    {
        return ::frame(C, nullptr, 0);
    }
};

using toServer = Wire<Direction::ToServer>;
using toClient = Wire<Direction::ToClient>;
