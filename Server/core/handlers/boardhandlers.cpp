/*
 * Handles four announcement commands registered with the dispatcher, plus sending current
 * announcements to a session. Each handler takes the acting user, reads or writes through
 * BoardStore in a database operation and checks authorship or audience before sending. Refusals go
 * through services::logRefusal. New announcements whose hint date has come are framed once and
 * sent to every online user in their audience.
 */
#include "boardhandlers.h"

#include "boardstore.h"
#include "clientconnection.h"
#include "idlist.h"
#include "listsender.h"
#include "numberedlist.h"
#include "pickerrights.h"
#include "servercontext.h"
#include "servicesupport.h"
#include "session.h"
#include "wiredate.h"

#include <QDate>
#include <QDateTime>

namespace {

// The current announcements span the start of the day seven days ago up to now.
constexpr int kCurrentDays = 7;

// Only the headline fields are copied; all other fields of the headline stay value-initialised.
TCBBoardSub headlineOf(const TCBBoardMSG &board)
{
    TCBBoardSub headline{};
    headline.id = board.id;
    headline.FromID = board.FromID;
    headline.FromName = board.FromName;
    headline.WhoName = board.WhoName;
    headline.CreateDate = board.CreateDate;
    headline.HintDate = board.HintDate;
    headline.Title = board.Title;
    headline.TypeID = board.TypeID;
    return headline;
}

} // namespace

BoardHandlers::BoardHandlers(ServerContext &context)
    : m_context(context)
{
}

void BoardHandlers::registerWith(SessionDispatcher &dispatcher)
{
    auto handlers = dispatcher.handlersOf(*this);
    handlers.on<skSendBoardMsg>(&BoardHandlers::sendBoardMsg);
    handlers.on<skBoardInfo>(&BoardHandlers::boardInfo);
    handlers.on<skDelBoard>(&BoardHandlers::delBoard);
    handlers.on<skBoardCon>(&BoardHandlers::boardCon);
}

void BoardHandlers::sendCurrent(Session &session) const
{
    // Without an acting user nothing is sent.
    const std::optional<Employee> me = session.actingUser();
    if (!me)
        return;
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime from = now.date().addDays(-kCurrentDays).startOfDay();
    QList<TCBBoardSub> boards;
    services::runDatabase(m_context,
                          [&](DbContext &db) { boards = BoardStore(db).currentFor(me->ID, me->BranchID, from, now); });
    ListSender sender(session.connection(), m_context.listPauseMs());
    // Sending stops at the first frame the list sender does not take.
    for (const TCBBoardSub &board : boards) {
        if (!sender.add(toClient::frame<skBoardMSG>(board)))
            return;
    }
}

void BoardHandlers::sendBoardMsg(Session &session, TCBBoardMSG board) const
{
    const std::optional<Employee> me = session.actingUser();
    if (!me)
        return;
    // The sender is always set from the acting user, replacing whatever the client put in FromID
    // and FromName.
    board.FromID = me->ID;
    board.FromName.assign(me->LoginName);
    // The audience is checked before anything is stored, so a refused announcement is never saved.
    if (!withinReach(*me, board)) {
        services::logRefusal(session, skSendBoardMsg,
                             QStringLiteral("audience %1 beyond the sender's reach").arg(board.ToList.text()));
        return;
    }
    // An id of 0 means a new announcement; read before saving because the saved copy carries the
    // stored id.
    const bool isNew = board.id == 0;
    const QDateTime now = QDateTime::currentDateTime();
    std::optional<TCBBoardMSG> saved;
    services::writeDatabase(m_context, [&](DbContext &db) { saved = BoardStore(db).saveFor(me->ID, board, now); });
    // No saved copy means the acting user is not the announcement's author.
    if (!saved) {
        services::logRefusal(session, skSendBoardMsg,
                             QStringLiteral("not the author of announcement %1").arg(board.id));
        return;
    }
    // An edited announcement is saved but nothing is sent.
    if (!isNew)
        return;
    // When HintDate is less than 1.0 past today's wire date, the announcement goes to its online
    // audience now; otherwise only the author gets its headline back.
    if (saved->HintDate - toWireDate(QDate::currentDate()) < 1.0)
        passOn(*saved);
    else
        session.send<skBoardMSG>(headlineOf(*saved));
}

