#pragma once

#include "alertofday.h"
#include "clientevents.h"
#include "clientpaths.h"
#include "clientsettings.h"
#include "filetransfer.h"
#include "handlertable.h"
#include "records.h"
#include "resultsets.h"
#include "sessionconfig.h"

#include <QDate>
#include <QObject>
#include <QSet>
#include <QSharedPointer>
#include <QString>

#include <memory>

class BoardHeadlineModel;
class ClientSession;
class ClientStore;
class FileListModel;
class OrganisationModel;
class ServerSearch;
class UnreadMessages;
struct Message;

// The client: owns the settings, the session with its receive thread, the data store, the
// file-store session and the server search. Windows talk only to this object: they listen to
// its signals and call one send function per command. Everything runs on the main thread.
class ClientCore : public QObject
{
    Q_OBJECT

public:
    struct Options {
        QString settingsPath; // empty: the user's settings store
        ClientPaths paths; // empty ApplicationPath: the standard folders
        QString configFolder; // where set.ini is looked for first; empty: the user's config folder
        TickSource ticks = steadyTicks;
        QString localAddress; // the machine's own address for the server search; empty: looked up
    };

    ClientCore();
    explicit ClientCore(Options options, QObject *parent = nullptr);
    ~ClientCore() override;

    // Start-up: paths, language, settings, server search when no server is set, then the
    // automatic login when a password is remembered, else loginDialogRequested().
    void start(const QDate &today = QDate::currentDate());

    // ---- what windows read ----
    ClientSettings &settings() { return m_settings; }
    const ClientPaths &paths() const { return m_paths; }
    SessionConfig &config() { return m_config; }
    int language() const { return m_config.language; }
    QString text(int n) const;
    SessionState sessionState() const;
    MenuState menuState() const;
    PresenceDisplay presence() const { return m_presence; }
    const Employee *Me() const;
    // Me while the session is logged in, null otherwise: what a window needs before it sends.
    const Employee *loggedInMe() const;
    const Employee *FindEmployeeByID(int id) const;
    const Employee *FindEmployeeByName(const QString &loginName) const;
    QString FindBranchsByID(int id) const;
    ClientStore &store() { return *m_store; }
    OrganisationModel &organisation();
    UnreadMessages &unreadMessages();
    FileListModel &fileList();
    BoardHeadlineModel &boardHeadlines();
    FileTransfer &transfer() { return *m_transfer; }
    ClientSession &session() { return *m_session; }
    ServerSearch &serverSearch() { return *m_search; }
    bool TransferrignData() const { return m_transfer->TransferrignData(); }

    // ---- user actions ----
    // The login dialog's answer (Login steps 3 to 6).
    void login(const QString &userName, const QString &password, bool savePassword, const QString &state);
    void SendIdentity();
    void MConnectClick();
    void ClientLogout();
    void N18Click();
    void cbPSVClick();
    // NS1..NS9; NS8 with the text the user typed.
    void chooseStateItem(int item, const QString &otherText = QString());
    // Sends skStateChanged; on failure the error box (159/124) and a logout.
    bool ChangeMyState(const QString &state, bool isAutoState = false);
    // After the user picked a target for an offered file (ProcessCBFileInfo).
    bool downloadFile(const TCBFile &file, const QString &targetPath);
    bool uploadFile(const QString &localPath, const QString &remoteName);

