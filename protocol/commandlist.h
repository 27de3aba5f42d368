#pragma once

// Every code of the TCP protocol, once: X(name, value, record to the server, record to the
// client). The Command enum, the names, the record sizes and the typed reading and framing are
// made from this list; a new command is one line here and its record in records.h.
// NoRecord: the code never travels that way (receiving it then is an unknown code).
// EmptyRecord: it travels with nothing after the code byte.
// skServer is the discovery datagram's first byte only.
#define TARNLY_COMMANDS(X)                                                                     \
    X(skLogin, 1, TCBLogin, NoRecord)                                                          \
    X(skStateChanged, 2, TCBStateChanged, TCBStateChanged)                                     \
    X(skLoginResult, 3, NoRecord, TCBLoginResult)                                              \
    X(skSendBranch, 4, NoRecord, TCBSendBranch)                                                \
    X(skSendEmployee, 5, NoRecord, TCBSendEmployee)                                            \
    X(skOnlineCheck, 6, TCBOnLineCheck, EmptyRecord)                                           \
    X(skPlanInfo, 7, TCBPlan, TCBPlanAll)                                                      \
    X(skUPdateAllPlan, 8, TCBUpdateWho, NoRecord)                                              \
    X(skFileList, 9, EmptyRecord, TCBSendFileList)                                             \
    X(skAddFile, 10, TCBFile, TCBFile)                                                         \
    X(skFileInfo, 11, TCBFile, TCBFile)                                                        \
    X(skDelFile, 12, TCBFile, TCBFile)                                                         \
    X(skSendBoardMsg, 36, TCBBoardMSG, NoRecord)                                               \
    X(skBoardMSG, 37, NoRecord, TCBBoardSub)                                                   \
    X(skChangeNameAndPassword, 38, TCBChangeNameAndPassword, NoRecord)                         \
    X(skNameAndPasswordChanged, 39, NoRecord, TCBNameAndPasswordChanged)                       \
    X(skMsg, 41, NoRecord, TCBMsg)                                                             \
    X(skDelMsg, 42, TCBDelMsg, NoRecord)                                                       \
    X(skSendMsg, 49, TCBMsg, NoRecord)                                                         \
    X(skUpdatePlan, 50, TCBPlanAll, NoRecord)                                                  \
    X(skSendPlan, 51, TCBPlanAll, TCBPlan)                                                     \
    X(skBoardInfo, 54, TCBBoardSub, TCBBoardMSG)                                               \
    X(skQueryCon, 57, TCBQueryCon, NoRecord)                                                   \
    X(skServer, 60, NoRecord, NoRecord)                                                        \
    X(skDelBoard, 63, TCBBoardMSG, TCBBoardMSG)                                                \
    X(skDelPlan, 64, TCBPlan, TCBPlan)                                                         \
    X(skBoardCon, 65, TCBBoardCon, NoRecord)                                                   \
    X(skQueryBoard, 66, NoRecord, TCBSendQuryBoard)                                            \
    X(skQueryStatus, 67, NoRecord, TCBSendQuryStatus)                                          \
    X(skSendQuery, 68, TCBQuery, TCBSendQury)                                                  \
    X(skRePlan, 69, TCBPlanAll, NoRecord)                                                      \
    X(skCalendarToken, 80, TCBCalendarToken, TCBCalendarToken)
