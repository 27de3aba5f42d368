#include "commands.h"

#include "records.h"

int recordSize(std::uint8_t code, Direction direction)
{
    const bool toServer = direction == Direction::ToServer;
    switch (code) {
    case skLogin: return toServer ? int(sizeof(TCBLogin)) : -1;
    case skStateChanged: return sizeof(TCBStateChanged);
    case skLoginResult: return toServer ? -1 : int(sizeof(TCBLoginResult));
    case skSendBranch: return toServer ? -1 : int(sizeof(TCBSendBranch));
    case skSendEmployee: return toServer ? -1 : int(sizeof(TCBSendEmployee));
    case skOnlineCheck: return toServer ? int(sizeof(TCBOnLineCheck)) : 0;
    case skPlanInfo: return toServer ? sizeof(TCBPlan) : sizeof(TCBPlanAll);
    case skUPdateAllPlan: return toServer ? int(sizeof(TCBUpdateWho)) : -1;
    case skFileList: return toServer ? 0 : int(sizeof(TCBSendFileList));
    case skAddFile:
    case skFileInfo:
    case skDelFile: return sizeof(TCBFile);
    case skSendBoardMsg: return toServer ? int(sizeof(TCBBoardMSG)) : -1;
    case skBoardMSG: return toServer ? -1 : int(sizeof(TCBBoardSub));
    case skChangeNameAndPassword: return toServer ? int(sizeof(TCBChangeNameAndPassword)) : -1;
    case skNameAndPasswordChanged: return toServer ? -1 : int(sizeof(TCBNameAndPasswordChanged));
    case skMsg: return toServer ? -1 : int(sizeof(TCBMsg));
    case skDelMsg: return toServer ? int(sizeof(TCBDelMsg)) : -1;
    case skSendMsg: return toServer ? int(sizeof(TCBMsg)) : -1;
    case skUpdatePlan: return toServer ? int(sizeof(TCBPlanAll)) : -1;
    case skSendPlan: return toServer ? sizeof(TCBPlanAll) : sizeof(TCBPlan);
    case skBoardInfo: return toServer ? sizeof(TCBBoardSub) : sizeof(TCBBoardMSG);
    case skQueryCon: return toServer ? int(sizeof(TCBQueryCon)) : -1;
    case skDelBoard: return sizeof(TCBBoardMSG);
    case skDelPlan: return sizeof(TCBPlan);
    case skBoardCon: return toServer ? int(sizeof(TCBBoardCon)) : -1;
    case skQueryBoard: return toServer ? -1 : int(sizeof(TCBSendQuryBoard));
    case skQueryStatus: return toServer ? -1 : int(sizeof(TCBSendQuryStatus));
    case skSendQuery: return toServer ? sizeof(TCBQuery) : sizeof(TCBSendQury);
    case skRePlan: return toServer ? int(sizeof(TCBPlanAll)) : -1;
    default: return -1;
    }
}
