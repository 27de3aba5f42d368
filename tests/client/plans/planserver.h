/*
 * A test fixture that starts a server with boss, ann and ben, raises boss's level, logs all three
 * clients in and records what each one receives. Tests use planInfo to read a plan as a given
 * client now sees it, and closedWith to wait for a dialog to finish. Signal handlers connected
 * before login fill boards and infos, so replies that arrive during login are recorded too.
 */
#pragma once

#include "coreclient.h"
#include "orgserver.h"

#include <QDialog>
#include <QVector>

#include <gtest/gtest.h>

// The project's Server with boss, ann and ben logged in, each client with its own folders; what
// each board and notice list received is kept.
class PlanServer : public testing::Test
{
protected:
    void SetUp() override
    {
        QString why;
        TestServer::Options options;
        options.engine = engine();
        server = OrgServer::start(&why, options);
        // Only a failing non-SQLite engine skips the test; a failing SQLite server is a hard
        // failure.
        if (!server && engine() != TestEngine::SQLite)
            GTEST_SKIP() << why.toStdString();
        ASSERT_TRUE(server) << why.toStdString();
        // boss may give plans to every department.
        const DbResult raised = server->server().runSql(
            [](DbContext &db) { db.exec(QStringLiteral("UPDATE TUser SET LevelID = 3 WHERE UserCode = 'boss'"), {}); });
        ASSERT_TRUE(raised.ok) << raised.error.toStdString();
        // The level is written straight into TUser, and the server is then restarted before any
        // client logs in.
        ASSERT_TRUE(server->restart());
        for (int i = 0; i < 3; ++i) {
            CoreClient &c = clients[i];
            c.useServer(server->port(), codes[i], OrgServer::password(codes[i]));
            QObject::connect(&c.core(), &ClientCore::planReceived,
                             [this, i](const TCBPlan &plan) { boards[i].append(plan); });
            QObject::connect(&c.core(), &ClientCore::planInfoReceived,
                             [this, i](const TCBPlanAll &plan) { infos[i].append(plan); });
            ASSERT_TRUE(c.loginAndWait());
            // Login counts as complete once the client knows its own record and employee 3.
            ASSERT_TRUE(processEventsUntil([&c] { return c->Me() && c->FindEmployeeByID(3); }));
        }
    }

    virtual TestEngine engine() const { return TestEngine::SQLite; }

    // The plan as its party asks for it now.
    TCBPlanAll planInfo(int client, int planId)
    {
        // Only a reply that arrives after this request counts. If no reply ever arrives, a default
        // TCBPlanAll is returned.
        const qsizetype before = infos[client].size();
        EXPECT_TRUE(clients[client]->sendPlanInfo(planId));
        EXPECT_TRUE(processEventsUntil([&] { return infos[client].size() > before; }));
        return infos[client].isEmpty() ? TCBPlanAll{} : infos[client].last();
    }

    static bool closedWith(QDialog &window, int result = QDialog::Accepted)
    {
        // The dialog must be both hidden and closed with the expected result, so a rejected or
        // still-shown dialog fails.
        return processEventsUntil([&] { return window.isHidden() && window.result() == result; });
    }

    // Client indices; codes, clients, boards and infos all follow this order.
    enum { Boss = 0, Ann = 1, Ben = 2 };
    const QString codes[3] = {QStringLiteral("boss"), QStringLiteral("ann"), QStringLiteral("ben")};
    std::unique_ptr<OrgServer> server;
    CoreClient clients[3];
    QVector<TCBPlan> boards[3];
    QVector<TCBPlanAll> infos[3];
};
