/*
 * Builds the plan query dialog: a date range that by default starts kDefaultSpanDays before today
 * and ends today, byte-limited text filters, and a status combo with nothing selected. form()
 * collects the controls into a PlanQueryForm. Button1Click turns that form into a record with the
 * current user's id, sends it, and closes after a pause. The answer arrives later through the core
 * as its own window.
 */
#include "tfquery.h"

#include "clientcore.h"
#include "messagebox.h"
#include "planeditor.h"
#include "planquery.h"
#include "textlimits.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace plans;

namespace {

QDateEdit *dateEdit(const QDate &day)
{
    // This is the shared setup for both date editors of the range.
    auto *edit = new QDateEdit(day);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit->setCalendarPopup(true);
    return edit;
}

} // namespace

TFQuery::TFQuery(ClientCore &core, QWidget *parent)
    : QDialog(parent)
    , m_core(core)
    , m_from(dateEdit(QDate::currentDate().addDays(-kDefaultSpanDays)))
    , m_to(dateEdit(QDate::currentDate()))
    , m_toName(new QLineEdit)
    , m_title(new QLineEdit)
    , m_fromName(new QLineEdit)
    , m_dept(new QLineEdit(this))
    , m_status(new QComboBox)
    , m_ok(new QPushButton(core.text(24)))
{
    setWindowTitle(core.text(61));
    m_dept->hide();
    for (int n : {28, 29, 30})
        m_status->addItem(core.text(n));
    // Index -1 means no status was chosen, and form() passes the -1 on as the status.
    m_status->setCurrentIndex(-1);
    common::limitToBytes(m_toName, 20);
    common::limitToBytes(m_title, 100);
    common::limitToBytes(m_fromName, 20);
    common::limitToBytes(m_dept, 20);

    auto *dates = new QHBoxLayout;
    dates->addWidget(m_from, 1);
    dates->addWidget(new QLabel(core.text(89)));
    dates->addWidget(m_to, 1);
    auto *grid = new QGridLayout;
    grid->setColumnStretch(1, 1);
    int row = 0;
    grid->addWidget(new QLabel(core.text(265)), row, 0);
    grid->addLayout(dates, row++, 1);
    // Each pair is a label text number and its field; they fill rows 1 to 4 under the date row.
    for (const auto &[text, edit] :
         {std::pair<int, QWidget *>{86, m_toName}, {22, m_title}, {87, m_fromName}, {23, m_status}}) {
        grid->addWidget(new QLabel(core.text(text)), row, 0);
        grid->addWidget(edit, row++, 1);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // The width is 380 pixels and the height follows the layout.
    resize(380, sizeHint().height());
    connect(m_ok, &QPushButton::clicked, this, &TFQuery::Button1Click);
}

PlanQueryForm TFQuery::form() const
{
    PlanQueryForm form;
    form.from = m_from->date();
    form.to = m_to->date();
    form.toName = m_toName->text();
    form.title = m_title->text();
    form.fromName = m_fromName->text();
    form.deptName = m_dept->text();
    form.status = m_status->currentIndex();
    return form;
}

void TFQuery::Button1Click()
{
    const Employee *me = m_core.Me();
    // With no user, or a send that fails, the user gets the warning and the dialog stays open for
    // another try.
    if (!me || !m_core.sendQuery(queryRecord(form(), me->ID))) {
        emit told(kNotConnectedText);
        common::showMessage(this, m_core.text(113), m_core.text(kNotConnectedText), QMessageBox::Warning);
        return;
    }
    // OK stays disabled during the pause, so a second click cannot send the query twice.
    m_ok->setEnabled(false);
    QTimer::singleShot(kPauseMs, this, &QDialog::accept);
}
