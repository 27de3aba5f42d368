#pragma once

#include "serverfixture.h"

#include <gtest/gtest.h>

#include <memory>

// A test against a running server with the default options; skipped when its engine is not
// available.
class ServerTest : public ::testing::Test
{
protected:
    void SetUp() override;

    std::unique_ptr<ServerFixture> server;
};
