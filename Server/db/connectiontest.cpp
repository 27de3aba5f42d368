/*
 * Checks the main database on a timer and, through the hooks, starts the server when the database
 * answers, stops it when it doesn't, and restarts it if its listener dropped.
 */
#include "connectiontest.h"

#include "serverdatabase.h"

ConnectionTest::ConnectionTest(ServerDatabase &database, Hooks hooks, QObject *parent)
    : QObject(parent)
    , m_database(database)
    , m_hooks(std::move(hooks))
{
    m_timer.setInterval(60000);
    connect(&m_timer, &QTimer::timeout, this, &ConnectionTest::tick);
}

void ConnectionTest::setIntervalMinutes(int minutes)
{
    // Values below one minute become one, so 0 gives 60000 ms.
    m_timer.setInterval(std::max(1, minutes) * 60000);
}

void ConnectionTest::setEnabled(bool enabled)
{
    if (enabled)
        m_timer.start();
    else
        m_timer.stop();
}

void ConnectionTest::tick()
{
    try {
        const bool reachable = m_database.testMain().ok;
        if (reachable && !m_hooks.isRunning()) {
            m_hooks.start();
        } else if (!reachable && m_hooks.isRunning()) {
            m_hooks.logLost();
            m_hooks.stop();
        }
        // This runs after a start on the same tick too, so a start that left no listener is
        // retried at once.
        if (m_hooks.isRunning() && !m_hooks.isListening()) {
            m_hooks.stop();
            m_hooks.start();
        }
    } catch (...) {
        // A tick never ends the timer or the program.
    }
}
