/*
 * Takes the server's records one at a time, keeps the organisation, file rows, headlines, unread
 * queue and pending query batches, and emits signals for the shell to draw. Batched records carry
 * Current and Count: the first record (Current 1, or 0 for the file list) starts a new batch, and
 * the last one publishes it, with gauge updates between. Branches have to arrive before the
 * employees, because the organisation tree is rebuilt only when the last employee arrives. Message
 * and announcement ids are remembered per login, so re-deliveries after a reconnect are not shown
 * twice.
 */
#include "clientstore.h"

#include "datetimeformat.h"
#include "organisationmodel.h"
#include "texts.h"
#include "wiredate.h"

#include <algorithm>

// m_now starts as the system clock; setClock replaces it, and it decides only the announcement
// alert window.
ClientStore::ClientStore(int languageBase, QObject *parent)
    : QObject(parent)
    , m_languageBase(languageBase)
    , m_now([] { return QDateTime::currentDateTime(); })
    , m_files(languageBase)
    , m_headlines(languageBase)
    , m_organisation(new OrganisationModel(*this, languageBase, this))
{
}

ClientStore::~ClientStore() = default;

void ClientStore::setLoginName(const QString &loginName)
{
    // The same login again (a reconnect) keeps the unread queue and every id set.
    if (loginName == m_loginName)
        return;
    // The unread queue belongs to one login: it survives a reconnect, not another user.
    m_loginName = loginName;
    m_unread.clear();
    m_shownIds.clear();
    m_savedIds.clear();
    m_alertedBoardIds.clear();
}

// m_meIndex is -1 while no employee's login name matched, so Me() is then null.
const Employee *ClientStore::Me() const
{
    return m_meIndex >= 0 && m_meIndex < m_employees.size() ? &m_employees.at(m_meIndex) : nullptr;
}

const Employee *ClientStore::FindEmployeeByID(int id) const
{
    const auto found =
        std::find_if(m_employees.begin(), m_employees.end(), [id](const Employee &e) { return e.ID == id; });
    return found == m_employees.end() ? nullptr : &*found;
}

// Shares the lookup of FindEmployeeByID; the pointer goes into m_employees and goes stale when
// that vector is cleared or grows.
Employee *ClientStore::findEmployee(int id)
{
    return const_cast<Employee *>(FindEmployeeByID(id));
}

const Employee *ClientStore::FindEmployeeByName(const QString &loginName) const
{
    const auto found = std::find_if(m_employees.begin(), m_employees.end(),
                                    [&](const Employee &e) { return e.LoginName.text() == loginName; });
    return found == m_employees.end() ? nullptr : &*found;
}

// visited holds the ids already walked, comma-joined; wrapping both sides in commas keeps "12"
// from matching inside "112". With 2 and 3 under 1 and 4 under 2, a call for 1 with an empty
// visited returns "1,2,4,3". An id met again returns empty and is skipped.
QString ClientStore::FindBranchsByID(int id, QString &visited) const
{
    const QString key = u',' + QString::number(id) + u',';
    if ((u',' + visited + u',').contains(key))
        return {};
    visited += (visited.isEmpty() ? QString() : QStringLiteral(",")) + QString::number(id);
    QString result = QString::number(id);
    for (const Branch &branch : m_branchs) {
        if (branch.ParentID != id)
            continue;
        const QString below = FindBranchsByID(branch.ID, visited);
        if (below.isEmpty())
            continue;
        result += u',' + below;
        visited += u',' + result;
    }
    return result;
}

// Current 1 drops the previous list. The gauge stays visible here, since only the last employee
// record hides it.
void ClientStore::ProcessCBSendBranch(const TCBSendBranch &record)
{
    if (record.Current == 1)
        m_branchs.clear();
    Branch branch = record.BranchData;
    branch.Node = 0;
    m_branchs.append(branch);
    emit gauge(record.Current, record.Count, true);
}

void ClientStore::ProcessCBSendEmployee(const TCBSendEmployee &record)
{
    if (record.Current == 1) {
        m_employees.clear();
        m_meIndex = -1;
    }
    Employee user = record.EmployeeData;
    user.Node = 0;
    // IsMe comes from a login name match; if several employees match, m_meIndex ends on the last
    // of them.
    user.IsMe = user.LoginName.text() == m_loginName ? 1 : 0;
    if (user.IsMe)
        m_meIndex = m_employees.size();
    m_employees.append(user);
    // With Count 3, records 1 and 2 show the gauge and feed the login watchdog; record 3 hides the
    // gauge, rebuilds the tree and reports the organisation loaded.
    if (record.Current >= record.Count) {
        emit gauge(record.Count, record.Count, false);
        m_organisation->rebuild();
        emit organisationLoaded();
        return;
    }
    emit loginWatchdogProgress();
    emit gauge(record.Current, record.Count, true);
}

void ClientStore::ProcessCBStateChanged(const TCBStateChanged &record)
{
    // A state change for an id not in the list is dropped.
    Employee *user = findEmployee(record.ID);
    if (!user)
        return;
    user->State.assign(record.State);
    m_organisation->userChanged(user->ID);
    emit userStateChanged(user->ID, user->State.text());
    // Compares pointers into the same vector, so this holds only for the logged-in user's own
    // entry.
    if (user == Me())
        emit meChanged();
}

void ClientStore::ProcessCBNameAndPasswordChanged(const TCBNameAndPasswordChanged &record)
{
    Employee *user = findEmployee(record.ID);
    if (!user)
        return;
    user->Name.assign(record.Name);
    m_organisation->userChanged(user->ID);
    emit userNameChanged(user->ID, user->Name.text());
    if (user == Me())
        emit meChanged();
}

