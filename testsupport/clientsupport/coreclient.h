#pragma once

#include "clientcore.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QVector>

#include <atomic>
#include <memory>

// Runs the event loop until done() holds or the limit passes; returns done().
template <typename Condition>
bool processEventsUntil(Condition done, int limitMs = 15000)
{
    const QDeadlineTimer deadline(limitMs);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// A client core with settings and data folders of its own (its own config and data homes),
// a clock the test can drive, and a record of the balloons and alerts it published.
class CoreClient
{
public:
    CoreClient();

    ClientCore &core() { return *m_core; }
    ClientCore *operator->() { return m_core.get(); }
    QString dataFolder() const { return m_data.path(); }
    QString settingsPath() const { return m_config.filePath(QStringLiteral("Vellum/Client.conf")); }

    // Server, account and proxy as the settings dialog would set them; also into the session.
    void useServer(quint16 port, const QString &code, const QString &password, bool remember = true);
    void useProxy(TProxyCategory category, int port, const QString &user = {}, const QString &password = {});

    // Points the process's XDG_CONFIG_HOME and XDG_DATA_HOME at this client's folders, for code
    // that finds its files there (auto-start entry, standard locations).
    void useEnvironment();

    bool loginAndWait(int limitMs = 15000);
    bool waitForState(SessionState state, int limitMs = 15000);

    void advanceClock(std::uint32_t msecs) { m_ticks += msecs; }
    void setClock(std::uint32_t ticks) { m_ticks = ticks; }

    QVector<Balloon> balloons;
    QVector<AlertRequest> alerts;
    QVector<TCBMsg> received;
    int loginDialogs = 0;

private:
    QTemporaryDir m_config;
    QTemporaryDir m_data;
    std::shared_ptr<std::atomic<std::uint32_t>> m_clock;
    std::atomic<std::uint32_t> &m_ticks;
    std::unique_ptr<ClientCore> m_core;
};
