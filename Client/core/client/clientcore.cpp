/*
 * Ties the client's parts together. It owns the settings, store, session, file transfer and server
 * search, relays their signals as its own, and turns user actions into frames for the server.
 * Frames from the session reach dispatch, which calls the receiver registered for their code; most
 * feed the store, and the rest are re-emitted as signals. The constructor picks the language
 * before building the store and the session, which both take it. start then reads the saved
 * settings and either sends the identity at once or asks for the login dialog. Each send method
 * returns false when nothing was sent.
 */
#include "clientcore.h"

#include "clientsession.h"
#include "clientstore.h"
#include "hostaddress.h"
#include "language.h"
#include "messagehistory.h"
#include "organisationmodel.h"
#include "presencedisplay.h"
#include "serversearch.h"
#include "texts.h"

#include <QStandardPaths>

namespace {

constexpr int kServerFoundText = 403;
constexpr int kTransferFailedText = 404;

// Per-user folder under the platform's generic config location, used only when the options give no
// config folder.
QString userConfigFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Vellum");
}

} // namespace

ClientCore::ClientCore()
    : ClientCore(Options{})
{
}

// An empty settingsPath or ApplicationPath in the options selects the defaults. The steps below
// run in order: the language is chosen first because the title, store and session all take it, and
// the wiring needs every part already built.
ClientCore::ClientCore(Options options, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_settings(m_options.settingsPath.isEmpty() ? settings::defaultStorePath() : m_options.settingsPath)
    , m_paths(m_options.paths.ApplicationPath.isEmpty() ? ClientPaths::standard() : m_options.paths)
{
    // Registering these types lets them travel through queued signal connections and QVariant.
    qRegisterMetaType<Balloon>();
    qRegisterMetaType<AlertRequest>();
    qRegisterMetaType<MenuState>();
    qRegisterMetaType<PresenceDisplay>();
    m_config.language = settings::chooseLanguage(
        m_options.configFolder.isEmpty() ? userConfigFolder() : m_options.configFolder, m_paths.ResPath);
    m_config.applicationTitle = texts::text(m_config.language, 8);
    m_store = std::make_unique<ClientStore>(m_config.language);
    m_session = std::make_unique<ClientSession>(m_config, *m_store, m_options.ticks);
    m_transfer = std::make_unique<FileTransfer>();
    m_search = std::make_unique<ServerSearch>();
    // Saved messages are filed under the login name and the own employee ID, which is 0 while the
    // store does not yet know who is logged in.
    m_store->setHistoryWriter([this](const TCBMsg &message) {
        const Employee *me = m_store->Me();
        return SaveMsg(m_paths.MsgPath, m_config.LoginName, me ? me->ID : 0, message);
    });
    wire();
    registerReceivers();
    // Starts from the presence shown with no employee, so that refreshPresence has something to
    // compare the first real display against.
    m_presence = presence::ChangeLblMyStateCaption(nullptr, m_config.applicationTitle, m_config.language);
}

ClientCore::~ClientCore() = default;

QString ClientCore::text(int n) const
{
    return texts::text(m_config.language, n);
}
SessionState ClientCore::sessionState() const
{
    return m_session->state();
}
MenuState ClientCore::menuState() const
{
    return m_session->menuState();
}
const Employee *ClientCore::Me() const
{
    return m_store->Me();
}

// Null until the session reaches LoggedIn, even when the store already holds an employee.
const Employee *ClientCore::loggedInMe() const
{
    return sessionState() == SessionState::LoggedIn ? Me() : nullptr;
}
const Employee *ClientCore::FindEmployeeByID(int id) const
{
    return m_store->FindEmployeeByID(id);
}
const Employee *ClientCore::FindEmployeeByName(const QString &loginName) const
{
    return m_store->FindEmployeeByName(loginName);
}
OrganisationModel &ClientCore::organisation()
{
    return m_store->organisation();
}
UnreadMessages &ClientCore::unreadMessages()
{
    return m_store->ReceivedBoardMsg();
}
FileListModel &ClientCore::fileList()
{
    return m_store->fileList();
}
BoardHeadlineModel &ClientCore::boardHeadlines()
{
    return m_store->stBoard();
}

// The store fills the second argument as it works, so a fresh string is passed on each call and
// only the returned text is kept.
QString ClientCore::FindBranchsByID(int id) const
{
    QString visited;
    return m_store->FindBranchsByID(id, visited);
}

// Connects the parts to this object. Most signals are relayed unchanged; the lambdas below add the
// steps that link the parts.
void ClientCore::wire()
{
    ClientSession *session = m_session.get();
    ClientStore *store = m_store.get();
    connect(session, &ClientSession::received, this, &ClientCore::dispatch);
    connect(session, &ClientSession::stateChanged, this, &ClientCore::sessionStateChanged);
    connect(session, &ClientSession::menuStateChanged, this, &ClientCore::menuStateChanged);
    connect(session, &ClientSession::balloon, this, &ClientCore::balloon);
    connect(session, &ClientSession::loginDialogRequested, this, &ClientCore::loginDialogRequested);
    connect(session, &ClientSession::loginRefused, this, &ClientCore::loginRefused);
    connect(session, &ClientSession::loginAccepted, this, &ClientCore::loginAccepted);
    // refreshPresence runs first, so a changed presence is announced before loggedIn and
    // loggedOut.
    connect(session, &ClientSession::loggedIn, this, [this] {
        refreshPresence();
        emit loggedIn();
    });
    connect(session, &ClientSession::loggedOut, this, [this] {
        refreshPresence();
        emit loggedOut();
    });

    // Login is chained behind loading: the session's ClientLogin runs only after the store reports
    // the organisation as loaded.
    connect(store, &ClientStore::organisationLoaded, this, [this] {
        emit organisationLoaded();
        m_session->ClientLogin();
    });
    connect(store, &ClientStore::loginWatchdogProgress, session, &ClientSession::restartLoginWatchdog);
    connect(store, &ClientStore::gauge, this, &ClientCore::gauge);
    connect(store, &ClientStore::userStateChanged, this, &ClientCore::userStateChanged);
    connect(store, &ClientStore::userNameChanged, this, &ClientCore::userNameChanged);
    connect(store, &ClientStore::meChanged, this, &ClientCore::refreshPresence);
    connect(store, &ClientStore::planResultsReady, this, &ClientCore::planResultsReady);
    connect(store, &ClientStore::boardResultsReady, this, &ClientCore::boardResultsReady);
    connect(store, &ClientStore::statusResultsReady, this, &ClientCore::statusResultsReady);
    connect(store, &ClientStore::fileListCleared, this, &ClientCore::fileListCleared);
    connect(store, &ClientStore::fileAdded, this, &ClientCore::fileAdded);
    connect(store, &ClientStore::fileDeleted, this, &ClientCore::afterFileDeleted);
    connect(store, &ClientStore::boardHeadlineAdded, this, &ClientCore::boardHeadlineAdded);
    connect(store, &ClientStore::boardHeadlineRemoved, this, &ClientCore::boardHeadlineRemoved);
    connect(store, &ClientStore::messageReceived, this, &ClientCore::messageReceived);
    connect(store, &ClientStore::alert, this, &ClientCore::alert);
    connect(store, &ClientStore::flashTray, this, &ClientCore::flashTray);
    // A short pause before the acknowledgement, without holding the main thread.
    connect(store, &ClientStore::acknowledge, this,
            [this](int id) { QTimer::singleShot(10, this, [this, id] { sendDelMsg(id); }); });

    connect(m_transfer.get(), &FileTransfer::loggingIn, this, [this] {
        emit balloon(Balloon{text(510), text(508), BalloonIcon::Information, 10});
    });
    // Byte counts are clamped to INT_MAX because gauge takes int. A 5 GB file therefore shows a
    // total of INT_MAX.
    connect(m_transfer.get(), &FileTransfer::transferStarted, this, [this](FileTransfer::Operation, qint64 total) {
        emit gauge(0, int(std::min<qint64>(total, INT_MAX)), true);
        emit transferStarted(total);
    });
    connect(m_transfer.get(), &FileTransfer::transferProgress, this, [this](qint64 done, qint64 total) {
        emit gauge(int(std::min<qint64>(done, INT_MAX)), int(std::min<qint64>(total, INT_MAX)), true);
        emit transferProgress(done, total);
    });
    connect(m_transfer.get(), &FileTransfer::finished, this,
            [this](FileTransfer::Operation operation, bool ok, const QString &error) {
                // Only uploads and downloads close the gauge and show a result balloon; any other
                // operation ends silently.
                if (operation != FileTransfer::Operation::Upload && operation != FileTransfer::Operation::Download)
                    return;
                emit gauge(0, 0, false);
                if (ok)
                    emit balloon(Balloon{text(166), text(167), BalloonIcon::Information, 10});
                else
                    emit balloon(Balloon{text(124), text(kTransferFailedText) + error, BalloonIcon::Error, 10});
                emit transferFinished(ok, error);
            });

    connect(m_search.get(), &ServerSearch::serverFound, this, [this](const QString &host, int port) {
        // Only a client with no server configured takes the first one that answers.
        if (!m_config.HostName.trimmed().isEmpty())
            return;
        // The found host serves as both name and IP. Host and port are also written to the
        // settings, so the next start uses them.
        m_config.HostName = host;
        m_config.HostIP = host;
        m_config.ServerPort = port;
        m_settings.setHostName(host);
        m_settings.setServerPort(port);
        emit serverFound(host, port);
        emit balloon(Balloon{text(113), text(kServerFoundText) + host + u':' + QString::number(port),
                             BalloonIcon::Information, 10});
    });
}

// Copies the saved session settings into m_config. The host name is resolved into HostIP only when
// one is set, and a set proxy address is replaced in place by its resolved form.
void ClientCore::readSessionSettings()
{
    m_config.LoginName = m_settings.UserName();
    m_config.Password = m_settings.Password();
    m_config.LoginState = m_settings.LoginState(m_config.language);
    m_config.PSV = m_settings.PSV();
    m_config.HostName = m_settings.HostName();
    m_config.HostIP.clear();
    if (!m_config.HostName.trimmed().isEmpty())
        util::HostToIP(m_config.HostName.trimmed(), m_config.HostIP);
    m_config.proxy.category = m_settings.ProxyCategory();
    m_config.proxy.address = m_settings.ProxyAddress();
    m_config.proxy.port = m_settings.ProxyPort();
    m_config.proxy.username = m_settings.ProxyUsername();
    m_config.proxy.password = m_settings.ProxyPassword();
    if (!m_config.proxy.address.isEmpty())
        util::HostToIP(m_config.proxy.address, m_config.proxy.address);
    m_config.ServerPort = m_settings.ServerPort();
    m_settings.MsgSound();
    m_settings.MsgTime();
    m_settings.DontPlaySound();
    m_config.AutoConnectInterval = m_settings.AutoConnectInterval();
    m_config.DontAutoConnect = m_settings.DontAutoConnect();
}

// readSessionSettings runs before the passive mode and the host check read m_config. With no host,
// a server search starts. The identity is sent at once only when the password is saved and both a
// user name and a host exist; otherwise the login dialog is requested. So a first run with empty
// settings both searches and shows the dialog. The alert of the day is emitted in every case.
void ClientCore::start(const QDate &today)
{
    m_config.MACNO = util::GetNetBIOSAddress();
    m_settings.resetClose();
    readSessionSettings();
    m_transfer->setPassive(m_config.PSV);
    emit presenceChanged(m_presence);
    emit menuStateChanged(m_session->menuState());
    if (m_config.HostName.trimmed().isEmpty())
        N18Click();
    if (m_settings.SavePass() && !m_config.LoginName.isEmpty() && !m_config.HostName.trimmed().isEmpty()) {
        m_settings.GetInit(m_config.LoginName);
        m_session->SendIdentity();
    } else {
        emit loginDialogRequested();
    }
    const DayAlert day = alertOfTheDay(today, m_config.language);
    emit alertOfTheDayReady(day.title, day.text);
}

// The user name is always saved. The password and state are saved only with savePassword;
// otherwise the password is emptied and the state reset to text 75. The trimmed values go into
// m_config before the identity is sent.
void ClientCore::login(const QString &userName, const QString &password, bool savePassword, const QString &state)
{
    m_settings.setUserName(userName.trimmed());
    if (savePassword) {
        m_settings.setSavePass(true);
        m_settings.setPassword(password.trimmed());
        m_settings.setLoginState(state.trimmed());
    } else {
        m_settings.setSavePass(false);
        m_settings.setPassword(QString());
        m_settings.setLoginState(text(75));
    }
    m_config.LoginName = userName.trimmed();
    m_config.Password = password.trimmed();
    m_config.LoginState = state.trimmed();
    m_settings.GetInit(m_config.LoginName);
    m_session->SendIdentity();
}

void ClientCore::SendIdentity()
{
    m_session->SendIdentity();
}
void ClientCore::MConnectClick()
{
    m_session->MConnectClick();
}
void ClientCore::ClientLogout()
{
    m_session->ClientLogout();
}

void ClientCore::N18Click()
{
    m_search->N18Click(m_config.ServerPort, m_config.proxy, m_options.localAddress);
}

// The toggled mode is written to the settings only when the login key already exists, but the
// transfer always takes it up.
void ClientCore::cbPSVClick()
{
    m_config.PSV = !m_config.PSV;
    if (m_settings.registry().keyExists(QString::fromLatin1(ClientSettings::LoginKey)))
        m_settings.setPSV(m_config.PSV);
    m_transfer->setPassive(m_config.PSV);
}

// presenceChanged is emitted only when the display differs from the last one emitted.
void ClientCore::refreshPresence()
{
    const PresenceDisplay display =
        presence::ChangeLblMyStateCaption(m_store->Me(), m_config.applicationTitle, m_config.language);
    if (display == m_presence)
        return;
    m_presence = display;
    emit presenceChanged(display);
}

// A free-text state is trimmed and cut to 20 characters. An empty result, whether typed or from
// stateForItem, sends nothing.
void ClientCore::chooseStateItem(int item, const QString &otherText)
{
    const QString state = item == presence::kOtherStateItem ? otherText.trimmed().left(20)
                                                            : presence::stateForItem(item, m_config.language);
    if (!state.isEmpty())
        ChangeMyState(state);
}

// With no employee the record is filled with ID 0 but never sent. Any failure, that case included,
// shows an error box and logs out.
bool ClientCore::ChangeMyState(const QString &state, bool isAutoState)
{
    const Employee *me = m_store->Me();
    TCBStateChanged record{};
    if (me)
        record.ID = me->ID;
    record.State.set(state);
    record.IsAutoState = isAutoState ? 1 : 0;
    if (me && sendFrame(toServer::frame<skStateChanged>(record)))
        return true;
    emit messageBox(MessageBoxRequest{text(124), text(159), true});
    m_session->ClientLogout();
    return false;
}

// Records the feed flag and the login host, then rebuilds the FTP settings from the current ones.
// With ServerFtp the FTP host is the login host and ftpPath keeps its earlier value. Otherwise
// ftpIP is used, or the login host when ftpIP is empty, together with the given ftpPath.
void ClientCore::loginAccepted(const TCBLoginResult &result, const QString &serverHost)
{
    m_calendarFeed = result.CalendarFeed != 0;
    m_serverHost = serverHost;
    FtpConfig ftp = m_transfer->config();
    ftp.enabled = result.ClientFtp != 0;
    if (result.ServerFtp) {
        ftp.host = serverHost;
    } else {
        ftp.host = result.ftpIP.isEmpty() ? serverHost : result.ftpIP.text();
        ftp.ftpPath = result.ftpPath.text();
    }
    ftp.passive = m_config.PSV;
    ftp.port = result.fptPort;
    ftp.userName = result.UserName.text();
    ftp.password = result.Password.text();
    m_transfer->configure(ftp);
}

// Listeners hear of the deletion first. The server copy is removed only when the file names one
// and transfer is enabled.
void ClientCore::afterFileDeleted(const TCBFile &file)
{
    emit fileDeleted(file);
    const QString stored = file.CreateFileName.text();
    if (!stored.isEmpty() && m_transfer->config().enabled)
        m_transfer->remove(stored);
}

bool ClientCore::downloadFile(const TCBFile &file, const QString &targetPath)
{
    return m_transfer->download(file.CreateFileName.text(), targetPath);
}

bool ClientCore::uploadFile(const QString &localPath, const QString &remoteName)
{
    return m_transfer->upload(localPath, remoteName);
}

// What each code arriving from the server does, made from the command list.
void ClientCore::registerReceivers()
{
    ClientSession *session = m_session.get();
    ClientStore *store = m_store.get();
    // toStore turns a ClientStore member function into a receiver that calls it on the store with
    // the decoded record.
    auto toStore = [store](auto method) { return [store, method](const auto &record) { (store->*method)(record); }; };
    m_receivers.on<skLoginResult>([session](const TCBLoginResult &result) { session->ProcessCBLoginResult(result); });
    m_receivers.on<skSendBranch>(toStore(&ClientStore::ProcessCBSendBranch));
    m_receivers.on<skSendEmployee>(toStore(&ClientStore::ProcessCBSendEmployee));
    m_receivers.on<skStateChanged>(toStore(&ClientStore::ProcessCBStateChanged));
    m_receivers.on<skNameAndPasswordChanged>(toStore(&ClientStore::ProcessCBNameAndPasswordChanged));
    m_receivers.on<skSendPlan>([this](const TCBPlan &plan) { emit planReceived(plan); });
    m_receivers.on<skDelPlan>([this](const TCBPlan &plan) { emit planDeleted(plan); });
    // An answer whose id was asked for through reloadPlan is emitted as planReloaded and its id is
    // dropped from the set. Any other answer goes to planInfoReceived.
    m_receivers.on<skPlanInfo>([this](const TCBPlanAll &plan) {
        if (m_planReloads.remove(plan.CBPlan.id))
            emit planReloaded(plan);
        else
            emit planInfoReceived(plan);
    });
    m_receivers.on<skCalendarToken>([this](const TCBCalendarToken &token) { emit calendarTokenReceived(token); });
    m_receivers.on<skBoardMSG>(toStore(&ClientStore::ProcessCBBoardMSG));
    m_receivers.on<skBoardInfo>([this](const TCBBoardMSG &board) { emit boardInfoReceived(board); });
    m_receivers.on<skDelBoard>(toStore(&ClientStore::ProcessDelBoardMsg));
    m_receivers.on<skMsg>(toStore(&ClientStore::ProcessCBMsg));
    m_receivers.on<skSendQuery>(toStore(&ClientStore::ProcessCBSendQuery));
    m_receivers.on<skQueryBoard>(toStore(&ClientStore::ProcessCBQueryBoard));
    m_receivers.on<skQueryStatus>(toStore(&ClientStore::ProcessCBSendQuryStatus));
    m_receivers.on<skFileList>(toStore(&ClientStore::ProcessCBSendFileList));
    m_receivers.on<skAddFile>(toStore(&ClientStore::ProcessCBFile));
    m_receivers.on<skDelFile>(toStore(&ClientStore::ProcessCBDelFile));
    // A download is offered only when the file has a stored name, transfer is enabled and no
    // transfer is running.
    m_receivers.on<skFileInfo>([this](const TCBFile &file) {
        if (!file.CreateFileName.isEmpty() && m_transfer->config().enabled && !m_transfer->TransferrignData())
            emit fileDownloadOffered(file);
    });
}

// Codes with no registered receiver yield an empty function and are skipped.
void ClientCore::dispatch(const Message &message)
{
    if (const auto &receiver = m_receivers[message.code])
        receiver(message);
}

bool ClientCore::sendFrame(const QByteArray &bytes)
{
    return m_session->send(bytes);
}

// Sends the own employee's seq. Before the store knows the employee, nothing is sent and the
// result is false.
bool ClientCore::sendOnlineCheck()
{
    const Employee *me = m_store->Me();
    TCBOnLineCheck check{};
    check.Seq = me ? me->seq : 0;
    return me && sendFrame(toServer::frame<skOnlineCheck>(check));
}

bool ClientCore::sendChangeNameAndPassword(const QString &name, const QString &password)
{
    const Employee *me = m_store->Me();
    if (!me)
        return false;
    TCBChangeNameAndPassword record{};
    record.ID = me->ID;
    record.Name.set(name);
    record.Password.set(password);
    return sendFrame(toServer::frame<skChangeNameAndPassword>(record));
}

bool ClientCore::sendPlan(const TCBPlanAll &plan)
{
    return sendFrame(toServer::frame<skSendPlan>(plan));
}
bool ClientCore::sendUpdatePlan(const TCBPlanAll &plan)
{
    return sendFrame(toServer::frame<skUpdatePlan>(plan));
}
bool ClientCore::sendRePlan(const TCBPlanAll &plan)
{
    return sendFrame(toServer::frame<skRePlan>(plan));
}
bool ClientCore::sendDelPlan(const TCBPlan &plan)
{
    return sendFrame(toServer::frame<skDelPlan>(plan));
}

// Only the id is filled; the full plan comes back through the skPlanInfo receiver.
bool ClientCore::sendPlanInfo(int planId)
{
    TCBPlan record{};
    record.id = planId;
    return sendFrame(toServer::frame<skPlanInfo>(record));
}

// The id is remembered only after the request went out, so a failed send leaves no entry that
// would mislabel a later answer.
bool ClientCore::reloadPlan(int planId)
{
    if (!sendPlanInfo(planId))
        return false;
    m_planReloads.insert(planId);
    return true;
}

// Asks for every plan of the given month for the own employee; the result is false while no
// employee is known.
bool ClientCore::sendUpdateAllPlan(int year, int month)
{
    const Employee *me = m_store->Me();
    if (!me)
        return false;
    const TCBUpdateWho record{me->ID, year, month};
    return sendFrame(toServer::frame<skUPdateAllPlan>(record));
}

// The ID is overwritten with the own employee's ID on a copy, so the caller's query stays
// unchanged.
bool ClientCore::sendQuery(const TCBQuery &query)
{
    const Employee *me = m_store->Me();
    if (!me)
        return false;
    TCBQuery record = query;
    record.ID = me->ID;
    return sendFrame(toServer::frame<skSendQuery>(record));
}

bool ClientCore::sendCalendarToken(int action)
{
    // An older server does not know the command and would end the connection.
    if (!m_calendarFeed)
        return false;
    TCBCalendarToken record{};
    record.Action = action;
    return sendFrame(toServer::frame<skCalendarToken>(record));
}

bool ClientCore::sendQueryCon(const TCBQueryCon &query)
{
    return sendFrame(toServer::frame<skQueryCon>(query));
}
bool ClientCore::sendBoardMsg(const TCBBoardMSG &board)
{
    return sendFrame(toServer::frame<skSendBoardMsg>(board));
}

// Only the id is filled; the answer returns through the skBoardInfo receiver as boardInfoReceived.
bool ClientCore::sendBoardInfo(int boardId)
{
    TCBBoardSub record{};
    record.id = boardId;
    return sendFrame(toServer::frame<skBoardInfo>(record));
}

bool ClientCore::sendDelBoard(const TCBBoardMSG &board)
{
    return sendFrame(toServer::frame<skDelBoard>(board));
}
bool ClientCore::sendBoardCon(const TCBBoardCon &query)
{
    return sendFrame(toServer::frame<skBoardCon>(query));
}
bool ClientCore::sendMsg(const TCBMsg &message)
{
    return sendFrame(toServer::frame<skSendMsg>(message));
}

// Called from the delayed acknowledgement set up in wire, with the id of a received message.
bool ClientCore::sendDelMsg(int messageId)
{
    const TCBDelMsg record{messageId, 1};
    return sendFrame(toServer::frame<skDelMsg>(record));
}

// The list is cleared and fileListCleared emitted even when the request then fails to send.
bool ClientCore::sendFileList()
{
    // A refresh always starts from an empty list.
    m_store->fileList().clear();
    emit fileListCleared();
    return sendFrame(toServer::frame<skFileList>());
}
bool ClientCore::sendAddFile(const TCBFile &file)
{
    return sendFrame(toServer::frame<skAddFile>(file));
}

// Only the ID is filled; the answer is handled by the skFileInfo receiver, which may offer a
// download.
bool ClientCore::sendFileInfo(int fileId)
{
    TCBFile record{};
    record.ID = fileId;
    return sendFrame(toServer::frame<skFileInfo>(record));
}

bool ClientCore::sendDelFile(const TCBFile &file)
{
    return sendFrame(toServer::frame<skDelFile>(file));
}