void ClientStore::ProcessCBSendQuery(const TCBSendQury &record)
{
    // A new set starts on Current 1, or when none is pending, so a batch whose first record was
    // missed still collects. std::exchange hands over the finished set and leaves m_plans null for
    // the next batch.
    if (record.Current == 1 || !m_plans)
        m_plans.reset(new PlanResultSet);
    m_plans->rows.append(record.PlanData);
    if (record.Current < record.Count) {
        emit gauge(record.Current, record.Count, true);
        return;
    }
    emit gauge(record.Current, record.Count, false);
    emit planResultsReady(std::exchange(m_plans, {}));
}

void ClientStore::ProcessCBQueryBoard(const TCBSendQuryBoard &record)
{
    if (record.Current == 1 || !m_boards)
        m_boards.reset(new BoardResultSet);
    m_boards->rows.append(record.CBBoardSub);
    if (record.Current < record.Count) {
        emit gauge(record.Current, record.Count, true);
        return;
    }
    emit gauge(record.Current, record.Count, false);
    emit boardResultsReady(std::exchange(m_boards, {}));
}

void ClientStore::ProcessCBSendQuryStatus(const TCBSendQuryStatus &record)
{
    // The status rows stay in m_statusRows after publishing (PStatusList reads them); the result
    // set gets a copy.
    if (record.Current == 1)
        m_statusRows.clear();
    m_statusRows.append(record.CBStatus);
    if (record.Current < record.Count) {
        emit gauge(record.Current, record.Count, true);
        return;
    }
    emit gauge(record.Current, record.Count, false);
    QSharedPointer<StatusResultSet> results(new StatusResultSet{m_statusRows});
    emit statusResultsReady(results);
}

void ClientStore::ProcessCBSendFileList(const TCBSendFileList &record)
{
    // The file list counts from 0, so the gauge shows Current + 1: with Count 5, record 4 shows 5
    // of 5 and hides the gauge.
    if (record.Current == 0) {
        m_files.clear();
        emit fileListCleared();
    }
    m_files.addRow(record.CBFile);
    emit fileAdded(m_files.rows().constLast());
    emit gauge(record.Current + 1, record.Count, record.Current + 1 < record.Count);
}

void ClientStore::ProcessCBFile(const TCBFile &record)
{
    // A single file published later is appended without checking its id against the rows.
    m_files.addRow(record);
    emit fileAdded(m_files.rows().constLast());
}

void ClientStore::ProcessCBDelFile(const TCBFile &record)
{
    // fileDeleted is emitted even when no row had that ID.
    m_files.removeById(record.ID);
    emit fileDeleted(record);
}

void ClientStore::ProcessCBBoardMSG(const TCBBoardSub &record)
{
    // One published while the login's list was on its way comes twice: show it once.
    if (m_headlines.contains(record.id))
        return;
    m_headlines.add(record);
    emit boardHeadlineAdded(record);
    // The login's list brings recent announcements again after a reconnect: each is alerted once.
    if (toWireDate(m_now()) - record.HintDate < 2.0 && !m_alertedBoardIds.contains(record.id)) {
        m_alertedBoardIds.insert(record.id);
        AlertRequest request;
        request.title = texts::text(m_languageBase, 164);
        request.text = BoardHeadlineModel::headlineText(record, m_languageBase);
        request.boardId = record.id;
        emit alert(request);
    }
}

void ClientStore::ProcessDelBoardMsg(const TCBBoardMSG &record)
{
    if (m_headlines.removeById(record.id))
        emit boardHeadlineRemoved(record.id);
}

void ClientStore::ProcessCBMsg(const TCBMsg &record)
{
    const int id = record.id;
    // Written already (the acknowledgement crossed a re-delivery): acknowledge again only.
    if (id != 0 && m_savedIds.contains(id)) {
        emit acknowledge(id);
        return;
    }
    // Without a history writer saved stays false, so the message is shown but never acknowledged.
    const bool saved = m_history && m_history(record);
    if (saved && id != 0)
        m_savedIds.insert(id);
    // A message shown before but not saved comes again: it is not queued or alerted twice, yet the
    // save is retried above and acknowledged below once it succeeds.
    if (id == 0 || !m_shownIds.contains(id)) {
        if (id != 0)
            m_shownIds.insert(id);
        m_unread.add(record);
        AlertRequest request;
        request.title = texts::labelled(m_languageBase, texts::text(m_languageBase, 165), record.Title.text());
        request.text =
            clientformat::shortDate(record.SendDateTime) + texts::text(m_languageBase, 162) + record.FromObj.text();
        request.msgId = 1;
        emit messageReceived(record);
        emit alert(request);
        emit flashTray();
    }
    // Unsaved messages stay on the server, which delivers them again. A generated notice
    // (id 0) was never stored: there is nothing to delete.
    if (saved && id != 0)
        emit acknowledge(id);
}

void ClientStore::logout()
{
    // Every user gets text 74 before the list is cleared, so a listener to meChanged still finds
    // Me with the stopped state.
    const QString stop = texts::text(m_languageBase, 74);
    for (Employee &user : m_employees)
        user.State.set(stop);
    if (Me())
        emit meChanged();
    // The unread queue and the id sets stay; setLoginName empties them when another user logs in.
    m_employees.clear();
    m_branchs.clear();
    m_meIndex = -1;
    m_headlines.clear();
    m_files.clear();
    emit fileListCleared();
    // Rebuilding after the lists were emptied leaves the tree with no rows.
    m_organisation->rebuild();
}
