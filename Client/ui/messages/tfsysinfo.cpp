#include "tfsysinfo.h"

#include "attachmentdownload.h"
#include "clientcore.h"
#include "clientstore.h"
#include "datetimeformat.h"
#include "replies.h"
#include "safebrowser.h"
#include "windowhelpers.h"

#include <QEvent>
#include <QShowEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFSysInfo::TFSysInfo(ClientCore &core, Actions actions, QWidget *parent)
    : QWidget(parent)
    , m_core(core)
    , m_actions(std::move(actions))
    , m_queue(core.unreadMessages())
    , m_countBox(new QGroupBox(core.text(103)))
    , m_account(new QLineEdit)
    , m_name(new QLineEdit)
    , m_attachment(new QLabel(core.text(173)))
    , m_titleBox(new QGroupBox(core.text(106)))
    , m_time(new QLabel)
    , m_content(new SafeBrowser)
    , m_plan(new QPushButton(core.text(185)))
    , m_next(new QPushButton(QStringLiteral(">")))
{
    setWindowTitle(core.text(165));
    m_account->setReadOnly(true);
    m_name->setReadOnly(true);
    m_attachment->setToolTip(core.text(172));
    m_attachment->installEventFilter(this);
    m_attachment->setCursor(Qt::PointingHandCursor);

    auto *senders = new QFormLayout(m_countBox);
    senders->addRow(core.text(178), m_account);
    senders->addRow(core.text(179), m_name);
    senders->addRow(m_attachment);

    auto *titleLayout = new QVBoxLayout(m_titleBox);
    titleLayout->addWidget(m_time);
    titleLayout->addWidget(m_content, 1);

    auto *close = new QPushButton(core.text(183));
    auto *all = new QPushButton(core.text(184));
    auto *reply = new QPushButton(core.text(187));
    m_next->setFixedWidth(36);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(all);
    buttons->addWidget(m_plan);
    buttons->addStretch();
    buttons->addWidget(reply);
    buttons->addWidget(m_next);
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_countBox);
    layout->addWidget(m_titleBox, 1);
    layout->addLayout(buttons);
    resize(440, 400);
    m_plan->setVisible(false);

    connect(close, &QPushButton::clicked, this, &QWidget::close);
    connect(m_next, &QPushButton::clicked, this, &TFSysInfo::btnNextClick);
    connect(all, &QPushButton::clicked, this, [this] {
        if (m_actions.openHistory)
            m_actions.openHistory();
    });
    connect(reply, &QPushButton::clicked, this, &TFSysInfo::replyClick);
    connect(m_plan, &QPushButton::clicked, this, &TFSysInfo::planClick);
}

void TFSysInfo::showEvent(QShowEvent *event)
{
    // Opened from the tray: the first waiting message.
    if (!event->spontaneous()) {
        btnNextClick();
        m_next->setFocus(); // space steps on
    }
    QWidget::showEvent(event);
}

void TFSysInfo::btnNextClick()
{
    m_plan->setVisible(false);
    PlanID = 0;
    LogID = 0;
    m_title.clear();
    m_countBox->setTitle(m_core.text(103));
    const std::optional<messages::ShownMessage> shown = m_queue.next();
    if (shown) {
        const TCBMsg &message = shown->message;
        m_countBox->setTitle(m_core.text(104) + QString::number(shown->waiting) + m_core.text(105));
        PlanID = message.Planid;
        LogID = message.Logid;
        m_plan->setVisible(PlanID > 0);
        m_account->setText(message.FromObj.text());
        m_name->setText(message.FromObj.text());
        TrueFileName = message.TrueFileName.text();
        fileName = message.FileName.text();
        m_attachment->setText(TrueFileName.isEmpty() ? m_core.text(173) : TrueFileName);
        m_title = message.Title.text();
        m_titleBox->setTitle(m_core.text(106) + m_title);
        m_time->setText(clientformat::shortDate(message.SendDateTime) + u' '
                        + clientformat::longTime(message.SendDateTime));
        util::InsertIEHTML(m_content, message.Content.text());
    }
    if (m_queue.nothingWaits() && m_actions.queueEmpty)
        m_actions.queueEmpty();
}

void TFSysInfo::replyClick()
{
    if (!m_actions.openReply)
        return;
    const int userId = messages::replyRecipient(m_account->text(), m_core.store().Employees());
    // The message's own title: the box caption carries its "主题:" label.
    m_actions.openReply(userId, m_core.text(107) + m_title);
}

void TFSysInfo::planClick()
{
    if (PlanID > 0)
        m_core.sendPlanInfo(PlanID);
}

void TFSysInfo::Label1DblClick()
{
    if (!fileName.isEmpty() && !TrueFileName.isEmpty())
        downloadAttachment(m_core, this, fileName, TrueFileName);
}

bool TFSysInfo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_attachment && event->type() == QEvent::MouseButtonDblClick) {
        Label1DblClick();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
