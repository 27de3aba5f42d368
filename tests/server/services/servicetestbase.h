/*
 * Test fixture that creates a ServicesServer for each case with a list pause of 0, skipping the
 * case when the engine is unavailable. ready logs a user in and stores the login steps' messages
 * in loginSteps, for the case to inspect or ignore. count forwards to the server's row count. Its
 * INSTANTIATE_ON_ENGINES has the same name as the macro in servicesdbtest.h but a different body,
 * so the two headers cannot go into one file.
 */
#pragma once

#include "servicesserver.h"

#include <gtest/gtest.h>

// A running services server per case, on SQLite and on PostgreSQL, without list pauses.
class ServiceTest : public ::testing::TestWithParam<TestEngine>
{
protected:
    void SetUp() override
    {
        QString reason;
        server = ServicesServer::create(GetParam(), 0, &reason);
        if (!server)
            GTEST_SKIP() << reason.toStdString();
    }

    // Logged in, with the login steps' messages read into loginSteps.
    std::unique_ptr<TestClient> ready(const QString &code, int language = 10000, QDate month = QDate::currentDate())
    {
        auto client = server->login(code, language, month);
        // collect reads up to the plan barrier, and each call to ready replaces loginSteps.
        loginSteps = collect(*client);
        return client;
    }

    int count(const QString &statement, const QVariantList &values = {})
    {
        return server->countRows(statement, values);
    }

    std::unique_ptr<ServicesServer> server;
    QVector<Message> loginSteps;
    // A fixed 10:00 on the current date, set once when the fixture is constructed.
    const QDateTime today = QDateTime(QDate::currentDate(), QTime(10, 0));
};

#define INSTANTIATE_ON_ENGINES(Suite)                                                                       \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite, ::testing::Values(TestEngine::SQLite, TestEngine::PostgreSQL), \
                             [](const auto &info) { return std::string(testEngineName(info.param)); })
