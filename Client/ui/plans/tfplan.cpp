/*
 * Shows one plan in a dialog, either new or received from the server, and lets the current user
 * act on it within the rights that plans::FormShow grants. OK reads the controls into a PlanDraft
 * and fills it into one record per chosen recipient. It then starts a SendQueue, which sends the
 * records one at a time with a pause between them and accepts the dialog once all went out. A
 * failed send keeps the dialog open and drops whoever already got the plan. For an existing plan,
 * a server notice about that plan reloads it, and reload merges the user's unsent edits with the
 * fresh copy, using m_shown as the common base. Delete sends one request and closes after a pause.
 */
#include "tfplan.h"

#include "attachmentdownload.h"
#include "attachmentrow.h"
#include "clientcore.h"
#include "messagebox.h"
#include "planreload.h"
#include "sendqueue.h"
#include "textlimits.h"
#include "tseluserform.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>

using namespace plans;

TFPlan::TFPlan(ClientCore &core, const TCBPlanAll &plan, const QDate &boardDay, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_core(core)
    , m_plan(plan)
    , m_toObj(new QLineEdit)
    , m_bselect(new QPushButton(core.text(517)))
    , m_title(new QLineEdit)
    , m_beginDate(new QDateEdit)
    , m_tTime(new QTimeEdit)
    , m_fromName(new QLineEdit)
    , m_status(new QComboBox)
    , m_priority(new QComboBox)
    , m_attachment(new AttachmentRow(core, u'p'))
    , m_content(new QPlainTextEdit)
    , m_doText(new QPlainTextEdit)
    , m_reText(new QPlainTextEdit)
    , m_ok(new QPushButton(core.text(24)))
    , m_delete(new QPushButton(core.text(45)))
    , m_queue(new messages::SendQueue(
          [this](int index) {
              const TCBPlanAll &record = m_records[index];
              // Every record uses the same command, chosen from the plan and the current user's
              // id, which is 0 without a user. UpdatePlan, like any value the switch does not
              // return on, falls through to sendUpdatePlan.
              switch (commandFor(m_plan, m_core.Me() ? m_core.Me()->ID : 0)) {
              case PlanCommand::SendPlan: return m_core.sendPlan(record);
              case PlanCommand::RePlan: return m_core.sendRePlan(record);
              case PlanCommand::UpdatePlan: break;
              }
              return m_core.sendUpdatePlan(record);
          },
          this))
{
    setWindowTitle(core.text(10));
    buildLayout();
    FormShow(boardDay);

    common::limitToBytes(m_title, kTitleBytes);
    common::limitToBytes(m_content, kContentBytes);
    common::limitToBytes(m_doText, kMemoBytes);
    common::limitToBytes(m_reText, kMemoBytes);
    // Mouse double-clicks reach a QPlainTextEdit through its viewport, so the memos are watched
    // there. Key presses reach the editor itself, which is why m_content is watched as well.
    for (QPlainTextEdit *memo : {m_content, m_doText, m_reText})
        memo->viewport()->installEventFilter(this);
    m_content->installEventFilter(this);
    m_attachment->nameLabel()->installEventFilter(this);

    connect(m_bselect, &QPushButton::clicked, this, &TFPlan::bselectClick);
    connect(m_ok, &QPushButton::clicked, this, &TFPlan::BitBtn1Click);
    connect(m_delete, &QPushButton::clicked, this, &TFPlan::bsSkinSpeedButton4Click);
    connect(m_attachment, &AttachmentRow::attached, this, &TFPlan::showAttachmentAsLink);
    // Only a finished queue closes the dialog; a failure leaves it open for another try.
    connect(m_queue, &messages::SendQueue::finished, this, &QDialog::accept);
    connect(m_queue, &messages::SendQueue::failed, this, &TFPlan::sendFailed);
    // A new plan has no id on the server yet, so nothing can be reloaded.
    if (!isNew(m_plan)) {
        connect(&m_core, &ClientCore::messageReceived, this, [this](const TCBMsg &message) {
            // A notice about this plan makes the core fetch it again; the fresh copy comes back
            // through planReloaded into reload().
            if (isNoticeFor(message, m_plan.CBPlan.id))
                m_core.reloadPlan(m_plan.CBPlan.id);
        });
        connect(&m_core, &ClientCore::planReloaded, this, &TFPlan::reload);
    }
    // The dialog is at least 480 pixels wide and as tall as its layout asks, and the size is then
    // fixed.
    setFixedSize(sizeHint().expandedTo(QSize(480, 0)));
}

void TFPlan::buildLayout()
{
    m_toObj->setEnabled(false);
    m_bselect->setFixedWidth(32);
    m_fromName->setEnabled(false);
    m_beginDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_beginDate->setCalendarPopup(true);
    m_tTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    // Each editor is made wide enough for its widest text plus a fixed margin.
    m_beginDate->setMinimumWidth(m_beginDate->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00")) + 48);
    m_tTime->setMinimumWidth(m_tTime->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00")) + 40);
    m_content->setMinimumHeight(160);
    for (QPlainTextEdit *memo : {m_doText, m_reText})
        memo->setFixedHeight(memo->fontMetrics().lineSpacing() * 4 + 12);

    auto *recipients = new QHBoxLayout;
    recipients->addWidget(m_toObj, 1);
    recipients->addWidget(m_bselect);
    auto *when = new QHBoxLayout;
    when->addWidget(m_beginDate, 1);
    when->addWidget(m_tTime, 1);
    auto *attachment = new QHBoxLayout;
    attachment->addWidget(new QLabel(m_core.text(246)));
    attachment->addWidget(m_attachment, 1);

    // Labels sit in columns 0 and 2 and fields in columns 1 and 3. Stretch on both field columns
    // splits any extra width between them.
    auto *grid = new QGridLayout;
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    const auto label = [this](int n) { return new QLabel(m_core.text(n)); };
    grid->addWidget(label(257), 0, 0);
    grid->addLayout(recipients, 0, 1, 1, 3);
    grid->addWidget(label(263), 1, 0);
    grid->addWidget(m_title, 1, 1, 1, 3);
    grid->addWidget(label(21), 2, 0);
    grid->addLayout(when, 2, 1);
    grid->addWidget(label(87), 2, 2);
    grid->addWidget(m_fromName, 2, 3);
    grid->addWidget(label(23), 3, 0);
    grid->addWidget(m_status, 3, 1);
    grid->addWidget(label(94), 3, 2);
    grid->addWidget(m_priority, 3, 3);
    grid->addLayout(attachment, 4, 0, 1, 4);
    grid->addWidget(label(22), 5, 0, Qt::AlignTop);
    grid->addWidget(m_content, 5, 1, 1, 3);
    grid->addWidget(label(259), 6, 0, Qt::AlignTop);
    grid->addWidget(m_doText, 6, 1, 1, 3);
    grid->addWidget(label(258), 7, 0, Qt::AlignTop);
    grid->addWidget(m_reText, 7, 1, 1, 3);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_delete);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(buttons);
}

void TFPlan::FormShow(const QDate &boardDay)
{
    const TCBPlan &p = m_plan.CBPlan;
    // Combo indices serve directly as values: status 0 to 2 and priority 0 to 3, as showDraft and
    // draft() read and write them.
    for (int n : {28, 29, 30})
        m_status->addItem(m_core.text(n));
    for (int n : {95, 96, 97, 98})
        m_priority->addItem(m_core.text(n));
    if (isNew(m_plan)) {
        m_status->setCurrentIndex(p.Status);
        m_priority->setCurrentIndex(p.priority);
        m_beginDate->setDate(boardDay.isValid() ? boardDay : QDate::currentDate());
        m_tTime->setTime(QTime::currentTime());
    } else {
        m_toObj->setText(p.ToName.wholeText());
        m_fromName->setText(p.FromName.wholeText());
        showDraft(draftOf(m_plan));
        // m_shown keeps the controls as they showed the received plan, the base that reload()
        // merges against.
        m_shown = draft();
    }
    applyRights();
}

void TFPlan::showDraft(const PlanDraft &d)
{
    m_status->setCurrentIndex(d.status);
    m_priority->setCurrentIndex(d.priority);
    m_beginDate->setDate(d.day);
    m_tTime->setTime(d.time);
    m_title->setText(d.title);
    m_content->setPlainText(d.content);
    m_doText->setPlainText(d.doText);
    m_reText->setPlainText(d.reText);
    m_attachment->setAttachment(d.trueFileName, d.fileName);
    if (!m_attachment->fileName().isEmpty())
        showAttachmentAsLink();
}

void TFPlan::reload(const TCBPlanAll &fresh)
{
    // What goes out while the queue runs was filled already; a gone plan keeps the old copy.
    if (fresh.CBPlan.id != m_plan.CBPlan.id || isGone(fresh) || m_queue->isRunning())
        return;
    // The user's edits must be read before showDraft overwrites the controls. The fresh copy is
    // then read back through draft(), so all three drafts handed to mergeDraft have the same form.
    const PlanDraft edited = draft();
    m_plan = fresh;
    showDraft(draftOf(fresh));
    const PlanDraft freshShown = draft();
    showDraft(mergeDraft(m_shown, edited, freshShown));
    m_shown = freshShown;
    // Rights are worked out again because the fresh copy may change what this user may do.
    applyRights();
}

void TFPlan::applyRights()
{
    const Employee *me = m_core.Me();
    // Without a logged-in user the rights are worked out for id 0.
    m_rights = plans::FormShow(m_plan, me ? me->ID : 0);
    m_bselect->setEnabled(m_rights.chooseRecipients);
    m_beginDate->setEnabled(m_rights.chooseWhen);
    m_tTime->setEnabled(m_rights.chooseWhen);
    m_priority->setEnabled(m_rights.chooseWhen);
    m_ok->setVisible(m_rights.send);
    // Nothing goes out in the name of nobody.
    m_ok->setEnabled(me != nullptr);
    m_attachment->button()->setVisible(m_rights.attach);
    m_content->setReadOnly(!m_rights.editContent);
    m_doText->setReadOnly(!m_rights.editDoText);
    m_reText->setReadOnly(!m_rights.editReText);
    m_delete->setVisible(m_rights.remove);
}

bool TFPlan::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_content && event->type() == QEvent::KeyPress) {
        // Typing in the content moves the status by statusAfterKey. The key is not consumed, so
        // the text still changes.
        m_status->setCurrentIndex(statusAfterKey(m_status->currentIndex()));
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == m_attachment->nameLabel()) {
            Label8DblClick();
            // Returning true consumes the double-click, so the label does nothing else with it.
            return true;
        }
        // After the memo selected the word under the mouse, that selection goes to the clipboard.
        for (QPlainTextEdit *memo : {m_content, m_doText, m_reText}) {
            if (watched == memo->viewport())
                QTimer::singleShot(0, memo, &QPlainTextEdit::copy);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFPlan::setRecipients(const QVector<int> &ids, const QStringList &names)
{
    m_chosenIds = ids;
    m_chosenNames = names;
    // ids and names are parallel lists: entry i of each belongs to the same person. BitBtn1Click
    // and sendFailed both rely on this.
    m_toObj->setText(names.join(u','));
}

void TFPlan::bselectClick()
{
    const Employee *me = m_core.Me();
    auto *picker = new TSelUserForm(m_core, this);
    // The picker frees itself when closed. open() returns at once, and the choice arrives through
    // accepted.
    picker->setAttribute(Qt::WA_DeleteOnClose);
    picker->typeid_ = 0;
    picker->Roleid = me ? me->LevelID : 0;
    connect(picker, &QDialog::accepted, this, [this, picker] {
        const picker::PickerChoice choice = picker->choice();
        setRecipients(choice.ids, choice.names);
        if (choice.overLimit)
            tell(92);
    });
    picker->open();
}

PlanDraft TFPlan::draft() const
{
    PlanDraft d;
    d.day = m_beginDate->date();
    d.time = m_tTime->time();
    d.title = m_title->text();
    // A status the editor does not offer (paused) stays as it is.
    d.status = m_status->currentIndex() >= 0 ? m_status->currentIndex() : m_plan.CBPlan.Status;
    d.priority = m_priority->currentIndex() >= 0 ? m_priority->currentIndex() : m_plan.CBPlan.priority;
    d.content = m_content->toPlainText();
    d.doText = m_doText->toPlainText();
    d.reText = m_reText->toPlainText();
    d.trueFileName = m_attachment->trueFileName();
    d.fileName = m_attachment->fileName();
    return d;
}

bool TFPlan::transferRunning()
{
    if (!m_core.TransferrignData() && !m_attachment->isUploading())
        return false;
    emit m_core.balloon(Balloon{m_core.text(510), m_core.text(146), BalloonIcon::Information, 10});
    emit told(146);
    return true;
}

void TFPlan::BitBtn1Click()
{
    // This guards against a second click while records or a file transfer are still going out.
    if (m_queue->isRunning() || transferRunning())
        return;
    const Employee *me = m_core.loggedInMe();
    if (!me) {
        tell(kNotConnectedText);
        return;
    }
    QVector<int> skipped;
    // recipientRecords builds the records from the filled plan and the chosen ids, looking up each
    // id's login name; it reports the ids it could not use in skipped.
    const TCBPlanAll filled = fillPlan(m_plan, draft(), *me);
    m_records = recipientRecords(
        filled, m_chosenIds,
        [this](int id) {
            const Employee *user = m_core.FindEmployeeByID(id);
            return user ? user->LoginName.text() : QString();
        },
        &skipped);
    if (!skipped.isEmpty()) {
        // Recipients no longer in the organisation leave the list; the user sends again.
        QVector<int> ids;
        QStringList names;
        QStringList gone;
        // If the chosen ids are 5, 7 and 9 and only 7 is skipped, the names of 5 and 9 stay, 7's
        // name goes into gone, and the ids become 5 and 9.
        for (int i = 0; i < m_chosenIds.size(); ++i)
            (skipped.contains(m_chosenIds[i]) ? gone : names).append(m_chosenNames.value(i));
        for (int id : m_chosenIds) {
            if (!skipped.contains(id))
                ids.append(id);
        }
        setRecipients(ids, names);
        tell(551, gone.join(u','));
        return;
    }
    if (m_records.isEmpty()) {
        tell(kNoRecipientText);
        return;
    }
    // OK is enabled again only by sendFailed. On success the dialog closes instead.
    m_ok->setEnabled(false);
    // The queue sends one record per step, waiting kPauseMs between them.
    m_queue->start(int(m_records.size()), kPauseMs);
}

void TFPlan::sendFailed(int sent)
{
    // Those who got it leave the recipients; the rest stay for another try.
    if (isNew(m_plan) && sent > 0)
        setRecipients(m_chosenIds.mid(sent), m_chosenNames.mid(sent));
    m_ok->setEnabled(true);
    // A count of zero means nothing went out, which is reported as not connected, with a warning
    // icon.
    tell(sent == 0 ? kNotConnectedText : 552);
}

void TFPlan::bsSkinSpeedButton4Click()
{
    // The button is disabled so the request cannot go twice. It comes back only when the send
    // fails; on success the dialog closes after kPauseMs.
    m_delete->setEnabled(false);
    if (!m_core.sendDelPlan(m_plan.CBPlan)) {
        m_delete->setEnabled(true);
        tell(kNotConnectedText);
        return;
    }
    QTimer::singleShot(kPauseMs, this, &QDialog::accept);
}

void TFPlan::showAttachmentAsLink()
{
    QLabel *name = m_attachment->nameLabel();
    name->setStyleSheet(QStringLiteral("color: #1c4fd8; text-decoration: underline;"));
    name->setToolTip(m_core.text(247));
}

void TFPlan::Label8DblClick()
{
    const QString stored = m_attachment->fileName();
    const QString trueName = m_attachment->trueFileName();
    // A download needs both the stored name and the name the user sees.
    if (stored.isEmpty() || trueName.isEmpty())
        return;
    downloadAttachment(m_core, this, stored, trueName);
}

void TFPlan::tell(int textNumber, const QString &detail)
{
    emit told(textNumber);
    common::showMessage(this, m_core.text(113), m_core.text(textNumber) + detail,
                        textNumber == kNotConnectedText ? QMessageBox::Warning : QMessageBox::Information);
}
