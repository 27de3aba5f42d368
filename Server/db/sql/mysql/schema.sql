-- The server's tables on MySQL and MariaDB. Date-times are DATETIME.
CREATE TABLE TDept (
    DeptID INT NOT NULL PRIMARY KEY,
    PID INT NOT NULL DEFAULT 0,
    DeptName VARCHAR(60) NOT NULL DEFAULT '',
    OrderNumber INT NOT NULL DEFAULT 0,
    isDel INT NOT NULL DEFAULT 0
) DEFAULT CHARSET=utf8mb4;
CREATE TABLE TUser (
    UserID INT NOT NULL PRIMARY KEY,
    DeptID INT NOT NULL DEFAULT 0,
    UserName VARCHAR(40) NOT NULL DEFAULT '',
    UserCode VARCHAR(20) NOT NULL,
    Psw VARCHAR(255) NOT NULL DEFAULT '',
    JobID INT NOT NULL DEFAULT 0,
    LevelID INT NOT NULL DEFAULT 0,
    SendID INT NOT NULL DEFAULT 0,
    BoardID INT NOT NULL DEFAULT 0,
    IsDel INT NOT NULL DEFAULT 0,
    ThePosition INT NOT NULL DEFAULT 0,
    Lang INT
) DEFAULT CHARSET=utf8mb4;
CREATE UNIQUE INDEX TUser_UserCode ON TUser (UserCode);
CREATE INDEX TUser_DeptID ON TUser (DeptID);
CREATE TABLE TJob (
    JOBID INT NOT NULL PRIMARY KEY,
    JOBName VARCHAR(40) NOT NULL DEFAULT ''
) DEFAULT CHARSET=utf8mb4;
CREATE TABLE TLevel (
    LevelID INT NOT NULL PRIMARY KEY,
    LevelName VARCHAR(40) NOT NULL DEFAULT ''
) DEFAULT CHARSET=utf8mb4;
CREATE TABLE TSend (
    SendID INT NOT NULL PRIMARY KEY,
    SendName VARCHAR(40) NOT NULL DEFAULT ''
) DEFAULT CHARSET=utf8mb4;
CREATE TABLE TPlan (
    ID INT NOT NULL PRIMARY KEY,
    Title VARCHAR(100),
    Content VARCHAR(1048),
    TrueFileName VARCHAR(50),
    FileName VARCHAR(30),
    BeginDate DATETIME,
    Status INT NOT NULL DEFAULT 0,
    ToID INT NOT NULL DEFAULT 0,
    ToName VARCHAR(20),
    TheYear INT,
    TheMonth INT,
    TheDay INT,
    priority INT NOT NULL DEFAULT 0,
    TheCell INT,
    length INT,
    FromID INT NOT NULL DEFAULT 0,
    FromName VARCHAR(20),
    TypeID INT NOT NULL DEFAULT 0,
    DoText VARCHAR(255),
    ReText VARCHAR(255),
    ReLength INT
) DEFAULT CHARSET=utf8mb4;
CREATE INDEX TPlan_ToMonth ON TPlan (ToID, TheYear, TheMonth);
-- One user's plans of a period, as publisher or as assignee: each side is one range of an index.
CREATE INDEX TPlan_FromBegin ON TPlan (FromID, BeginDate);
CREATE INDEX TPlan_ToBegin ON TPlan (ToID, BeginDate);
CREATE INDEX TPlan_BeginDate ON TPlan (BeginDate);
-- Covers the status statistics, which count plans per assignee.
CREATE INDEX TPlan_Status ON TPlan (ToID, ToName, Status, BeginDate);
CREATE TABLE TBoard (
    ID INT NOT NULL PRIMARY KEY,
    FromID INT NOT NULL DEFAULT 0,
    FromName VARCHAR(40),
    WhoName VARCHAR(40),
    CreateDate DATETIME,
    HintDate DATETIME,
    typeid INT NOT NULL DEFAULT 0,
    Title VARCHAR(100),
    Content VARCHAR(1048),
    trueFileName VARCHAR(50),
    FileName VARCHAR(30),
    toList VARCHAR(255)
) DEFAULT CHARSET=utf8mb4;
CREATE INDEX TBoard_HintDate ON TBoard (HintDate);
CREATE INDEX TBoard_FromID ON TBoard (FromID);
CREATE TABLE TMsg (
    ID INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    toObj INT NOT NULL DEFAULT 0,
    fromObj VARCHAR(40),
    SendDate DATETIME,
    type INT,
    Title VARCHAR(100),
    Content VARCHAR(255),
    truefilename VARCHAR(50),
    filename VARCHAR(30),
    isread INT NOT NULL DEFAULT 0,
    PlanID INT,
    LogID INT
) DEFAULT CHARSET=utf8mb4;
CREATE INDEX TMsg_toObj ON TMsg (toObj);
CREATE TABLE TFiles (
    ID INT NOT NULL PRIMARY KEY,
    FromID INT NOT NULL DEFAULT 0,
    FromName VARCHAR(30),
    TheDate DATETIME,
    FileTypeID INT,
    Roles INT,
    trueFileName VARCHAR(50),
    CreateFileName VARCHAR(30),
    FileSize INT,
    DeptIDs VARCHAR(255),
    DeptNames VARCHAR(255),
    UserIDs VARCHAR(255),
    UserNames VARCHAR(255),
    Remark VARCHAR(255),
    DCount INT NOT NULL DEFAULT 0
) DEFAULT CHARSET=utf8mb4;
CREATE INDEX TFiles_TheDate ON TFiles (TheDate);
CREATE TABLE TLog (
    ID INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    UserID INT
) DEFAULT CHARSET=utf8mb4;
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
