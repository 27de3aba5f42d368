#pragma once

#include "wirestring.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

// The records that travel after a command code, in their exact little-endian wire layout. Both
// programs keep them in memory in this layout and copy them byte for byte. Padding is spelled
// out so that a value-initialised record (`TCBPlan plan{};`) is all zeros on the wire.

using Integer = std::int32_t;
using Cardinal = std::uint32_t;
using bool8 = std::uint8_t; // 0 false, anything else true; senders write 1
using Reference = std::uint32_t; // the sender's own bookkeeping; receivers ignore it

struct TCBLogin {
    WireString<20> LoginName;
    WireString<20> Password;
    WireString<20> State;
    WireString<15> LocalIP;
    char pad0[1];
    Integer LocalPort;
    WireString<30> MACNO;
    char pad1[1];
    Integer Version;
    Integer TheYear;
    Integer Language;
    Integer TheMonth;
};

struct TCBLoginResult {
    bool8 Reserved;
    bool8 IsLogin;
    WireString<80> Result;
    WireString<255> URL;
    bool8 ServerFtp;
    bool8 ClientFtp;
    WireString<20> UserName;
    WireString<20> Password;
    char pad0[1];
    Integer fptPort;
    WireString<100> ftpIP;
    WireString<255> ftpPath;
    // 1 from a server that answers skCalendarToken; older servers leave it 0 (padding).
    bool8 CalendarFeed;
    char pad1[2];
};

struct TCBStateChanged {
    Integer ID;
    WireString<20> State;
    bool8 IsAutoState;
    char pad0[2];
};

struct TCBOnLineCheck {
    Integer Seq;
};

struct Branch {
    Integer ID;
    Integer ParentID;
    WireString<60> Name;
    char pad0[3];
    Integer Position;
    Reference Node;
};

struct Employee {
    Integer ID;
    Integer BranchID;
    Integer seq;
    Integer getMsgCount;
    WireString<20> LoginName;
    WireString<20> Password;
    WireString<40> Name;
    WireString<1> Sex;
    WireString<20> State;
    WireString<100> ToolTips;
    char pad0[1];
    Integer LevelID;
    Integer SendID;
    Integer BoardID;
    Integer Language;
    bool8 IsMe;
    WireString<15> LocalIP;
    char pad1[3];
    Integer LocalPort;
    WireString<15> IP;
    Integer Port;
    WireString<30> MACNO;
    char pad2[1];
    Integer TheYear;
    Integer TheMonth;
    Cardinal LastActive;
    Integer Position;
    Reference Node;
    Reference AThread;
};

struct TCBSendBranch {
    Integer Current;
    Integer Count;
    Branch BranchData;
};

struct TCBSendEmployee {
    Integer Current;
    Integer Count;
    Employee EmployeeData;
};

struct TCBUpdateWho {
    Integer ID;
    Integer TheYear;
    Integer TheMonth;
};

struct TCBPlan {
    Integer id;
    Integer ToID;
    WireString<20> ToName;
    char pad0[3];
    double BeginDate;
    WireString<100> Title;
    char pad1[3];
    Integer TheYear;
    Integer TheMonth;
    Integer TheDay;
    Integer TheCell;
    Integer Status;
    Integer TypeID;
    Integer FromID;
    WireString<20> FromName;
    char pad2[3];
    Integer priority;
};

struct TCBPlanAll {
    TCBPlan CBPlan;
    char Content[kLongTextCapacity];
    Integer Length;
    WireString<255> DoText;
    WireString<255> ReText;
    Integer ReLength;
    WireString<50> TrueFileName;
    WireString<30> FileName;
    char pad0[6];
};

struct TCBQuery {
    WireString<20> ToName;
    char pad0[3];
    double BeginDate;
    double EndDate;
    WireString<100> Title;
    char pad1[3];
    Integer Status;
    WireString<20> FromName;
    WireString<20> DeptName;
    char pad2[2];
    Integer ID;
    char pad3[4];
};

