#include "tfsendmsg.h"

#include "attachmentrow.h"
#include "clientcore.h"
#include "messagebox.h"
#include "sendqueue.h"
#include "textlimits.h"
#include "tseluserform.h"

#include <QButtonGroup>
#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace messages;

TFSendMsg::TFSendMsg(ClientCore &core, QWidget *parent)
    : QDialog(parent)
    , m_core(core)
    , m_everybody(new QRadioButton(core.text(501)))
    , m_departments(new QRadioButton(core.text(502)))
    , m_persons(new QRadioButton(core.text(503)))
    , m_audience(new QButtonGroup(this))
    , m_toObj(new QLineEdit)
    , m_pick(new QPushButton(core.text(517)))
    , m_title(new QLineEdit)
    , m_content(new QPlainTextEdit)
    , m_send(new QPushButton(core.text(270)))
    , m_attachment(new AttachmentRow(core, u'm'))
    , m_queue(new SendQueue([this](int index) { return m_core.sendMsg(m_records[index]); }, this))
{
    setWindowTitle(core.text(500));
    m_audience->addButton(m_everybody, Everybody);
    m_audience->addButton(m_departments, Departments);
    m_audience->addButton(m_persons, Persons);
    m_persons->setChecked(true);
    const Employee *me = core.Me();
    const int sendId = me ? me->SendID : 0;
    m_everybody->setVisible(mayChooseEverybody(sendId));
    m_send->setVisible(maySend(sendId));
    m_send->setEnabled(me != nullptr);
    m_toObj->setEnabled(false);
    m_pick->setFixedWidth(32);

    auto *audience = new QHBoxLayout;
    audience->addWidget(m_everybody);
    audience->addWidget(m_departments);
    audience->addWidget(m_persons);
    audience->addStretch();
    auto *recipients = new QHBoxLayout;
    recipients->addWidget(m_toObj, 1);
    recipients->addWidget(m_pick);
    auto *form = new QFormLayout;
    form->addRow(audience);
    form->addRow(core.text(504), recipients);
    form->addRow(core.text(505), m_title);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_attachment, 1);
    buttons->addWidget(m_send);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_content, 1);
    layout->addLayout(buttons);
    resize(420, 320);
    setTabOrder(m_persons, m_pick);
    setTabOrder(m_pick, m_title);
    setTabOrder(m_title, m_content);
    m_title->setFocus();

    connect(m_audience, &QButtonGroup::idClicked, this, &TFSendMsg::chooseAudience);
    connect(m_pick, &QPushButton::clicked, this, &TFSendMsg::bsSkinButton1Click);
    connect(m_send, &QPushButton::clicked, this, &TFSendMsg::bsSendClick);
    common::limitToBytes(m_title, kTitleBytes);
    common::limitToBytes(m_content, kContentBytes);
    connect(m_queue, &SendQueue::finished, this, &QDialog::accept);
    connect(m_queue, &SendQueue::failed, this, &TFSendMsg::sendFailed);
}

void TFSendMsg::preset(const SendMsgPreset &preset)
{
    if (const Employee *user = preset.userId ? m_core.FindEmployeeByID(preset.userId) : nullptr)
        setRecipients({user->ID}, {user->LoginName.text()});
    m_title->setText(fitBytes(preset.title, kTitleBytes));
}

void TFSendMsg::chooseAudience(int typeId)
{
    // The ids held belong to the former audience: persons are no departments.
    if (typeId != m_draft.typeId)
        setRecipients({}, {});
    m_draft.typeId = typeId;
    m_audience->button(typeId)->setChecked(true);
    m_pick->setEnabled(typeId != Everybody);
}

void TFSendMsg::setRecipients(const QVector<int> &ids, const QStringList &names)
{
    m_chosenIds = ids;
    m_chosenNames = names;
    m_toObj->setText(names.join(u','));
}

void TFSendMsg::bsSkinButton1Click()
{
    m_pick->setEnabled(false);
    auto *picker = new TSelUserForm(m_core, this);
    picker->setAttribute(Qt::WA_DeleteOnClose);
    const Employee *me = m_core.Me();
    picker->Roleid = me ? me->SendID : 0;
    picker->typeid_ = m_draft.typeId;
    connect(picker, &QDialog::accepted, this, [this, picker] {
        const picker::PickerChoice choice = picker->choice();
        setRecipients(choice.ids, choice.names);
        if (choice.overLimit)
            tell(m_draft.typeId == Departments ? 169 : 92);
    });
    connect(picker, &QDialog::finished, this, [this] { m_pick->setEnabled(m_draft.typeId != Everybody); });
    picker->open();
}

void TFSendMsg::tell(int textNumber)
{
    emit told(textNumber);
    common::showMessage(this, m_core.text(113), m_core.text(textNumber),
                        textNumber == 158 || textNumber == 518 ? QMessageBox::Warning : QMessageBox::Information);
}

void TFSendMsg::bsSendClick()
{
    if (m_queue->isRunning())
        return;
    m_draft.title = m_title->text();
    m_draft.content = m_content->toPlainText();
    m_draft.recipientsText = m_toObj->text();
    m_draft.roomInfo = m_chosenIds;
    m_draft.trueFileName = m_attachment->trueFileName();
    m_draft.fileName = m_attachment->fileName();
    if (const int problem = checkDraft(m_draft, m_core.TransferrignData() || m_attachment->isUploading())) {
        tell(problem);
        return;
    }
    const Employee *me = m_core.loggedInMe();
    if (!me) {
        tell(158);
        return;
    }
    m_send->setEnabled(false);
    m_records = messageRecords(m_draft, me->Name.text(), QDateTime::currentDateTime());
    m_queue->start(int(m_records.size()), pauseAfter(m_draft));
}

void TFSendMsg::sendFailed(int sent)
{
    // Those who got it leave the recipients; the rest stay for another try.
    if (m_draft.typeId != Everybody && sent > 0)
        setRecipients(m_chosenIds.mid(sent), m_chosenNames.mid(sent));
    m_send->setEnabled(true);
    tell(sent == 0 ? 158 : 518);
}
