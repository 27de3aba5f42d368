/*
 * Implements the announcement dialog. The constructor builds the form, and FormShow fills it from
 * the record and from the view rules that boardView derives for the current user. The button slots
 * check the input, build the record and send or delete it through the core. A successful send or
 * delete starts a 100 ms single-shot timer that accepts the dialog; while that timer runs, further
 * clicks are ignored. A failed send or delete re-enables its button and keeps the dialog open.
 */
#include "tfboard.h"

#include "attachmentdownload.h"
#include "attachmentrow.h"
#include "clientcore.h"
#include "messagebox.h"
#include "textlimits.h"
#include "tseluserform.h"
#include "wiredate.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace announcements;

namespace {
constexpr int kErrorTitleText = 575; // "出错"
// The delay between a successful send or delete and the dialog closing.
constexpr int kSendPauseMs = 100;

QPushButton *pickButton(ClientCore &core)
{
    // A narrow fixed-width button, used for both pickers.
    auto *button = new QPushButton(core.text(517));
    button->setFixedWidth(32);
    return button;
}
} // namespace

TFBoard::TFBoard(ClientCore &core, QWidget *parent)
    : TFBoard(core, newBoard(), parent)
{
}

TFBoard::TFBoard(ClientCore &core, const TCBBoardMSG &board, QWidget *parent)
    : QDialog(parent)
    , m_core(core)
    , m_board(board)
    , m_audience(new QButtonGroup(this))
    , m_recipientsLabel(new QLabel(core.text(267)))
    , m_recipients(new QLineEdit)
    , m_pickRecipients(pickButton(core))
    , m_toObj(new QLineEdit)
    , m_bselect(pickButton(core))
    , m_title(new QLineEdit)
    , m_content(new QPlainTextEdit)
    , m_hintDate(new QDateEdit(QDate::currentDate()))
    , m_attachment(new AttachmentRow(core, u'b'))
    , m_send(new QPushButton(core.text(24)))
    , m_delete(new QPushButton(core.text(45)))
{
    setWindowTitle(core.text(243));
    m_closeTimer.setSingleShot(true);
    m_closeTimer.setInterval(kSendPauseMs);
    // build() must run before FormShow(), which fills, hides and locks the widgets and radios it
    // creates.
    build();
    FormShow();
    connect(m_audience, &QButtonGroup::idClicked, this, &TFBoard::bsSkinCheckRadioBox1Click);
    connect(m_pickRecipients, &QPushButton::clicked, this, &TFBoard::bsSkinButton1Click);
    connect(m_bselect, &QPushButton::clicked, this, &TFBoard::bselectClick);
    connect(m_send, &QPushButton::clicked, this, &TFBoard::bsSkinSpeedButton2Click);
    connect(m_delete, &QPushButton::clicked, this, &TFBoard::bsSkinSpeedButton1Click);
    // Double-clicks on the attachment name are caught in eventFilter.
    m_attachment->nameLabel()->installEventFilter(this);
    connect(&m_closeTimer, &QTimer::timeout, this, &QDialog::accept);
}

void TFBoard::build()
{
    auto *radios = new QHBoxLayout;
    // Each radio's id in the group is its audience code, which idClicked passes on to
    // bsSkinCheckRadioBox1Click.
    for (const auto &[tag, text] : {std::pair{int(Everybody), 268}, {int(Departments), 83}, {int(Persons), 269}}) {
        auto *radio = new QRadioButton(m_core.text(text));
        m_audience->addButton(radio, tag);
        radios->addWidget(radio);
    }
    radios->addStretch();
    // Starts on Everybody, which has no recipients to pick, so the recipients field and its button
    // start disabled.
    m_audience->button(Everybody)->setChecked(true);

    m_recipients->setEnabled(false);
    m_pickRecipients->setEnabled(false);

    m_toObj->setReadOnly(true);
    m_hintDate->setCalendarPopup(true);
    m_hintDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    common::limitToBytes(m_title, kTitleBytes);
    common::limitToBytes(m_content, kContentBytes);

    // The recipients row sits in the grid, so that its parts are hidden one by one.
    QString responsible = m_core.text(163).trimmed();
    // Drops one trailing colon, ASCII or full-width, from the label text.
    if (responsible.endsWith(u':') || responsible.endsWith(u'\uFF1A'))
        responsible.chop(1);
    auto *grid = new QGridLayout;
    grid->addWidget(m_recipientsLabel, 0, 0);
    grid->addWidget(m_recipients, 0, 1);
    grid->addWidget(m_pickRecipients, 0, 2);
    grid->addWidget(new QLabel(responsible), 1, 0);
    grid->addWidget(m_toObj, 1, 1);
    grid->addWidget(m_bselect, 1, 2);
    grid->addWidget(new QLabel(m_core.text(196)), 2, 0);
    grid->addWidget(m_title, 2, 1, 1, 2);
    grid->addWidget(new QLabel(m_core.text(244)), 3, 0, Qt::AlignTop);
    grid->addWidget(m_content, 3, 1, 1, 2);
    grid->addWidget(new QLabel(m_core.text(245)), 4, 0);
    grid->addWidget(m_hintDate, 4, 1, Qt::AlignLeft);
    grid->setRowStretch(3, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_attachment, 1);
    buttons->addWidget(m_send);
    buttons->addWidget(m_delete);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(radios);
    layout->addLayout(grid, 1);
    layout->addLayout(buttons);
    resize(480, 420);
    m_title->setFocus();
}

