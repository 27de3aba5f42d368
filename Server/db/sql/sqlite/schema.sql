-- The server's tables on SQLite. Date-times are "yyyy-MM-dd HH:mm:ss" text.
CREATE TABLE TDept (
    DeptID INTEGER NOT NULL PRIMARY KEY,
    PID INTEGER NOT NULL DEFAULT 0,
    DeptName VARCHAR(60) NOT NULL DEFAULT '',
    OrderNumber INTEGER NOT NULL DEFAULT 0,
    isDel INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE TUser (
    UserID INTEGER NOT NULL PRIMARY KEY,
    DeptID INTEGER NOT NULL DEFAULT 0,
    UserName VARCHAR(40) NOT NULL DEFAULT '',
    UserCode VARCHAR(20) NOT NULL,
    Psw VARCHAR(255) NOT NULL DEFAULT '',
    JobID INTEGER NOT NULL DEFAULT 0,
    LevelID INTEGER NOT NULL DEFAULT 0,
    SendID INTEGER NOT NULL DEFAULT 0,
    BoardID INTEGER NOT NULL DEFAULT 0,
    IsDel INTEGER NOT NULL DEFAULT 0,
    ThePosition INTEGER NOT NULL DEFAULT 0,
    Lang INTEGER
);
CREATE UNIQUE INDEX TUser_UserCode ON TUser (UserCode);
CREATE INDEX TUser_DeptID ON TUser (DeptID);
CREATE TABLE TJob (
    JOBID INTEGER NOT NULL PRIMARY KEY,
    JOBName VARCHAR(40) NOT NULL DEFAULT ''
);
CREATE TABLE TLevel (
    LevelID INTEGER NOT NULL PRIMARY KEY,
    LevelName VARCHAR(40) NOT NULL DEFAULT ''
);
CREATE TABLE TSend (
    SendID INTEGER NOT NULL PRIMARY KEY,
    SendName VARCHAR(40) NOT NULL DEFAULT ''
);
CREATE TABLE TPlan (
    ID INTEGER NOT NULL PRIMARY KEY,
    Title VARCHAR(100),
    Content VARCHAR(1048),
    TrueFileName VARCHAR(50),
    FileName VARCHAR(30),
    BeginDate VARCHAR(19),
    Status INTEGER NOT NULL DEFAULT 0,
    ToID INTEGER NOT NULL DEFAULT 0,
    ToName VARCHAR(20),
    TheYear INTEGER,
    TheMonth INTEGER,
    TheDay INTEGER,
    priority INTEGER NOT NULL DEFAULT 0,
    TheCell INTEGER,
    length INTEGER,
    FromID INTEGER NOT NULL DEFAULT 0,
    FromName VARCHAR(20),
    TypeID INTEGER NOT NULL DEFAULT 0,
    DoText VARCHAR(255),
    ReText VARCHAR(255),
    ReLength INTEGER
);
CREATE INDEX TPlan_ToMonth ON TPlan (ToID, TheYear, TheMonth);
-- One user's plans of a period, as publisher or as assignee: each side is one range of an index.
CREATE INDEX TPlan_FromBegin ON TPlan (FromID, BeginDate);
CREATE INDEX TPlan_ToBegin ON TPlan (ToID, BeginDate);
CREATE INDEX TPlan_BeginDate ON TPlan (BeginDate);
-- Covers the status statistics, which count plans per assignee.
CREATE INDEX TPlan_Status ON TPlan (ToID, ToName, Status, BeginDate);
CREATE TABLE TBoard (
    ID INTEGER NOT NULL PRIMARY KEY,
    FromID INTEGER NOT NULL DEFAULT 0,
    FromName VARCHAR(40),
    WhoName VARCHAR(40),
    CreateDate VARCHAR(19),
    HintDate VARCHAR(19),
    typeid INTEGER NOT NULL DEFAULT 0,
    Title VARCHAR(100),
    Content VARCHAR(1048),
    trueFileName VARCHAR(50),
    FileName VARCHAR(30),
    toList VARCHAR(255)
);
CREATE INDEX TBoard_HintDate ON TBoard (HintDate);
CREATE INDEX TBoard_FromID ON TBoard (FromID);
CREATE TABLE TMsg (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    toObj INTEGER NOT NULL DEFAULT 0,
    fromObj VARCHAR(40),
    SendDate VARCHAR(19),
    type INTEGER,
    Title VARCHAR(100),
    Content VARCHAR(255),
    truefilename VARCHAR(50),
    filename VARCHAR(30),
    isread INTEGER NOT NULL DEFAULT 0,
    PlanID INTEGER,
    LogID INTEGER
);
CREATE INDEX TMsg_toObj ON TMsg (toObj);
CREATE TABLE TFiles (
    ID INTEGER NOT NULL PRIMARY KEY,
    FromID INTEGER NOT NULL DEFAULT 0,
    FromName VARCHAR(30),
    TheDate VARCHAR(19),
    FileTypeID INTEGER,
    Roles INTEGER,
    trueFileName VARCHAR(50),
    CreateFileName VARCHAR(30),
    FileSize INTEGER,
    DeptIDs VARCHAR(255),
    DeptNames VARCHAR(255),
    UserIDs VARCHAR(255),
    UserNames VARCHAR(255),
    Remark VARCHAR(255),
    DCount INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX TFiles_TheDate ON TFiles (TheDate);
CREATE TABLE TLog (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    UserID INTEGER
);
CREATE INDEX TLog_UserID ON TLog (UserID);
-- One row per plan: 1 in the column of its status and in AllCount.
CREATE VIEW VStatus AS
SELECT d.DeptName AS DeptName, p.ToName AS ToName, p.ToID AS ToID, p.BeginDate AS BeginDate,
       CASE WHEN p.Status = 0 THEN 1 ELSE 0 END AS NoDo,
       CASE WHEN p.Status = 1 THEN 1 ELSE 0 END AS Doing,
       CASE WHEN p.Status = 2 THEN 1 ELSE 0 END AS Done,
       CASE WHEN p.Status = 3 THEN 1 ELSE 0 END AS Stop,
       1 AS AllCount
FROM TPlan p
LEFT JOIN TUser u ON u.UserID = p.ToID
LEFT JOIN TDept d ON d.DeptID = u.DeptID;
