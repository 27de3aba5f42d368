/*
 * Collects announcement search conditions and sends them to the server through the core: the
 * responsible person, the publisher, title words and an optional span of days. A click on the
 * query button checks the session and sends the condition built from input(). On success it
 * disables the button and accepts the dialog after a short single-shot timer. A failed send shows
 * a warning and leaves the dialog open.
 */
#include "tfboardquerycon.h"

#include "clientcore.h"
#include "messagebox.h"
#include "textlimits.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace announcements;

namespace {
constexpr int kNameBytes = 40;
constexpr int kTitleBytes = 100;

// A date field with a calendar drop-down, shown as four-digit year, month and day.
QDateEdit *dateBox(const QDate &day)
{
    auto *box = new QDateEdit(day);
    box->setCalendarPopup(true);
    box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return box;
}
} // namespace

TFBoardQueryCon::TFBoardQueryCon(ClientCore &core, QWidget *parent)
    : QDialog(parent)
    , m_core(core)
    , m_who(new QLineEdit)
    , m_fromName(new QLineEdit)
    , m_title(new QLineEdit)
    , m_cbBegin(new QCheckBox(core.text(21)))
    , m_begin1(dateBox(queryBegin(QDate::currentDate())))
    , m_begin2(dateBox(queryEnd(QDate::currentDate())))
    , m_query(new QPushButton(core.text(61)))
{
    setWindowTitle(core.text(99));
    // Each field gets its limit through common::limitToBytes: 40 for the two names, 100 for the
    // title.
    common::limitToBytes(m_who, kNameBytes);
    common::limitToBytes(m_fromName, kNameBytes);
    common::limitToBytes(m_title, kTitleBytes);
    // The accept comes 100 ms after a successful send. While the timer runs, further clicks return
    // true without sending again.
    m_closeTimer.setSingleShot(true);
    m_closeTimer.setInterval(100);

    auto *dates = new QHBoxLayout;
    dates->addWidget(m_cbBegin);
    dates->addWidget(m_begin1);
    dates->addWidget(new QLabel(QStringLiteral("-")));
    dates->addWidget(m_begin2);
    dates->addStretch();
    auto *form = new QFormLayout;
    form->addRow(core.text(253), m_who);
    form->addRow(core.text(254), m_fromName);
    form->addRow(core.text(244), m_title);
    form->addRow(dates);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_query);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    m_query->setDefault(true);
    // The days count only when the box is ticked.
    for (QDateEdit *box : {m_begin1, m_begin2}) {
        // The dates start disabled to match the unticked box; toggling it then enables or disables
        // both.
        box->setEnabled(false);
        connect(m_cbBegin, &QCheckBox::toggled, box, &QWidget::setEnabled);
    }

    connect(m_query, &QPushButton::clicked, this, &TFBoardQueryCon::bsSkinButton1Click);
    connect(&m_closeTimer, &QTimer::timeout, this, &QDialog::accept);
}

BoardQueryInput TFBoardQueryCon::input() const
{
    return BoardQueryInput{m_who->text(),          m_fromName->text(), m_title->text(),
                           m_cbBegin->isChecked(), m_begin1->date(),   m_begin2->date()};
}

bool TFBoardQueryCon::bsSkinButton1Click()
{
    if (m_closeTimer.isActive())
        return true;
    // Being logged out and a rejected send end in the same warning, and the button stays enabled
    // for another try.
    if (m_core.sessionState() != SessionState::LoggedIn || !m_core.sendBoardCon(boardCondition(input()))) {
        common::showMessage(this, m_core.text(113), m_core.text(158), QMessageBox::Warning);
        return false;
    }
    m_query->setEnabled(false);
    m_closeTimer.start();
    return true;
}
