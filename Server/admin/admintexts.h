/*
 * Gives names to the numbers of the texts the administration shows. Each number is passed as n to
 * texts::text together with a language base.
 */
#pragma once

// Numbers of the texts the administration shows (the server's language block).
namespace adminText {

// Each value selects a text, so a wrong or duplicated number shows a different message; the values
// follow no order.
enum : int {
    Information = 113, // message box caption
    Name = 179,
    Department = 83,
    Account = 178,
    Delete = 45,
    LoginName = 189,
    Password = 190,
    InputCaption = 161,
    AccountProperties = 348,
    NewDepartment = 349,
    DepartmentExists = 350,
    NewAccount = 351,
    AlreadyExists = 352,
    ConfirmDeleteDepartment = 353,
    PleaseConfirm = 354,
    DepartmentProperties = 355,
    ConfirmDeleteAccount = 356,
    Jobs = 357,
    Levels = 358,
    ConfirmDeleteRecord = 359,
    InUse = 360,
    SendRights = 365,
    New = 366,

    // Texts of our own.
    NoSuchDepartment = 650,
    // These texts are looked up in the same block as the ones above.
    NoSuchAccount = 651,
    NoSuchJob = 652,
    NoSuchLevel = 653,
    NoSuchSendRight = 654,
    MoveUnderOwnBranch = 655,
    NameEmpty = 656,
    DatabaseError = 657,
    Refresh = 658,
    Properties = 659,
    Add = 660,
    NoTray = 661,
    CodeAndNameEmpty = 662,
    BoardOutOfRange = 663,
    ServerTold = 664,
    Reloaded = 665,
    NoSuchId = 674,
    TooLong = 675,
    ControlCharacters = 676,
};

} // namespace adminText
