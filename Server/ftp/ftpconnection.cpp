/*
 * Serves one control connection of the file store. run reads command lines until the client
 * closes, a read times out, or a handler sets m_closing. handleLine checks the verb, looks it up
 * in a static table and calls the member handler. PASS logs in either with the store's one account
 * or with a user's login-session credentials, and such a user session is kept to the top folder.
 * PORT, EPRT, PASV and EPSV prepare the data side, which runTransfer opens for one transfer and
 * closes before the final reply.
 */
#include "ftpconnection.h"

#include "ftpdataaddress.h"
#include "socketcalls.h"

#include <QHash>
#include <QList>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <poll.h>

namespace {

// A verb must be 3 or 4 ASCII letters; digits or control bytes make it a syntax error, not an
// unknown command.
bool isVerb(const QByteArray &verb)
{
    if (verb.size() < 3 || verb.size() > 4)
        return false;
    for (const char c : verb) {
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return false;
    }
    return true;
}

// A monotonic clock, so the login delay and log limiting do not jump when the wall clock is
// changed.
qint64 steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

FtpConnection::FtpConnection(UniqueFd control, const SocketAddress &local, const SocketAddress &peer,
                             const FtpConnectionConfig &config, int stopFd)
    : m_config(config)
    , m_stopFd(stopFd)
    , m_peer(peer)
    , m_control(std::move(control), stopFd, config.limits.maxLineLength, config.limits.dataTimeoutMs)
    , m_data(local, peer, stopFd, config.limits.dataTimeoutMs, [this](const QString &text) { log(text); })
    , m_store(config.rootFolder)
    , m_loginDeadline(config.limits.loginTimeoutMs)
{
}

const FtpConnection::Command *FtpConnection::findCommand(const QByteArray &verb)
{
    // The bool is needsLogin, and only the first eight verbs work before login. The X-prefixed
    // verbs are aliases that share a handler.
    static const QHash<QByteArray, Command> commands{
        {"USER", {&FtpConnection::user, false}}, {"PASS", {&FtpConnection::pass, false}},
        {"SYST", {&FtpConnection::syst, false}}, {"FEAT", {&FtpConnection::feat, false}},
        {"OPTS", {&FtpConnection::opts, false}}, {"NOOP", {&FtpConnection::noop, false}},
        {"QUIT", {&FtpConnection::quit, false}}, {"HELP", {&FtpConnection::help, false}},
        {"PWD", {&FtpConnection::pwd, true}},    {"XPWD", {&FtpConnection::pwd, true}},
        {"CWD", {&FtpConnection::cwd, true}},    {"XCWD", {&FtpConnection::cwd, true}},
        {"CDUP", {&FtpConnection::cdup, true}},  {"XCUP", {&FtpConnection::cdup, true}},
        {"TYPE", {&FtpConnection::type, true}},  {"MODE", {&FtpConnection::mode, true}},
        {"STRU", {&FtpConnection::stru, true}},  {"PASV", {&FtpConnection::pasv, true}},
        {"EPSV", {&FtpConnection::epsv, true}},  {"PORT", {&FtpConnection::port, true}},
        {"EPRT", {&FtpConnection::eprt, true}},  {"LIST", {&FtpConnection::list, true}},
        {"NLST", {&FtpConnection::nlst, true}},  {"SIZE", {&FtpConnection::size, true}},
        {"MDTM", {&FtpConnection::mdtm, true}},  {"REST", {&FtpConnection::rest, true}},
        {"RETR", {&FtpConnection::retr, true}},  {"STOR", {&FtpConnection::stor, true}},
        {"APPE", {&FtpConnection::appe, true}},  {"DELE", {&FtpConnection::dele, true}},
        {"RNFR", {&FtpConnection::rnfr, true}},  {"RNTO", {&FtpConnection::rnto, true}},
        {"MKD", {&FtpConnection::mkd, true}},    {"XMKD", {&FtpConnection::mkd, true}},
        {"RMD", {&FtpConnection::rmd, true}},    {"XRMD", {&FtpConnection::rmd, true}},
        {"ABOR", {&FtpConnection::abor, true}},  {"ALLO", {&FtpConnection::allo, true}},
        {"XCRC", {&FtpConnection::xcrc, true}},
    };
    const auto found = commands.constFind(verb);
    return found == commands.constEnd() ? nullptr : &found.value();
}

void FtpConnection::run()
{
    reply(220, "File store ready.");
    while (!m_closing) {
        QByteArray line;
        // Before login the wait is the smaller of the time left to log in and the idle limit, so a
        // silent client is dropped when either runs out.
        switch (m_control.readLine(&line, readTimeoutMs())) {
        case FtpControlChannel::Read::Line: handleLine(line); break;
        case FtpControlChannel::Read::TooLong: noteBadCommand(500, "Command line too long."); break;
        case FtpControlChannel::Read::Timeout:
            // A timeout is reported as a login time-out only when the client is still logged out
            // and the login deadline has passed; any other timeout is reported as idle.
            if (!m_loggedIn && m_loginDeadline.hasExpired())
                reply(421, "Login time-out, closing control connection.");
            else
                reply(421, "Idle time-out, closing control connection.");
            return;
        case FtpControlChannel::Read::Closed: return;
        }
    }
}

void FtpConnection::handleLine(const QByteArray &line)
{
    const qsizetype space = line.indexOf(' ');
    // Only the verb is upper-cased; the argument keeps every byte after the first space, e.g.
    // "stor my file" gives STOR with "my file".
    const QByteArray verb = line.left(space < 0 ? line.size() : space).toUpper();
    const QByteArray argument = space < 0 ? QByteArray() : line.mid(space + 1);
    if (!isVerb(verb)) {
        noteBadCommand(500, "Syntax error, command unrecognized.");
        return;
    }
    const Command *command = findCommand(verb);
    if (command == nullptr) {
        noteBadCommand(502, "Command not implemented.");
        return;
    }
    if (command->needsLogin && !m_loggedIn) {
        noteBadCommand(530, "Please log in with USER and PASS.");
        return;
    }
    // When sessionLasts is false the command is dropped here without a reply.
    if (command->needsLogin && !sessionLasts())
        return;
    // REST holds until the next transfer (clients set up the data connection in between);
    // RNFR holds only for the command right after it.
    static const QList<QByteArray> keepRestart{"REST", "PASV", "EPSV", "PORT", "EPRT", "TYPE"};
    const bool usesRestart = verb == "RETR" || verb == "STOR";
    // E.g. REST 100, PASV, RETR: PASV keeps the offset and RETR uses it, but a SIZE in between
    // would reset it to 0.
    if (!usesRestart && !keepRestart.contains(verb))
        m_restartOffset = 0;
    if (verb != "RNTO")
        m_renameFrom.reset();
    (this->*command->handler)(argument);
    // Cleared after the transfer too, so one REST applies to one transfer only.
    if (usesRestart)
        m_restartOffset = 0;
}

int FtpConnection::readTimeoutMs() const
{
    if (m_loggedIn)
        return m_config.limits.idleTimeoutMs;
    return static_cast<int>(std::min<qint64>(m_loginDeadline.remainingTime(), m_config.limits.idleTimeoutMs));
}

void FtpConnection::noteBadCommand(int code, const QByteArray &text)
{
    reply(code, text);
    // Counted over the whole session, however far apart the bad lines are.
    if (++m_badCommands < m_config.limits.maxBadCommands)
        return;
    log(QStringLiteral("closed a session that sent too many bad commands"));
    reply(421, "Too many bad commands, closing control connection.");
    m_closing = true;
}

void FtpConnection::log(const QString &text) const
{
    if (m_config.log)
        m_config.log(QStringLiteral("FTP %1: %2").arg(QString::fromLatin1(m_peer.hostText()), text));
}

QByteArray FtpConnection::quotedPath(const QByteArray &path)
{
    // Inner quotes are doubled, so a"b is shown as "a""b".
    return '"' + QByteArray(path).replace('"', "\"\"") + '"';
}

void FtpConnection::reply(int code, const QByteArray &text)
{
    // A failed send means the client cannot be reached, so the loop ends after this command.
    if (!m_control.reply(code, text))
        m_closing = true;
}

void FtpConnection::replyError(int error, const QByteArray &path)
{
    // The path is echoed; a stray CR or NUL in it must not split or cut the reply line.
    const QByteArray shown = QByteArray(path).replace('\r', '?').replace('\0', '?');
    // The error text follows, e.g. "x: No such file or directory" for ENOENT.
    reply(550, shown + ": " + QByteArray(std::strerror(error)));
}

void FtpConnection::user(const QByteArray &argument)
{
    // USER always starts over: an earlier login, session user and password are dropped, even if no
    // PASS follows.
    m_loggedIn = false;
    m_sessionUser.reset();
    m_sessionPassword.clear();
    m_userGiven = true;
    m_userName = argument;
    reply(331, "Password required.");
}

void FtpConnection::pass(const QByteArray &argument)
{
    if (!m_userGiven) {
        reply(503, "Log in with USER first.");
        return;
    }
    // Cleared at once, so each USER allows a single PASS attempt.
    m_userGiven = false;
    // A source that keeps failing waits before every answer, the right password included, so
    // guessing from it slows down; the answer itself does not change.
    const int delay = m_config.loginDelay->delayMs(m_peer.hostKey(), steadyMs());
    // The wait watches only the stop descriptor; any result but a timeout means the server is
    // stopping, and the session closes without a reply.
    if (delay > 0 && net::waitFor(m_stopFd, POLLIN, m_stopFd, delay) != net::Wait::Timeout) {
        m_closing = true;
        return;
    }
    // The store's account is tried first; logging in through it leaves m_sessionUser empty, unlike
    // a session login.
    if (m_config.account.matches(m_userName, argument)) {
        m_loggedIn = true;
        reply(230, "Logged in.");
        return;
    }
    if (m_config.access) {
        if (const std::optional<int> userId = m_config.access->sessionUser(m_userName, argument)) {
            m_sessionUser = userId;
            m_sessionPassword = argument;
            m_loggedIn = true;
            reply(230, "Logged in.");
            return;
        }
    }
    noteFailedLogin();
    reply(530, "Login incorrect.");
    // E.g. with maxFailedLogins 3, the third wrong PASS is answered 530 and then 421, and the
    // session closes.
    if (++m_failedLogins < m_config.limits.maxFailedLogins)
        return;
    log(QStringLiteral("closed a session after %1 failed logins").arg(m_failedLogins));
    reply(421, "Too many failed logins, closing control connection.");
    m_closing = true;
}

void FtpConnection::noteFailedLogin()
{
    const QByteArray host = m_peer.hostKey();
    const qint64 now = steadyMs();
    m_config.loginDelay->noteFailure(host, now);
    int suppressed = 0;
    // allow may hold back the log line for a busy address; the failure noted for the delay above
    // is counted either way.
    if (!m_config.loginLog->allow(host, now, &suppressed))
        return;
    if (suppressed > 0)
        log(QStringLiteral("failed login (and %1 more from this address not logged)").arg(suppressed));
    else
        log(QStringLiteral("failed login"));
}

void FtpConnection::syst(const QByteArray &)
{
    reply(215, "UNIX Type: L8");
}

void FtpConnection::feat(const QByteArray &)
{
    // Sent raw because the feature list needs the multi-line "211-" form.
    if (!m_control.replyRaw("211-Features:\r\n EPRT\r\n EPSV\r\n MDTM\r\n PASV\r\n REST STREAM\r\n SIZE\r\n"
                            " TVFS\r\n UTF8\r\n XCRC\r\n211 End\r\n"))
        m_closing = true;
}

void FtpConnection::opts(const QByteArray &argument)
{
    // Names pass through as bytes, so UTF-8 needs no switch.
    if (argument.trimmed().toUpper() == "UTF8 ON")
        reply(200, "UTF8 set to on.");
    else
        reply(501, "Option not understood.");
}

void FtpConnection::pwd(const QByteArray &)
{
    reply(257, quotedPath(m_store.currentDirectory()) + " is the current directory.");
}

void FtpConnection::cwd(const QByteArray &argument)
{
    // A user's files all lie in the top folder.
    if (isUserSession() && m_store.ftpPath(argument) != "/") {
        replyError(EACCES, argument);
        return;
    }
    if (const int error = m_store.changeDirectory(argument))
        replyError(error, argument);
    else
        reply(250, "Directory changed to " + m_store.currentDirectory() + '.');
}

void FtpConnection::cdup(const QByteArray &)
{
    // Goes through cwd, so a user session is held to the same top-folder rule.
    cwd("../");
}

void FtpConnection::type(const QByteArray &argument)
{
    // Both types move the bytes unchanged, as most stores do today.
    const QByteArray kind = argument.trimmed().toUpper();
    if (kind == "I" || kind == "L 8" || kind == "A" || kind == "A N")
        reply(200, "Type set to " + kind + '.');
    else
        reply(504, "Type not supported.");
}

void FtpConnection::mode(const QByteArray &argument)
{
    if (argument.trimmed().toUpper() == "S")
        reply(200, "Mode set to S.");
    else
        reply(504, "Only stream mode is supported.");
}

void FtpConnection::stru(const QByteArray &argument)
{
    if (argument.trimmed().toUpper() == "F")
        reply(200, "Structure set to F.");
    else
        reply(504, "Only file structure is supported.");
}

void FtpConnection::pasv(const QByteArray &)
{
    const QByteArray host = m_data.controlLocal().hostKey();
    // The PASV reply carries four address bytes only, so an IPv6 control address gets 425.
    if (host.size() != 4) {
        reply(425, "Use EPSV on an IPv6 connection.");
        return;
    }
    QString error;
    const auto address = m_data.listenPassive(&error);
    if (!address) {
        log(QStringLiteral("cannot listen for a data connection (%1)").arg(error));
        reply(425, "Cannot open a data port.");
        return;
    }
    QByteArray numbers;
    for (const char byte : host)
        numbers += QByteArray::number(static_cast<uchar>(byte)) + ',';
    // The port is split into high and low byte, e.g. 50000 gives 195,80.
    numbers += QByteArray::number(address->port() / 256) + ',' + QByteArray::number(address->port() % 256);
    reply(227, "Entering Passive Mode (" + numbers + ").");
}

void FtpConnection::epsv(const QByteArray &argument)
{
    // EPSV ALL is acknowledged without opening a port.
    if (argument.trimmed().toUpper() == "ALL") {
        reply(200, "EPSV ALL accepted.");
        return;
    }
    QString error;
    const auto address = m_data.listenPassive(&error);
    if (!address) {
        log(QStringLiteral("cannot listen for a data connection (%1)").arg(error));
        reply(425, "Cannot open a data port.");
        return;
    }
    // The extended reply carries only the port; the client uses the control connection's address.
    reply(229, "Entering Extended Passive Mode (|||" + QByteArray::number(address->port()) + "|).");
}

void FtpConnection::port(const QByteArray &argument)
{
    const auto address = FtpDataAddress::fromPort(argument);
    // A parse failure and an address that setActive refuses both get 500.
    if (address && m_data.setActive(address->hostKey, address->port))
        reply(200, "PORT command successful.");
    else
        reply(500, "Illegal PORT command.");
}

void FtpConnection::eprt(const QByteArray &argument)
{
    const auto address = FtpDataAddress::fromEprt(argument);
    if (address && m_data.setActive(address->hostKey, address->port))
        reply(200, "EPRT command successful.");
    else
        reply(500, "Illegal EPRT command.");
}

void FtpConnection::runTransfer(const std::function<FtpTransfer::Result(FtpTransfer &)> &work)
{
    if (!m_data.prepared()) {
        reply(425, "Use PORT, EPRT, PASV or EPSV first.");
        return;
    }
    // The 150 preliminary reply goes out before the open, so a failed open follows it with 425.
    reply(150, "Opening data connection.");
    QString error;
    UniqueFd data = m_data.open(&error);
    if (!data.valid()) {
        reply(425, "Cannot open data connection: " + error.toUtf8());
        return;
    }
    // The transfer is also given the control channel and the stop descriptor, which lets it end as
    // Aborted, ControlClosed or Stopped.
    FtpTransfer transfer(data.get(), m_control, m_stopFd, m_config.limits.dataTimeoutMs);
    const FtpTransfer::Result result = work(transfer);
    // The client learns the end of the data from the closed connection, before the reply.
    data.reset();
    switch (result) {
    case FtpTransfer::Result::Done: reply(226, "Transfer complete."); break;
    case FtpTransfer::Result::Aborted:
        // An aborted transfer gets two replies: 426 for the transfer and 226 for the abort itself.
        reply(426, "Transfer aborted.");
        reply(226, "Abort successful.");
        break;
    case FtpTransfer::Result::DataFailed: reply(426, "Data connection failed or timed out; transfer aborted."); break;
    case FtpTransfer::Result::FileFailed: reply(451, "Local file error; transfer aborted."); break;
    // No reply is sent when the control channel closed or the server is stopping; the session just
    // ends.
    case FtpTransfer::Result::ControlClosed:
    case FtpTransfer::Result::Stopped: m_closing = true; break;
    }
}