    // ---- one send function per command; false when it could not go out ----
    bool sendOnlineCheck();
    bool sendChangeNameAndPassword(const QString &name, const QString &password);
    bool sendPlan(const TCBPlanAll &plan); // skSendPlan
    bool sendUpdatePlan(const TCBPlanAll &plan); // skUpdatePlan
    bool sendRePlan(const TCBPlanAll &plan); // skRePlan
    bool sendDelPlan(const TCBPlan &plan); // skDelPlan
    bool sendPlanInfo(int planId); // skPlanInfo, only id filled
    // skPlanInfo for an open editor: the answer comes as planReloaded, not as a new window.
    bool reloadPlan(int planId);
    bool sendUpdateAllPlan(int year, int month); // skUPdateAllPlan for Me
    bool sendQuery(const TCBQuery &query); // skSendQuery, ID = Me
    bool sendQueryCon(const TCBQueryCon &query); // skQueryCon
    // skCalendarToken: only to a server whose login answer offered the calendar feed.
    bool sendCalendarToken(int action);
    bool calendarFeedOffered() const { return m_calendarFeed; }
    // The server host this client logs in to: it names the server in exported UIDs and feed addresses.
    QString serverHost() const { return m_serverHost; }
    bool sendBoardMsg(const TCBBoardMSG &board); // skSendBoardMsg
    bool sendBoardInfo(int boardId); // skBoardInfo, only id filled
    bool sendDelBoard(const TCBBoardMSG &board); // skDelBoard
    bool sendBoardCon(const TCBBoardCon &query); // skBoardCon
    bool sendMsg(const TCBMsg &message); // skSendMsg
    bool sendDelMsg(int messageId); // skDelMsg, TypeID 1
    bool sendFileList(); // skFileList, no record
    bool sendAddFile(const TCBFile &file); // skAddFile
    bool sendFileInfo(int fileId); // skFileInfo, only ID filled
    bool sendDelFile(const TCBFile &file); // skDelFile, the row's full record

signals:
    // Session and login
    void sessionStateChanged(SessionState state);
    void menuStateChanged(const MenuState &menu);
    void presenceChanged(const PresenceDisplay &presence);
    void loginDialogRequested();
    void loggedIn();
    void loggedOut();
    void loginRefused(const QString &result);
    void balloon(const Balloon &balloon);
    void messageBox(const MessageBoxRequest &request);
    void alert(const AlertRequest &alert);
    void flashTray();
    void gauge(int current, int count, bool visible);
    void alertOfTheDayReady(const QString &title, const QString &text);
    void serverFound(const QString &host, int port);

    // Organisation and presence
    void organisationLoaded();
    void userStateChanged(int userId, const QString &state);
    void userNameChanged(int userId, const QString &name);

    // Plans (the board places them)
    void planReceived(const TCBPlan &plan); // skSendPlan headline
    void planDeleted(const TCBPlan &plan); // skDelPlan
    void planInfoReceived(const TCBPlanAll &plan); // skPlanInfo: open the plan editor
    void planReloaded(const TCBPlanAll &plan); // skPlanInfo asked by reloadPlan()
    void calendarTokenReceived(const TCBCalendarToken &answer); // skCalendarToken

    // Announcements
    void boardHeadlineAdded(const TCBBoardSub &headline);
    void boardHeadlineRemoved(int boardId);
    void boardInfoReceived(const TCBBoardMSG &board); // skBoardInfo: open the announcement

    // Messages: saved to the history and queued in unreadMessages()
    void messageReceived(const TCBMsg &message);

    // Shared files
    void fileListCleared();
    void fileAdded(const TCBFile &file);
    void fileDeleted(const TCBFile &file);
    void fileDownloadOffered(const TCBFile &file); // skFileInfo: ask the user where to save

    // Query answers, one result set each
    void planResultsReady(QSharedPointer<PlanResultSet> results);
    void boardResultsReady(QSharedPointer<BoardResultSet> results);
    void statusResultsReady(QSharedPointer<StatusResultSet> results);

    // File store
    void transferStarted(qint64 total);
    void transferProgress(qint64 done, qint64 total);
    void transferFinished(bool ok, const QString &error);

private:
    void registerReceivers();
    void dispatch(const Message &message);
    void wire();
    void refreshPresence();
    void loginAccepted(const TCBLoginResult &result, const QString &serverHost);
    void readSessionSettings();
    void afterFileDeleted(const TCBFile &file);
    bool sendFrame(const QByteArray &frame);

    Options m_options;
    ClientSettings m_settings;
    ClientPaths m_paths;
    SessionConfig m_config;
    std::unique_ptr<ClientStore> m_store;
    std::unique_ptr<ClientSession> m_session;
    std::unique_ptr<FileTransfer> m_transfer;
    std::unique_ptr<ServerSearch> m_search;
    PresenceDisplay m_presence;
    QString m_pendingDelete; // stored file to delete once the file store is logged in
    HandlerTable<Direction::ToClient> m_receivers;
    QSet<int> m_planReloads; // plans asked for by open editors
    bool m_calendarFeed = false;
    QString m_serverHost;
};

Q_DECLARE_METATYPE(TCBPlan)
Q_DECLARE_METATYPE(TCBPlanAll)
Q_DECLARE_METATYPE(TCBBoardMSG)