struct TCBSendQury {
    Integer Current;
    Integer Count;
    TCBPlanAll PlanData;
};

struct TCBQueryCon {
    WireString<60> DeptName;
    WireString<20> UserName;
    char pad0[6];
    double BeginDate1;
    double BeginDate2;
    Integer typeID;
    char pad1[4];
};

struct TCBStatus {
    Integer DeptID;
    WireString<60> DeptName;
    char pad0[3];
    Integer toID;
    WireString<20> toName;
    char pad1[3];
    double BeginDate;
    Integer nodo;
    Integer doing;
    Integer done;
    Integer stop;
    Integer allCount;
    char pad2[4];
};

struct TCBSendQuryStatus {
    Integer Current;
    Integer Count;
    TCBStatus CBStatus;
};

struct TCBChangeNameAndPassword {
    Integer ID;
    WireString<40> Name;
    WireString<20> Password;
    char pad0[2];
};

struct TCBNameAndPasswordChanged {
    Integer ID;
    WireString<40> Name;
    char pad0[3];
};

struct TCBMsg {
    Integer id;
    WireString<40> FromObj;
    char pad0[3];
    Integer toObj;
    char pad1[4];
    double SendDateTime;
    Cardinal SendTicket;
    WireString<100> Title;
    WireString<255> Content;
    char pad2[3];
    Integer TypeID;
    Integer isRead;
    Integer Planid;
    Integer Logid;
    WireString<50> TrueFileName;
    WireString<30> FileName;
    char pad3[2];
};

struct TCBDelMsg {
    Integer id;
    Integer TypeID;
};

struct TCBBoardSub {
    Integer id;
    Integer FromID;
    WireString<40> FromName;
    WireString<40> WhoName;
    char pad0[6];
    double CreateDate;
    double HintDate;
    WireString<100> Title;
    char pad1[3];
    Integer TypeID;
    WireString<255> ToList;
    char pad2[4];
};

struct TCBBoardMSG {
    Integer id;
    Integer FromID;
    WireString<40> FromName;
    WireString<40> WhoName;
    WireString<50> TrueFileName;
    WireString<30> FileName;
    char pad0[4];
    double CreateDate;
    double HintDate;
    WireString<100> Title;
    char Content[kLongTextCapacity];
    char pad1[3];
    Integer TypeID;
    Integer Length;
    WireString<255> ToList;
};

struct TCBBoardCon {
    WireString<40> FromName;
    WireString<40> WhoName;
    char pad0[6];
    double BeginDate1;
    double BeginDate2;
    WireString<100> Title;
    char pad1[3];
};

struct TCBSendQuryBoard {
    Integer Current;
    Integer Count;
    TCBBoardSub CBBoardSub;
};

struct TCBFile {
    Integer ID;
    Integer Roles;
    Integer FileTypeID;
    Integer StateIndex;
    Integer DCount;
    WireString<50> TrueFileName;
    WireString<30> CreateFileName;
    char pad0[2];
    double TheDate;
    WireString<30> FromName;
    char pad1[1];
    Integer FromID;
    Integer FileSize;
    WireString<255> DeptIDs;
    WireString<255> DeptNames;
    WireString<255> UserIDs;
    WireString<255> UserNames;
    WireString<255> Remark;
};

struct TCBSendFileList {
    Integer Current;
    Integer Count;
    TCBFile CBFile;
};

// The user's calendar feed address (skCalendarToken, both ways). Only a server that said
// CalendarFeed in its login answer is asked; a token travels only in the answer that made it.
struct TCBCalendarToken {
    Integer Action; // to the server: 0 ask whether one exists, 1 make a new one (the old one stops), 2 revoke
    Integer Result; // to the client: 0 none, 1 one exists (not shown again), 2 made (in Token), 3 the feed is off
    WireString<32> Token;
    char pad0[3];
    Integer Port;
    bool8 Tls;
    WireString<255> Url; // the address the server gives out; empty: the client's server host
    char pad1[3];
};

#include "recordlayout.h"
