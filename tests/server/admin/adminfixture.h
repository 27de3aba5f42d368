#pragma once

#include "liveorganisation.h"
#include "organisationadmin.h"
#include "testserver.h"

#include <gtest/gtest.h>

#include <memory>

// A running server on SQLite or PostgreSQL over a small organisation, with the administration
// acting on it as the window does:
//   1 总部 ─ 2 开发 ─ 3 测试        4 销售
//   users 1 boss (1), 2 dev (2), 3 qa (3), 4 sales (4); password "pw" + id
//   jobs 1 经理, 2 职员, 3 空闲 (nobody); levels 1 普通, 2 高级 (nobody); send right 1 全部
// Every user has a stored message, an announcement, a log row and a plan to and from the next.
class AdminTest : public ::testing::TestWithParam<TestEngine>
{
protected:
    void SetUp() override;

    // The number of rows a query counts ("SELECT COUNT(*) ...").
    int count(const QString &statement, const QVariantList &values = {});
    QVector<int> ids(const QString &statement);
    QString text(int n) const;
    // What memory holds now.
    QVector<int> departmentsInMemory() const;
    QVector<int> usersInMemory() const;

    std::unique_ptr<TestServer> server;
    std::unique_ptr<LiveOrganisation> live;
    std::unique_ptr<OrganisationAdmin> admin;
    bool seedOrganisation = true;
};

// Reads until a state change for userId arrives; its state text.
std::optional<QString> nextStateOfUser(TestClient &client, int userId, int timeoutMs = 5000);

std::string engineName(const ::testing::TestParamInfo<TestEngine> &info);

#define INSTANTIATE_ADMIN_ENGINES(Suite) \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite, ::testing::Values(TestEngine::SQLite, TestEngine::PostgreSQL), engineName)
