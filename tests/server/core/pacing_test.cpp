#include "serverfixture.h"

#include <chrono>

namespace {

// The default pacing as the server has it without a [Tuning] section.
TEST(Pacing, DefaultPauseSpacesTheOrganisationLists)
{
    const TServerConfig defaults;
    QString reason;
    auto server = ServerFixture::create({TestEngine::SQLite, defaults.ListPauseMs, defaults.NamePauseMs}, &reason);
    if (!server)
        GTEST_SKIP() << reason.toStdString();
    ASSERT_EQ(defaults.ListPauseMs, 30);

    auto client = server->connect();
    const auto started = std::chrono::steady_clock::now();
    const auto outcome = client->login(TestClient::loginRecord(QStringLiteral("alice"), QStringLiteral("Secret-1")));
    const auto elapsed = std::chrono::steady_clock::now() - started;
    ASSERT_TRUE(outcome);
    const int items = int(outcome->branches.size() + outcome->employees.size());
    ASSERT_EQ(items, 7);
    // Every item but the last is followed by its pause before the next one leaves.
    EXPECT_GE(elapsed, std::chrono::milliseconds(defaults.ListPauseMs * (items - 1)));
}

} // namespace
