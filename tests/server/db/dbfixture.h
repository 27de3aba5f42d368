/*
 * SetUp builds a fresh TestDatabase for the engine parameter and skips the case, with the reason
 * reported, when that engine is not available. INSTANTIATE_ON_ENGINES names each instance after
 * its engine.
 */
#pragma once

#include <testdatabase.h>

#include <gtest/gtest.h>

#include <memory>

// Each case of a suite derived from this runs on SQLite, PostgreSQL and MySQL.
class DbTest : public ::testing::TestWithParam<TestEngine>
{
protected:
    void SetUp() override
    {
        QString reason;
        m_db = TestDatabase::create(GetParam(), &reason);
        if (!m_db)
            GTEST_SKIP() << reason.toStdString();
    }

    // Valid only after SetUp succeeded, because a skipped case never reaches the test body.
    TServerConfig &config() { return m_db->config(); }

    std::unique_ptr<TestDatabase> m_db;
};

inline std::string engineParamName(const ::testing::TestParamInfo<TestEngine> &info)
{
    return testEngineName(info.param);
}

#define INSTANTIATE_ON_ENGINES(Suite)                                                                          \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite,                                                                   \
                             ::testing::Values(TestEngine::SQLite, TestEngine::PostgreSQL, TestEngine::MySql), \
                             engineParamName)