void TFBoard::FormShow()
{
    const Employee *me = m_core.Me();
    // Without a logged-in employee, the view is derived for id 0.
    m_view = boardView(m_board, me ? me->ID : 0);
    m_typeid = Everybody;
    // A new record keeps every field editable and shows the current user as the responsible
    // person; everything below applies only to a received one.
    if (m_view.isNew) {
        m_toObj->setText(me ? me->Name.text() : QString());
        m_delete->setVisible(false); // nothing stored yet to delete
        return;
    }
    // The audience of a received announcement cannot be changed.
    for (QAbstractButton *radio : m_audience->buttons())
        radio->setEnabled(false);
    m_toObj->setText(m_board.WhoName.wholeText());
    m_title->setText(m_board.Title.wholeText());
    // A TypeID that matches no radio leaves Everybody checked and m_typeid at Everybody.
    if (QAbstractButton *radio = m_audience->button(m_board.TypeID)) {
        radio->setChecked(true);
        m_typeid = m_board.TypeID;
    }
    m_attachment->setAttachment(m_board.TrueFileName.wholeText(), m_board.FileName.wholeText());
    if (!m_board.FileName.isEmpty())
        m_attachment->nameLabel()->setToolTip(m_core.text(247));
    m_content->setPlainText(boardContent(m_board));
    m_hintDate->setDate(fromWireDate(m_board.HintDate).date());
    // These three widgets fill one grid row, so hiding them hides the whole row.
    for (QWidget *part : {static_cast<QWidget *>(m_recipientsLabel), static_cast<QWidget *>(m_recipients),
                          static_cast<QWidget *>(m_pickRecipients)})
        part->setVisible(m_view.recipientsRowVisible);
    m_send->setVisible(m_view.sendVisible);
    m_delete->setVisible(m_view.deleteVisible);
    m_attachment->button()->setVisible(m_view.attachVisible);
    m_bselect->setVisible(m_view.sendVisible);
    // A user who may not send sees the record read-only.
    m_title->setReadOnly(!m_view.sendVisible);
    m_content->setReadOnly(!m_view.sendVisible);
    m_hintDate->setReadOnly(!m_view.sendVisible);
}

QRadioButton *TFBoard::audienceButton(int tag) const
{
    return static_cast<QRadioButton *>(m_audience->button(tag));
}

void TFBoard::bsSkinCheckRadioBox1Click(int tag)
{
    // Held ids survive a switch to Everybody and back to the audience they were picked for, but a
    // switch from Departments to Persons clears them.
    m_typeid = tag;
    // Only a record not yet stored (id below 1) takes the new audience; a stored one keeps its
    // TypeID.
    if (m_board.id < 1)
        m_board.TypeID = tag;
    m_audience->button(tag)->setChecked(true);
    // Ids chosen as persons are no departments (and the other way round): they go.
    if (tag != Everybody && tag != m_recipientsAudience)
        setRecipients({}, {});
    // Picking needs a named audience.
    m_pickRecipients->setEnabled(tag != Everybody);
}

void TFBoard::setRecipients(const QVector<int> &ids, const QStringList &names)
{
    m_roomInfo = ids;
    // The ids are tied to the audience current at this moment, and bsSkinCheckRadioBox1Click
    // compares later switches against it.
    m_recipientsAudience = m_typeid;
    // The record's ToList follows the ids at once, so a send uses them without another step.
    m_board.ToList.set(toList(ids));
    m_recipients->setText(names.join(u','));
}

void TFBoard::setResponsible(const QString &name)
{
    m_toObj->setText(name);
}

void TFBoard::bsSkinButton1Click()
{
    // Disabled while the picker is open, so a second picker cannot open; finished re-enables it
    // unless the audience is Everybody by then.
    m_pickRecipients->setEnabled(false);
    auto *picker = new TSelUserForm(m_core, this);
    picker->setAttribute(Qt::WA_DeleteOnClose);
    const Employee *me = m_core.Me();
    picker->Roleid = me ? me->SendID : 0;
    picker->typeid_ = m_typeid;
    connect(picker, &QDialog::accepted, this, [this, picker] {
        const picker::PickerChoice choice = picker->choice();
        setRecipients(choice.ids, choice.names);
        // When the choice is over the limit, the ids are still taken, and the message shown
        // depends on the audience.
        if (choice.overLimit)
            tell(m_typeid == Departments ? 169 : 92);
    });
    connect(picker, &QDialog::finished, this, [this] { m_pickRecipients->setEnabled(m_typeid != Everybody); });
    picker->open();
}

