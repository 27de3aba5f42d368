#include "loginhandler.h"

#include "clientconnection.h"
#include "listsender.h"
#include "presence.h"
#include "servercontext.h"
#include "session.h"
#include "sessiondispatcher.h"
#include "storeaccess.h"

#include "loginguard.h"
#include "passwords.h"
#include "serverlog.h"
#include "texts.h"
#include "userstore.h"

#include <QThread>

#include <algorithm>

namespace {

constexpr int kTextVersionMismatch = 393;
constexpr int kTextBadCredentials = 395;
constexpr int kTextLoggedInElsewhere = 396;

// A delayed login looks every so often whether its client is still there.
constexpr int kDelayStepMs = 100;

// Records copied out of a list per turn of its lock when no pause separates them.
constexpr int kRecordsPerBatch = 128;

// Every item of an organisation list as Current of Count. The list's lock is taken per batch,
// never across a send or a pause.
template <Command C, typename List, typename Place>
void sendNumbered(Session &session, const List &list, Place place)
{
    using Carrier = RecordOf<C, Direction::ToClient>;
    const int pauseMs = session.context().listPauseMs();
    const int count = list.size();
    ListSender sender(session.connection(), pauseMs);
    for (int from = 0; from < count;) {
        const auto batch = list.copyRange(from, pauseMs > 0 ? 1 : kRecordsPerBatch);
        if (batch.isEmpty())
            return;
        for (const auto &record : batch) {
            Carrier item{};
            item.Current = ++from;
            item.Count = count;
            place(item, record);
            if (!sender.add(toClient::frame<C>(item)))
                return;
        }
    }
}

} // namespace

QByteArray loginRefusal(const QString &text)
{
    TCBLoginResult result{};
    result.Reserved = 1;
    result.IsLogin = 0;
    result.Result.set(text);
    return toClient::frame<skLoginResult>(result);
}

LoginHandler::LoginHandler(SessionDispatcher &dispatcher, const Presence &presence)
    : m_dispatcher(dispatcher)
    , m_presence(presence)
    , m_guard(std::make_unique<LoginGuard>())
{
}

LoginHandler::~LoginHandler() = default;

void LoginHandler::handle(Session &session, const TCBLogin &login) const
{
    if (login.Version != Ver) {
        session.send(loginRefusal(texts::text(login.Language, kTextVersionMismatch)));
        return;
    }
    // A client that sent its login and left gets no answer, so its password is not verified:
    // that work would only delay the clients that wait.
    if (session.connection()->peerHasClosed())
        return;
    if (!waitBeforeVerifying(session, login))
        return;
    const int userId = checkCredentials(session, login);
    if (userId == 0) {
        noteFailure(session, login);
        session.send(loginRefusal(texts::text(login.Language, kTextBadCredentials)));
        session.connection()->closeAfterFlush();
        return;
    }

    // A connection speaks for one user: logging in as another releases the first.
    if (const int current = session.actingUserId(); current != 0 && current != userId)
        m_presence.release(session);

    ServerContext &context = session.context();
    if (const auto previous = context.users().takeFromOtherConnection(userId, session.connection())) {
        previous->send(loginRefusal(texts::text(login.Language, kTextLoggedInElsewhere)));
        m_presence.broadcastState(userId, UserTable::kStop, false);
    }
    const std::optional<Employee> user = context.users().bindLogin(userId, session.connection(), login, context.now());
    if (!user)
        return;

    sendAccepted(session);
    sendDepartments(session);
    sendUsers(session);
    m_presence.broadcastState(userId, user->State.bytes(), false);
    m_dispatcher.runLoginSteps(session);
}

bool LoginHandler::waitBeforeVerifying(Session &session, const TCBLogin &login) const
{
    const auto &connection = session.connection();
    int delay = m_guard->delayMs(connection->peerAddress(), login.LoginName.bytes());
    for (; delay > 0; delay -= kDelayStepMs) {
        if (connection->peerHasClosed() || !connection->isConnected())
            return false;
        QThread::msleep(ulong(std::min(delay, kDelayStepMs)));
    }
    return true;
}

