#include "sentmessages.h"

#include <gtest/gtest.h>

// A delivery read before a confirmation was committed may carry the confirmed message once
// more: it is not sent again, and neither is one still awaiting its confirmation.
TEST(SentMessages, NeitherAnAwaitedNorARecentlyConfirmedMessageGoesOutAgain)
{
    SentMessages sent;
    EXPECT_TRUE(sent.takeUnsent(1));
    EXPECT_TRUE(sent.takeUnsent(2));
    EXPECT_FALSE(sent.takeUnsent(1));
    sent.confirmed(1);
    EXPECT_FALSE(sent.takeUnsent(1));
    EXPECT_FALSE(sent.takeUnsent(2));
    sent.confirmedAll();
    EXPECT_FALSE(sent.takeUnsent(2));
    EXPECT_TRUE(sent.takeUnsent(3));
}

// What is remembered of confirmations stays bounded however long the connection lives.
TEST(SentMessages, OnlyTheLastConfirmationsAreRemembered)
{
    SentMessages sent;
    constexpr int kMany = 5 * SentMessages::kConfirmationsKept;
    for (int id = 1; id <= kMany; ++id) {
        ASSERT_TRUE(sent.takeUnsent(id));
        sent.confirmed(id);
    }
    EXPECT_FALSE(sent.takeUnsent(kMany));
    EXPECT_FALSE(sent.takeUnsent(kMany - SentMessages::kConfirmationsKept + 1));
    EXPECT_TRUE(sent.takeUnsent(1));
}
