#pragma once

#include "records.h"
#include "sessiondispatcher.h"

class ServerContext;
class Session;

// Announcements: publishing and changing, passing a new one on to its online audience, the
// details, the deletion, the query, and the current list at login. Only the author changes or
// deletes an announcement; its details are for the author and the audience; chosen
// departments and persons lie within the author's reach.
class BoardHandlers : public CommandFamily
{
public:
    explicit BoardHandlers(ServerContext &context);

    void registerWith(SessionDispatcher &dispatcher) override;

    // Login step: the announcements of the last seven days for the user's audience.
    void sendCurrent(Session &session) const;

private:
    void sendBoardMsg(Session &session, TCBBoardMSG board) const;
    void boardInfo(Session &session, const TCBBoardSub &request) const;
    void delBoard(Session &session, const TCBBoardMSG &board) const;
    void boardCon(Session &session, const TCBBoardCon &conditions) const;

    bool withinReach(const Employee &author, const TCBBoardMSG &board) const;
    // A new announcement due today or earlier goes at once to every online user it is for.
    void passOn(const TCBBoardMSG &board) const;

    ServerContext &m_context;
};
