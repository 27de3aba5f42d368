#pragma once

#include "adminscope.h"

#include <QVector>

#include <functional>

class ServerContext;

// The running server's side of the administration: the organisation in memory follows the
// database, and a removed user's session ends before his record goes.
class LiveOrganisation : public AdminObserver
{
public:
    // runner: the main connection, from the main thread.
    LiveOrganisation(ServerContext &context, AdminScope::Runner runner);

    void endSessions(const QVector<int> &userIds) override;
    void organisationChanged() override;

    // Loads the organisation again: online users stay online, users who are gone are ended.
    DbResult reload();

private:
    ServerContext &m_context;
    AdminScope::Runner m_runner;
};
