#pragma once

#include "boardheadlinemodel.h"
#include "clientevents.h"
#include "filelistmodel.h"
#include "records.h"
#include "resultsets.h"
#include "unreadmessages.h"

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QSharedPointer>
#include <QString>
#include <QVector>

#include <functional>

class OrganisationModel;

// The client's data store: the organisation (Employees, Branchs, Me), received messages not
// yet read, the shared-file rows, the announcement headlines and the query batches under way.
// Lives on the main thread; the handlers run there, one record at a time.
class ClientStore : public QObject
{
    Q_OBJECT

public:
    // Appends a message to the history; false when it could not be written.
    using HistoryWriter = std::function<bool(const TCBMsg &message)>;

    ClientStore(int languageBase, QObject *parent = nullptr);
    ~ClientStore() override;

    int languageBase() const { return m_languageBase; }
    void setLoginName(const QString &loginName);
    const QString &loginName() const { return m_loginName; }
    void setHistoryWriter(HistoryWriter writer) { m_history = std::move(writer); }
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }

    const QVector<Employee> &Employees() const { return m_employees; }
    const QVector<Branch> &Branchs() const { return m_branchs; }
    const Employee *Me() const;
    const Employee *FindEmployeeByID(int id) const;
    const Employee *FindEmployeeByName(const QString &loginName) const;
    // The department and every department below it, depth first, comma-separated; ends on loops.
    QString FindBranchsByID(int id, QString &visited) const;

    UnreadMessages &ReceivedBoardMsg() { return m_unread; }
    FileListModel &fileList() { return m_files; }
    BoardHeadlineModel &stBoard() { return m_headlines; }
    OrganisationModel &organisation() { return *m_organisation; }
    const QVector<TCBStatus> &PStatusList() const { return m_statusRows; }

    // Handlers of the records that arrive.
    void ProcessCBSendBranch(const TCBSendBranch &record);
    void ProcessCBSendEmployee(const TCBSendEmployee &record);
    void ProcessCBStateChanged(const TCBStateChanged &record);
    void ProcessCBNameAndPasswordChanged(const TCBNameAndPasswordChanged &record);
    void ProcessCBSendQuery(const TCBSendQury &record);
    void ProcessCBQueryBoard(const TCBSendQuryBoard &record);
    void ProcessCBSendQuryStatus(const TCBSendQuryStatus &record);
    void ProcessCBSendFileList(const TCBSendFileList &record);
    void ProcessCBFile(const TCBFile &record);
    void ProcessCBDelFile(const TCBFile &record);
    void ProcessCBBoardMSG(const TCBBoardSub &record);
    void ProcessDelBoardMsg(const TCBBoardMSG &record);
    void ProcessCBMsg(const TCBMsg &record);

    // Logout: every user "Stop", then the organisation, the unread queue (when another user
    // logs in next), the headlines and the file rows are emptied.
    void logout();

signals:
    // The gauge: position current of count; hidden when visible is false.
    void gauge(int current, int count, bool visible);
    void organisationLoaded();
    void loginWatchdogProgress();
    void userStateChanged(int userId, const QString &state);
    void userNameChanged(int userId, const QString &name);
    void meChanged();
    void planResultsReady(QSharedPointer<PlanResultSet> results);
    void boardResultsReady(QSharedPointer<BoardResultSet> results);
    void statusResultsReady(QSharedPointer<StatusResultSet> results);
    void fileListCleared();
    void fileAdded(const TCBFile &file);
    // The row left the list; the stored file is to be deleted from the file store.
    void fileDeleted(const TCBFile &file);
    void boardHeadlineAdded(const TCBBoardSub &headline);
    void boardHeadlineRemoved(int id);
    void messageReceived(const TCBMsg &message);
    // skDelMsg is due for this message: it was saved to the history.
    void acknowledge(int messageId);
    void alert(const AlertRequest &alert);
    void flashTray();

private:
    Employee *findEmployee(int id);

    int m_languageBase;
    QString m_loginName;
    HistoryWriter m_history;
    std::function<QDateTime()> m_now;
    QVector<Employee> m_employees;
    QVector<Branch> m_branchs;
    int m_meIndex = -1;
    UnreadMessages m_unread;
    FileListModel m_files;
    BoardHeadlineModel m_headlines;
    OrganisationModel *m_organisation;
    QSharedPointer<PlanResultSet> m_plans;
    QSharedPointer<BoardResultSet> m_boards;
    QVector<TCBStatus> m_statusRows;
    // Message ids shown to this login, and those written to its history.
    QSet<int> m_shownIds;
    QSet<int> m_alertedBoardIds; // announcements alerted once for this login, across reconnects
    QSet<int> m_savedIds;
};

Q_DECLARE_METATYPE(TCBFile)
Q_DECLARE_METATYPE(TCBBoardSub)
Q_DECLARE_METATYPE(TCBMsg)
