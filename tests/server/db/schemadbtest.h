#pragma once

#include "dbfixture.h"

#include <serverdatabase.h>

#include <memory>

// A DbTest whose database already holds the schema, opened as the server opens it.
class SchemaDbTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        m_database = std::make_unique<ServerDatabase>(config());
        ASSERT_TRUE(m_database->prepareSchema().ok);
    }

    std::unique_ptr<ServerDatabase> m_database;
};
