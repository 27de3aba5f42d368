/*
 * Builds the status statistics query: a checkbox that says whether the date range applies, from
 * and to dates, a department and a person's name. form() collects these into a StatusQueryForm,
 * and queryClick turns the form into a record and sends it. On success the dialog closes at once;
 * otherwise it shows the not-connected warning and stays open. The answer opens the statistics
 * window through the core.
 */
#include "tfquerycon.h"

#include "clientcore.h"
#include "messagebox.h"
#include "planeditor.h"
#include "planquery.h"
#include "textlimits.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace plans;

TFQueryCon::TFQueryCon(ClientCore &core, QWidget *parent)
    : QDialog(parent)
    , m_core(core)
    , m_cbBegin(new QCheckBox(core.text(255)))
    , m_from(new QDateEdit(QDate::currentDate().addDays(-kDefaultSpanDays)))
    , m_to(new QDateEdit(QDate::currentDate().addDays(1)))
    , m_dept(new QLineEdit)
    , m_name(new QLineEdit)
    , m_query(new QPushButton(core.text(61)))
{
    setWindowTitle(core.text(279));
    for (QDateEdit *date : {m_from, m_to}) {
        date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        date->setCalendarPopup(true);
    }
    // The department takes up to 60 bytes and the name up to 20.
    common::limitToBytes(m_dept, 60);
    common::limitToBytes(m_name, 20);

    auto *dates = new QHBoxLayout;
    dates->addWidget(m_from, 1);
    dates->addWidget(new QLabel(core.text(89)));
    dates->addWidget(m_to, 1);
    auto *grid = new QGridLayout;
    grid->setColumnStretch(1, 1);
    grid->addWidget(m_cbBegin, 0, 0);
    grid->addLayout(dates, 0, 1);
    grid->addWidget(new QLabel(core.text(83)), 1, 0);
    grid->addWidget(m_dept, 1, 1);
    grid->addWidget(new QLabel(core.text(280)), 2, 0);
    grid->addWidget(m_name, 2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_query);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    resize(400, sizeHint().height());
    connect(m_query, &QPushButton::clicked, this, &TFQueryCon::queryClick);
}

StatusQueryForm TFQueryCon::form() const
{
    StatusQueryForm form;
    form.from = m_from->date();
    form.to = m_to->date();
    // The dates are read even when the box is unchecked; useDates travels with them in the form.
    form.useDates = m_cbBegin->isChecked();
    form.deptName = m_dept->text();
    form.userName = m_name->text();
    return form;
}

void TFQueryCon::queryClick()
{
    // The user is only checked for presence here, because queryConRecord takes no user id. Unlike
    // the plan query, a successful send closes the dialog without a pause.
    if (!m_core.Me() || !m_core.sendQueryCon(queryConRecord(form()))) {
        emit told(kNotConnectedText);
        common::showMessage(this, m_core.text(113), m_core.text(kNotConnectedText), QMessageBox::Warning);
        return;
    }
    accept();
}
