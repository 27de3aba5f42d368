#pragma once

#include "ftpcontrolchannel.h"
#include "ftpdatachannel.h"
#include "ftpconnectionconfig.h"
#include "ftpstore.h"
#include "ftptransfer.h"

#include <QByteArray>
#include <QDeadlineTimer>

#include <functional>
#include <optional>

// One FTP connection, run to its end on the thread that calls run().
class FtpConnection
{
public:
    FtpConnection(UniqueFd control, const SocketAddress &local, const SocketAddress &peer,
                  const FtpConnectionConfig &config, int stopFd);

    void run();

private:
    using Handler = void (FtpConnection::*)(const QByteArray &argument);
    struct Command {
        Handler handler;
        bool needsLogin;
    };
    static const Command *findCommand(const QByteArray &verb);

    void handleLine(const QByteArray &line);
    void noteBadCommand(int code, const QByteArray &text);
    int readTimeoutMs() const;
    void noteFailedLogin();
    void log(const QString &text) const;
    // A path inside a 257 reply, quoted as RFC 959 asks.
    static QByteArray quotedPath(const QByteArray &path);
    void reply(int code, const QByteArray &text);
    void replyError(int error, const QByteArray &path);
    void runTransfer(const std::function<FtpTransfer::Result(FtpTransfer &)> &work);

    void user(const QByteArray &argument);
    void pass(const QByteArray &argument);
    void syst(const QByteArray &argument);
    void feat(const QByteArray &argument);
    void opts(const QByteArray &argument);
    void pwd(const QByteArray &argument);
    void cwd(const QByteArray &argument);
    void cdup(const QByteArray &argument);
    void type(const QByteArray &argument);
    void mode(const QByteArray &argument);
    void stru(const QByteArray &argument);
    void pasv(const QByteArray &argument);
    void epsv(const QByteArray &argument);
    void port(const QByteArray &argument);
    void eprt(const QByteArray &argument);
    void list(const QByteArray &argument);
    void nlst(const QByteArray &argument);
    void size(const QByteArray &argument);
    void mdtm(const QByteArray &argument);
    void rest(const QByteArray &argument);
    void retr(const QByteArray &argument);
    void stor(const QByteArray &argument);
    void appe(const QByteArray &argument);
    void dele(const QByteArray &argument);
    void rnfr(const QByteArray &argument);
    void rnto(const QByteArray &argument);
    void mkd(const QByteArray &argument);
    void rmd(const QByteArray &argument);
    void noop(const QByteArray &argument);
    void quit(const QByteArray &argument);
    void help(const QByteArray &argument);
    void abor(const QByteArray &argument);
    void allo(const QByteArray &argument);
    void xcrc(const QByteArray &argument);

    // A user's session (not the server's own account) and the checks of its commands; each
    // refusal is answered here.
    bool isUserSession() const { return m_sessionUser.has_value(); }
    bool sessionLasts();
    std::optional<QByteArray> userFileName(const QByteArray &argument);
    bool mayRead(const QByteArray &argument);
    bool mayRemove(const QByteArray &argument);
    bool mayUpload(const QByteArray &argument);
    bool refuseToUser();

    void sendListing(const QByteArray &argument, bool namesOnly);
    void store(const QByteArray &argument, FtpStore::WriteMode mode);
    // One log line a minute, however many uploads fail.
    void noteWriteFailure(int error);

    const FtpConnectionConfig &m_config;
    int m_stopFd;
    SocketAddress m_peer;
    FtpControlChannel m_control;
    FtpDataChannel m_data;
    FtpStore m_store;
    QByteArray m_userName;
    // Set while a user's session credentials are logged in; they are checked again before
    // every command, so the session ends with the user's login.
    std::optional<int> m_sessionUser;
    QByteArray m_sessionPassword;
    bool m_userGiven = false;
    bool m_loggedIn = false;
    bool m_closing = false;
    int m_failedLogins = 0;
    QDeadlineTimer m_loginDeadline;
    int m_badCommands = 0;
    qint64 m_restartOffset = 0;
    std::optional<QByteArray> m_renameFrom;
};
