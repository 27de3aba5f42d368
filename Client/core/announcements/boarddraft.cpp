/*
 * Turns an announcement record and the user's input into window state and into the record to send.
 * Send checks, id lists, reminder dates and memo encoding are separate functions with no shared
 * state.
 */
#include "boarddraft.h"

#include "gbk.h"
#include "sendmessage.h"
#include "wiredate.h"

#include <algorithm>
#include <cstring>

namespace announcements {

BoardView boardView(const TCBBoardMSG &board, int myId)
{
    BoardView view;
    // A record with id 0 or below keeps the all-true defaults of a new announcement.
    if (board.id <= 0)
        return view;
    view.isNew = false;
    view.radiosEnabled = false;
    const bool publisher = board.FromID == myId;
    view.recipientsRowVisible = !publisher;
    view.sendVisible = publisher;
    view.deleteVisible = publisher;
    view.attachVisible = publisher;
    return view;
}

int checkSend(const BoardInput &input, bool transferring)
{
    if (transferring)
        return 146;
    if (input.title.trimmed().isEmpty())
        return 147;
    return 0;
}

QString toList(const QVector<int> &ids)
{
    if (ids.isEmpty())
        return {};
    QString list = QStringLiteral(",");
    for (int id : ids)
        list += QString::number(id) + u',';
    return list;
}

QDateTime reminderStart(const QDate &day, const QDate &today)
{
    for (const QString &format : {QStringLiteral("yyyy-MM-dd hh:mm:ss"), QStringLiteral("yyyy/MM/dd hh:mm:ss")}) {
        // format.left(10) is the date part; the day is written in it, joined with " 00:00:00" and
        // read back with the full format, falling back to the slash form.
        const QDateTime start =
            QDateTime::fromString(day.toString(format.left(10)) + QStringLiteral(" 00:00:00"), format);
        if (start.isValid())
            return start;
    }
    return today.startOfDay();
}

TCBBoardMSG boardRecord(TCBBoardMSG base, const BoardInput &input, const Employee &me, const QDateTime &now)
{
    base.FromID = me.ID;
    base.FromName.set(messages::fitBytes(me.LoginName.text(), base.FromName.capacity));
    base.WhoName.set(messages::fitBytes(input.whoName, base.WhoName.capacity));
    base.CreateDate = toWireDate(now);
    base.HintDate = toWireDate(reminderStart(input.hintDay, now.date()));
    base.Title.set(messages::fitBytes(input.title, base.Title.capacity));
    // The memo is cut to kContentBytes on whole characters before GBK encoding, and Length is the
    // encoded size.
    const QByteArray content = gbk::encode(messages::fitBytes(input.content, kContentBytes));
    // Zeroing first leaves every byte past Length zero.
    std::memset(base.Content, 0, sizeof base.Content);
    std::memcpy(base.Content, content.constData(), content.size());
    base.Length = static_cast<int>(content.size());
    return base;
}

QString boardContent(const TCBBoardMSG &board)
{
    // The wire Length is clamped into 0..kContentBytes before slicing, so 2000 reads 1047 bytes
    // and -5 reads none.
    const int length = std::clamp<int>(board.Length, 0, kContentBytes);
    return gbk::decodeWholeChars(QByteArrayView(board.Content, length));
}

TCBBoardMSG newBoard()
{
    TCBBoardMSG board;
    // Every byte, fixed text fields included, starts at zero.
    std::memset(&board, 0, sizeof board);
    return board;
}

} // namespace announcements