bool BoardHandlers::withinReach(const Employee &author, const TCBBoardMSG &board) const
{
    // Only types 1 and 3 name an audience to check; every other type passes.
    if (board.TypeID != 1 && board.TypeID != 3)
        return true;
    const std::optional<QList<int>> ids = idlist::parse(board.ToList.text());
    // A list that does not parse is refused as a whole.
    if (!ids)
        return false;
    const PickerRights rights = PickerRights::forLevel(author.SendID, author.BranchID, m_context.departments().all());
    // An empty list passes; any single id outside the author's rights refuses the whole
    // announcement.
    for (const int id : *ids) {
        if (board.TypeID == 3 && !rights.allowsDepartment(id))
            return false;
        // For type 1 the ids are users: an unknown user, or one whose department the author may
        // not reach, refuses it.
        if (board.TypeID == 1) {
            const std::optional<Employee> person = m_context.users().byId(id);
            if (!person || !rights.allowsDepartment(person->BranchID))
                return false;
        }
    }
    return true;
}

void BoardHandlers::passOn(const TCBBoardMSG &board) const
{
    const BoardAudience audience{board.FromID, board.TypeID, board.ToList.text()};
    // The frame is built once and the same bytes go to every recipient.
    const QByteArray message = toClient::frame<skBoardMSG>(headlineOf(board));
    for (const OnlineUser &user : m_context.users().onlineUsers(UserTable::Order::LastToFirst)) {
        // The author receives it only when the audience includes the author.
        if (audience.includes(user.id, user.branchId))
            user.connection->send(message);
    }
}

void BoardHandlers::boardInfo(Session &session, const TCBBoardSub &request) const
{
    const std::optional<Employee> me = session.actingUser();
    if (!me)
        return;
    std::optional<TCBBoardMSG> board;
    services::runDatabase(m_context, [&](DbContext &db) { board = BoardStore(db).read(request.id); });
    // An unknown id gets no answer and no refusal line.
    if (!board)
        return;
    const BoardAudience audience{board->FromID, board->TypeID, board->ToList.text()};
    // The author may always read an announcement; anyone else must be in its audience.
    if (board->FromID != me->ID && !audience.includes(me->ID, me->BranchID)) {
        services::logRefusal(session, skBoardInfo,
                             QStringLiteral("not in the audience of announcement %1").arg(request.id));
        return;
    }
    session.send<skBoardInfo>(*board);
}

void BoardHandlers::delBoard(Session &session, const TCBBoardMSG &board) const
{
    const int me = session.actingUserId();
    std::optional<BoardAudience> stored;
    // The author check and the removal run in the same write operation.
    services::writeDatabase(m_context, [&](DbContext &db) {
        BoardStore store(db);
        stored = store.audience(board.id);
        if (stored && stored->fromId == me)
            store.remove(board.id);
    });
    if (!stored)
        return; // nothing to delete, nothing to pass on
    // The audience was read before any check, so a non-author's attempt is refused here after
    // nothing was removed.
    if (stored->fromId != me) {
        services::logRefusal(session, skDelBoard, QStringLiteral("not the author of announcement %1").arg(board.id));
        return;
    }
    // The deletion goes to every online user, not just the audience, with the list pause between
    // sends.
    m_context.broadcast(toClient::frame<skDelBoard>(board), UserTable::Order::LastToFirst, m_context.listPauseMs());
}

void BoardHandlers::boardCon(Session &session, const TCBBoardCon &conditions) const
{
    const std::optional<Employee> me = session.actingUser();
    if (!me)
        return;
    QList<TCBBoardSub> boards;
    services::runDatabase(m_context,
                          [&](DbContext &db) { boards = BoardStore(db).query(conditions, me->ID, me->BranchID); });
    // Each found headline becomes the CBBoardSub of one numbered item.
    sendNumberedList<skQueryBoard>(session, boards, 1,
        [](TCBSendQuryBoard &item, const TCBBoardSub &board) { item.CBBoardSub = board; });
}
