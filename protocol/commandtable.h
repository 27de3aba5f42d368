#pragma once

#include "commands.h"
#include "records.h"

#include <QString>

#include <cstdint>

// What travels after one code byte: the record of each direction, by its size; kNoRecord where
// the code never travels that way (receiving it then is an unknown code).
struct CommandInfo {
    Command code;
    const char *name;
    int toServer;
    int toClient;
};

inline constexpr int kNoRecord = -1;

// Every code of the TCP protocol. skServer is the discovery datagram's first byte only.
inline constexpr CommandInfo kCommands[] = {
    {skLogin, "skLogin", sizeof(TCBLogin), kNoRecord},
    {skStateChanged, "skStateChanged", sizeof(TCBStateChanged), sizeof(TCBStateChanged)},
    {skLoginResult, "skLoginResult", kNoRecord, sizeof(TCBLoginResult)},
    {skSendBranch, "skSendBranch", kNoRecord, sizeof(TCBSendBranch)},
    {skSendEmployee, "skSendEmployee", kNoRecord, sizeof(TCBSendEmployee)},
    {skOnlineCheck, "skOnlineCheck", sizeof(TCBOnLineCheck), 0},
    {skPlanInfo, "skPlanInfo", sizeof(TCBPlan), sizeof(TCBPlanAll)},
    {skUPdateAllPlan, "skUPdateAllPlan", sizeof(TCBUpdateWho), kNoRecord},
    {skFileList, "skFileList", 0, sizeof(TCBSendFileList)},
    {skAddFile, "skAddFile", sizeof(TCBFile), sizeof(TCBFile)},
    {skFileInfo, "skFileInfo", sizeof(TCBFile), sizeof(TCBFile)},
    {skDelFile, "skDelFile", sizeof(TCBFile), sizeof(TCBFile)},
    {skSendBoardMsg, "skSendBoardMsg", sizeof(TCBBoardMSG), kNoRecord},
    {skBoardMSG, "skBoardMSG", kNoRecord, sizeof(TCBBoardSub)},
    {skChangeNameAndPassword, "skChangeNameAndPassword", sizeof(TCBChangeNameAndPassword), kNoRecord},
    {skNameAndPasswordChanged, "skNameAndPasswordChanged", kNoRecord, sizeof(TCBNameAndPasswordChanged)},
    {skMsg, "skMsg", kNoRecord, sizeof(TCBMsg)},
    {skDelMsg, "skDelMsg", sizeof(TCBDelMsg), kNoRecord},
    {skSendMsg, "skSendMsg", sizeof(TCBMsg), kNoRecord},
    {skUpdatePlan, "skUpdatePlan", sizeof(TCBPlanAll), kNoRecord},
    {skSendPlan, "skSendPlan", sizeof(TCBPlanAll), sizeof(TCBPlan)},
    {skBoardInfo, "skBoardInfo", sizeof(TCBBoardSub), sizeof(TCBBoardMSG)},
    {skQueryCon, "skQueryCon", sizeof(TCBQueryCon), kNoRecord},
    {skServer, "skServer", kNoRecord, kNoRecord},
    {skDelBoard, "skDelBoard", sizeof(TCBBoardMSG), sizeof(TCBBoardMSG)},
    {skDelPlan, "skDelPlan", sizeof(TCBPlan), sizeof(TCBPlan)},
    {skBoardCon, "skBoardCon", sizeof(TCBBoardCon), kNoRecord},
    {skQueryBoard, "skQueryBoard", kNoRecord, sizeof(TCBSendQuryBoard)},
    {skQueryStatus, "skQueryStatus", kNoRecord, sizeof(TCBSendQuryStatus)},
    {skSendQuery, "skSendQuery", sizeof(TCBQuery), sizeof(TCBSendQury)},
    {skRePlan, "skRePlan", sizeof(TCBPlanAll), kNoRecord},
    {skCalendarToken, "skCalendarToken", sizeof(TCBCalendarToken), sizeof(TCBCalendarToken)},
};

// The table's entry for a code; nullptr for a code that is not in it.
constexpr const CommandInfo *commandInfo(std::uint8_t code)
{
    for (const CommandInfo &info : kCommands) {
        if (info.code == code)
            return &info;
    }
    return nullptr;
}

// The code's name for logs ("skSendPlan"); "code N" for a code that is not in the table.
QString commandName(std::uint8_t code);
