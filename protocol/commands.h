#pragma once

#include <cstdint>

// Protocol version: a login with any other value is refused.
inline constexpr std::int32_t Ver = 45;

enum Command : std::uint8_t {
    skLogin = 1,
    skStateChanged = 2,
    skLoginResult = 3,
    skSendBranch = 4,
    skSendEmployee = 5,
    skOnlineCheck = 6,
    skPlanInfo = 7,
    skUPdateAllPlan = 8,
    skFileList = 9,
    skAddFile = 10,
    skFileInfo = 11,
    skDelFile = 12,
    skSendBoardMsg = 36,
    skBoardMSG = 37,
    skChangeNameAndPassword = 38,
    skNameAndPasswordChanged = 39,
    skMsg = 41,
    skDelMsg = 42,
    skSendMsg = 49,
    skUpdatePlan = 50,
    skSendPlan = 51,
    skBoardInfo = 54,
    skQueryCon = 57,
    skServer = 60,
    skDelBoard = 63,
    skDelPlan = 64,
    skBoardCon = 65,
    skQueryBoard = 66,
    skQueryStatus = 67,
    skSendQuery = 68,
    skRePlan = 69,
    skCalendarToken = 80,
};

// A record's size depends on the code and on which way it travels.
enum class Direction {
    ToServer,
    ToClient,
};

// Bytes after the code byte; -1 when the code does not travel that way (an unknown code).
int recordSize(std::uint8_t code, Direction direction);
