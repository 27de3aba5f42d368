/*
 * Checks the login and account-change fields and returns the number of the text to show, or 0. It
 * also waits on a timer for a name change to appear.
 */
#include "accountchecks.h"

namespace settingsdialog {

int checkLogin(const QString &userName, const QString &password, const QString &hostName, int serverPort)
{
    if (userName.trimmed().isEmpty())
        return 112;
    if (password.trimmed().isEmpty())
        return 114;
    if (hostName.trimmed().isEmpty() || serverPort == 0)
        return 116;
    return 0;
}

int checkAccountChange(const QString &name, const QString &oldPassword, const QString &newPassword,
                       const QString &confirmation, const QString &currentPassword)
{
    if (name.trimmed().isEmpty())
        return 102;
    // With all three password fields empty only the name changes, so no password check applies;
    // the old password is compared untrimmed.
    if (oldPassword.isEmpty() && newPassword.isEmpty() && confirmation.isEmpty())
        return 0;
    if (oldPassword != currentPassword)
        return 137;
    if (newPassword.isEmpty())
        return 138;
    if (newPassword != confirmation)
        return 139;
    return 0;
}

AccountChangeWait::AccountChangeWait(std::function<QString()> currentName, QObject *parent)
    : QObject(parent)
    , m_currentName(std::move(currentName))
{
    m_timer.setInterval(kPollMs);
    connect(&m_timer, &QTimer::timeout, this, &AccountChangeWait::poll);
}

void AccountChangeWait::start(const QString &expectedName)
{
    m_expected = expectedName;
    // Restarting resets the count, so each start gets the full 200 polls, about 6 seconds at 30 ms
    // each.
    m_polls = 0;
    m_timer.start();
}

void AccountChangeWait::cancel()
{
    m_timer.stop();
}

void AccountChangeWait::poll()
{
    // A match is checked before the count, so a match on the 200th poll still confirms.
    if (m_currentName() == m_expected) {
        m_timer.stop();
        emit confirmed();
        return;
    }
    if (++m_polls >= kPolls) {
        m_timer.stop();
        emit timedOut();
    }
}

} // namespace settingsdialog
