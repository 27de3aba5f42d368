/*
 * Helpers for scripted peers that play the server's side of a login. One reads the client's login
 * frame, one builds a refusal frame, and one writes an accepted login followed by an organisation
 * of one department and one user.
 */
#include "scriptedlogin.h"

#include "wire.h"

namespace scripted {

bool readLogin(int fd, ScriptedServer &server, TCBLogin *login)
{
    // The code byte and the raw login record are read in one exact read. The first byte must be
    // skLogin, and the record is copied out only when `login` is not null.
    char bytes[1 + sizeof(TCBLogin)];
    if (!server.readExact(fd, bytes, sizeof(bytes)) || bytes[0] != char(skLogin))
        return false;
    if (login)
        std::memcpy(login, bytes + 1, sizeof(TCBLogin));
    return true;
}

// Returns a login-result frame with IsLogin left at 0 and the given result text; the caller writes
// it.
QByteArray refusal(const QString &result)
{
    TCBLoginResult record{};
    record.Reserved = 1;
    record.Result.set(result);
    return toClient::frame<skLoginResult>(record);
}

bool acceptWithOrganisation(int fd, ScriptedServer &server, const QString &userCode)
{
    TCBLoginResult result{};
    result.Reserved = 1;
    result.IsLogin = 1;
    TCBSendBranch branch{};
    branch.Current = branch.Count = 1;
    branch.BranchData.ID = 1;
    branch.BranchData.Name.set(QStringLiteral("Head"));
    TCBSendEmployee employee{};
    employee.Current = employee.Count = 1;
    employee.EmployeeData.ID = 1;
    employee.EmployeeData.BranchID = 1;
    employee.EmployeeData.LoginName.set(userCode);
    employee.EmployeeData.Name.set(QStringLiteral("Someone"));
    employee.EmployeeData.State.set(QStringLiteral("Online"));
    // The three frames are joined and written in one call; false when the write fails.
    return server.writeAll(
        fd, toClient::frame<skLoginResult>(result) + toClient::frame<skSendBranch>(branch) + toClient::frame<skSendEmployee>(employee));
}

} // namespace scripted