void TFBoard::bselectClick()
{
    m_bselect->setEnabled(false);
    auto *picker = new TSelUserForm(m_core, this);
    picker->setAttribute(Qt::WA_DeleteOnClose);
    const Employee *me = m_core.Me();
    picker->Roleid = me ? me->SendID : 0;
    connect(picker, &QDialog::accepted, this, [this, picker] {
        const picker::PickerChoice choice = picker->choice();
        // Only the first chosen name becomes the responsible person; an empty choice keeps the old
        // one.
        if (!choice.names.isEmpty())
            setResponsible(choice.names.first());
    });
    connect(picker, &QDialog::finished, this, [this] { m_bselect->setEnabled(true); });
    picker->open();
}

void TFBoard::tell(int textNumber)
{
    emit told(textNumber);
    // Only text 158 shows as a warning; every other text shows as information.
    common::showMessage(this, m_core.text(113), m_core.text(textNumber),
                        textNumber == 158 ? QMessageBox::Warning : QMessageBox::Information);
}

void TFBoard::bsSkinSpeedButton2Click()
{
    // A send or delete already succeeded and the dialog is about to close.
    if (m_closeTimer.isActive())
        return;
    const BoardInput input{m_toObj->text(), m_title->text(), m_content->toPlainText(), m_hintDate->date()};
    // checkSend is told whether a transfer or an attachment upload is running; results 146 and 147
    // go out as balloons of the core, and any other result lets the send continue.
    switch (checkSend(input, m_core.TransferrignData() || m_attachment->isUploading())) {
    case 146:
        emit told(146);
        emit m_core.balloon(Balloon{m_core.text(510), m_core.text(146), BalloonIcon::Information, 10});
        return;
    case 147:
        emit told(147);
        emit m_core.balloon(Balloon{m_core.text(kErrorTitleText), m_core.text(147), BalloonIcon::Error, 10});
        return;
    default: break;
    }
    // An audience chosen by name but nobody in it would reach no one.
    if (m_view.isNew && m_typeid != Everybody && m_roomInfo.isEmpty()) {
        tell(171);
        return;
    }
    // Sending needs a logged-in employee, whose data goes into the record.
    const Employee *me = m_core.loggedInMe();
    if (!me) {
        tell(158);
        return;
    }
    m_send->setEnabled(false);
    // Built on a copy, so a failed send leaves m_board as it was.
    TCBBoardMSG record = m_board;
    record.TrueFileName.set(m_attachment->trueFileName());
    record.FileName.set(m_attachment->fileName());
    // boardRecord combines the record with the input, the sender and the current time.
    record = boardRecord(record, input, *me, QDateTime::currentDateTime());
    if (!m_core.sendBoardMsg(record)) {
        m_send->setEnabled(true);
        tell(158);
        return;
    }
    // Kept, so that CBBoard() returns what was sent.
    m_board = record;
    finishAfterPause(m_send);
}

void TFBoard::bsSkinSpeedButton1Click()
{
    if (m_closeTimer.isActive())
        return;
    m_delete->setEnabled(false);
    // Deleting needs a logged-in session and a delete that the core accepts.
    if (m_core.sessionState() != SessionState::LoggedIn || !m_core.sendDelBoard(m_board)) {
        m_delete->setEnabled(true);
        tell(158);
        return;
    }
    finishAfterPause(m_delete);
}

void TFBoard::finishAfterPause(QPushButton *button)
{
    // The button comes back once, when the timer fires, together with the accept connected in the
    // constructor; each successful press adds one such connection, used once.
    connect(
        &m_closeTimer, &QTimer::timeout, button, [button] { button->setEnabled(true); }, Qt::SingleShotConnection);
    m_closeTimer.start();
}

bool TFBoard::eventFilter(QObject *watched, QEvent *event)
{
    // The event still goes on to the base class, which does not filter it.
    if (watched == m_attachment->nameLabel() && event->type() == QEvent::MouseButtonDblClick)
        Label8DblClick();
    return QDialog::eventFilter(watched, event);
}

void TFBoard::Label8DblClick()
{
    const QString fileName = m_attachment->fileName();
    const QString trueFileName = m_attachment->trueFileName();
    // Nothing happens unless both names are set.
    if (fileName.isEmpty() || trueFileName.isEmpty())
        return;
    // This window tells about the file store in message boxes.
    if (!m_core.transfer().config().enabled) {
        common::showMessage(this, m_core.text(113), m_core.text(507));
        return;
    }
    // A running transfer blocks the download, and the user is told in a message box.
    if (m_core.TransferrignData() || m_core.transfer().isBusy()) {
        common::showMessage(this, m_core.text(113), m_core.text(146));
        return;
    }
    downloadAttachment(m_core, this, fileName, trueFileName);
}
