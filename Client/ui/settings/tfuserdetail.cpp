/*
 * Shows one user's login name, name, department, external and local address and tooltip text as
 * selectable labels, looked up by ID when the dialog is built. The values do not refresh later;
 * valueText reads a row back.
 */
#include "tfuserdetail.h"

#include "clientcore.h"
#include "clientstore.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFUserDetail::TFUserDetail(DialogContext context, int userId, QWidget *parent)
    : QDialog(parent)
    , m_context(std::move(context))
{
    setObjectName(QStringLiteral("FUserDetail"));
    setWindowTitle(m_context.text(271));
    // An unknown ID leaves the value list empty, so all six rows show blank values.
    const Employee *user = m_context.core.FindEmployeeByID(userId);
    QStringList values;
    if (user) {
        QString department;
        // The department is the name of the branch with the user's BranchID; when several match,
        // the last one wins, and when none does it stays empty.
        for (const Branch &branch : m_context.core.store().Branchs()) {
            if (branch.ID == user->BranchID)
                department = branch.Name.text();
        }
        values << user->LoginName.text() << user->Name.text() << department << user->IP.text() << user->LocalIP.text()
               << user->ToolTips.text();
    }
    auto *form = new QFormLayout;
    for (int row = 0; row < 6; ++row) {
        auto *value = new QLabel(values.value(row), this);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setMinimumWidth(180);
        m_values.append(value);
        // Row captions are texts 272 to 277, in the same order as the values above.
        form->addRow(m_context.text(272 + row), value);
    }
    auto *close = new QPushButton(m_context.text(41), this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

QString TFUserDetail::valueText(int row) const
{
    // Returns an empty string for a row outside 0 to 5.
    return m_values.value(row) ? m_values.value(row)->text() : QString();
}

void TFUserDetail::showEvent(QShowEvent *event)
{
    if (m_context.userFont)
        applyUserFont(this, m_context.userFont());
    QDialog::showEvent(event);
}