void LoginHandler::noteFailure(Session &session, const TCBLogin &login) const
{
    const QString address = session.connection()->peerAddress();
    m_guard->noteFailure(address, login.LoginName.bytes());
    int suppressed = 0;
    if (!m_guard->mayLogFailure(address, &suppressed))
        return;
    QString line = QStringLiteral("Failed login as %1 from %2").arg(login.LoginName.text(), address);
    if (suppressed > 0)
        line += QStringLiteral(" (%1 more failed logins from this address not logged)").arg(suppressed);
    session.context().log().write(line);
}

int LoginHandler::checkCredentials(Session &session, const TCBLogin &login) const
{
    const auto &connection = session.connection();
    const QString address = connection->peerAddress();
    if (!m_guard->acquire(address, [&] { return connection->isConnected() && !connection->peerHasClosed(); }))
        return 0;
    const struct Place {
        LoginGuard &guard;
        const QString &address;
        ~Place() { guard.release(address); }
    } place{*m_guard, address};
    const auto credentials = session.context().users().credentialsFor(login.LoginName.bytes());
    const QString password = login.Password.text();
    if (!credentials) {
        // An unknown code costs as much as a wrong password, so the answer's timing does not
        // tell which codes exist.
        static const QString unknownUserHash = passwords::hash(QStringLiteral("unknown user"));
        passwords::verify(password, unknownUserHash);
        return 0;
    }
    const passwords::Verdict verdict = passwords::verify(password, credentials->storedPassword);
    if (!verdict.ok)
        return 0;
    if (verdict.needsRehash)
        rehash(session, credentials->userId, password);
    return credentials->userId;
}

void LoginHandler::rehash(Session &session, int userId, const QString &password) const
{
    const QString stored = passwords::hash(password);
    const DbResult result = session.context().runDatabase(
        [&](DbContext &db) { UserStore(db).setStoredPassword(userId, stored); }, DbAccess::Write);
    // When the database is away the login still stands; the next one tries again.
    if (result)
        session.context().users().setStoredPassword(userId, stored);
}

void LoginHandler::sendAccepted(Session &session) const
{
    ServerContext &context = session.context();
    const TServerConfig &config = context.config();
    TCBLoginResult result{};
    result.Reserved = 1;
    result.IsLogin = 1;
    result.URL.set(config.UrlName);
    result.ServerFtp = config.ServerFtp ? 1 : 0;
    result.ClientFtp = config.ClientFtp ? 1 : 0;
    if (!config.ServerFtp && !config.FtpIP.isEmpty()) {
        // Clients go to another host's FTP server, which knows only the account configured for it.
        result.UserName.set(config.Username);
        result.Password.set(config.Password);
    } else {
        // The built-in store's own account stays the server's; each login gets its own.
        const StoreAccess::Credentials store =
            context.storeAccess()->openSession(session.actingUserId(), session.connection());
        result.UserName.setBytes(store.userName);
        result.Password.setBytes(store.password);
    }
    result.fptPort = config.FtpPort;
    result.ftpIP.set(config.FtpIP);
    result.CalendarFeed = config.calendar.Port > 0 ? 1 : 0;
    result.ftpPath.set(config.ftpPath);
    session.send<skLoginResult>(result);
}

void LoginHandler::sendDepartments(Session &session) const
{
    sendNumbered<skSendBranch>(session, session.context().departments(),
                                [](TCBSendBranch &item, const Branch &branch) {
                                    item.BranchData = branch;
                                    item.BranchData.Node = 0;
                                });
}

void LoginHandler::sendUsers(Session &session) const
{
    sendNumbered<skSendEmployee>(session, session.context().users(),
                                  [](TCBSendEmployee &item, const Employee &user) {
                                      item.EmployeeData = user;
                                      item.EmployeeData.AThread = 0;
                                  });
}
