#pragma once

#include "records.h"
#include "sessiondispatcher.h"

class TServerContext;
class TSession;

// Announcements: publishing and changing, passing a new one on to its online audience, the
// details, the deletion, the query, and the current list at login. Only the author changes or
// deletes an announcement; its details are for the author and the audience; chosen
// departments and persons lie within the author's reach.
class TBoardHandlers : public TCommandFamily
{
public:
    explicit TBoardHandlers(TServerContext &context);

    void registerWith(TSessionDispatcher &dispatcher) override;

    // Login step: the announcements of the last seven days for the user's audience.
    void sendCurrent(TSession &session) const;

private:
    void sendBoardMsg(TSession &session, TCBBoardMSG board) const;
    void boardInfo(TSession &session, const TCBBoardSub &request) const;
    void delBoard(TSession &session, const TCBBoardMSG &board) const;
    void boardCon(TSession &session, const TCBBoardCon &conditions) const;

    bool withinReach(const Employee &author, const TCBBoardMSG &board) const;
    // A new announcement due today or earlier goes at once to every online user it is for.
    void passOn(const TCBBoardMSG &board) const;

    TServerContext &m_context;
};
