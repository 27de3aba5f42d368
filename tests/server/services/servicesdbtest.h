/*
 * Gives each parameterised case a new test database on the engine named by the parameter, with a
 * ServerDatabase over it and its schema prepared. Helpers run SQL through that database and insert
 * departments and users. A case is skipped when the engine cannot be created and fails when schema
 * preparation or a statement fails. INSTANTIATE_ON_ENGINES runs a suite on SQLite and PostgreSQL,
 * labelling each run with the engine's name.
 */
#pragma once

#include "qtprinters.h"

#include <dbcontext.h>
#include <serverdatabase.h>
#include <testdatabase.h>

#include <QDateTime>
#include <QString>
#include <QVariantList>

#include <gtest/gtest.h>

#include <memory>

// A fresh database with the server's schema for each case, run on SQLite and on PostgreSQL.
class ServicesDbTest : public ::testing::TestWithParam<TestEngine>
{
protected:
    void SetUp() override
    {
        QString reason;
        m_testDb = TestDatabase::create(GetParam(), &reason);
        // GTEST_SKIP returns from SetUp, so m_db stays null and the case body does not run.
        if (!m_testDb)
            GTEST_SKIP() << reason.toStdString();
        m_db = std::make_unique<ServerDatabase>(m_testDb->config());
        const DbResult prepared = m_db->prepareSchema();
        ASSERT_TRUE(prepared.ok) << prepared.error.toStdString();
    }

    // Runs op on a working connection and fails the case when it throws.
    void run(const DbOperation &op)
    {
        const DbResult result = m_db->run(op);
        // ASSERT_TRUE in this void helper returns only from run; the calling case goes on unless
        // it checks for fatal failures itself.
        ASSERT_TRUE(result.ok) << result.error.toStdString();
    }

    void sql(const QString &statement, const QVariantList &values = {})
    {
        // The lambda captures by reference, which holds because run executes it before sql
        // returns.
        run([&](DbContext &db) { db.exec(statement, values); });
    }

    void addDept(int id, int parentId, const QString &name)
    {
        // Department ids double as order numbers, so siblings sort by id.
        sql(QStringLiteral("insert into TDept (DeptID,PID,DeptName,OrderNumber,isDel) values (?,?,?,?,0)"),
            {id, parentId, name, id});
    }

    void addUser(int id, int deptId, const QString &name, int levelId = 0, int sendId = 0)
    {
        // The login code is "u" followed by the id, so user 7 gets "u7". The password is empty and
        // the position equals the id.
        sql(QStringLiteral("insert into TUser (UserID,DeptID,UserName,UserCode,Psw,LevelID,SendID,IsDel,ThePosition) "
                           "values (?,?,?,?,'',?,?,0,?)"),
            {id, deptId, name, QStringLiteral("u%1").arg(id), levelId, sendId, id});
    }

    // Declared before m_db, so it is destroyed after it, since members go in reverse order of
    // declaration.
    std::unique_ptr<TestDatabase> m_testDb;
    std::unique_ptr<ServerDatabase> m_db;
};

inline std::string engineParamName(const ::testing::TestParamInfo<TestEngine> &info)
{
    return testEngineName(info.param);
}

#define INSTANTIATE_ON_ENGINES(Suite)                                                                       \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite, ::testing::Values(TestEngine::SQLite, TestEngine::PostgreSQL), \
                             engineParamName)
