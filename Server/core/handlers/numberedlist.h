#pragma once

#include "wire.h"
#include "listsender.h"
#include "session.h"
#include "servercontext.h"

#include <QList>

// Sends rows as a list answer to the session's connection: one message per row carrying its
// number (from firstNumber on) and the count, paced by [Tuning]. Stops when the connection is
// gone; an empty list sends nothing.
template <Command C, typename Row, typename Place>
void sendNumberedList(const Session &session, const QList<Row> &rows, int firstNumber, Place place)
{
    using Carrier = RecordOf<C, Direction::ToClient>;
    ListSender sender(session.connection(), session.context().listPauseMs());
    const int count = int(rows.size());
    for (int i = 0; i < count; ++i) {
        Carrier item{};
        item.Current = firstNumber + i;
        item.Count = count;
        place(item, rows.at(i));
        if (!sender.add(toClient::frame<C>(item)))
            return;
    }
}
