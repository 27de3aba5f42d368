// The records that slow down guessing and keep floods out of the log.
#include "failuredelay.h"
#include "logthrottle.h"

#include <gtest/gtest.h>

namespace {

TEST(FailureDelay, GrowsPerSourceAfterTheFreeFailuresAndIsForgotten)
{
    // Traced from the table: a's delay is 0 after one failure, then 100 and 200, then held at 350;
    // b, with no failure, has none. At 1004, 1000 ms after a's last failure at 4, the record is
    // forgotten, and a new failure starts again from 0.
    FailureDelay delays(FailureDelay::Policy{2, 100, 350, 1000});
    const struct {
        const char *source;
        qint64 now;
        bool fail;
        int expectedDelay;
    } steps[] = {
        {"a", 0, true, 0},   {"a", 1, true, 100}, {"a", 2, true, 200},   {"a", 3, true, 350},
        {"a", 4, true, 350}, {"b", 5, false, 0},  {"a", 1004, false, 0}, {"a", 1004, true, 0},
    };
    for (const auto &step : steps) {
        if (step.fail)
            delays.noteFailure(step.source, step.now);
        EXPECT_EQ(delays.delayMs(step.source, step.now), step.expectedDelay) << step.source << " at " << step.now;
    }
}

TEST(LogThrottle, AllowsAFewLinesPerWindowAndCountsTheRest)
{
    // At most two lines per key in each 1000 ms window: a's third and fourth lines are refused, b
    // is counted on its own, and a's first line in the next window at 1000 reports the two it
    // suppressed, after which the count is 0 again.
    LogThrottle throttle(2, 1000);
    const struct {
        const char *key;
        qint64 now;
        bool allowed;
        int suppressed;
    } steps[] = {
        {"a", 0, true, 0},  {"a", 10, true, 0},   {"a", 20, false, 0},  {"a", 30, false, 0},
        {"b", 40, true, 0}, {"a", 1000, true, 2}, {"a", 1001, true, 0}, {"a", 1002, false, 0},
    };
    for (const auto &step : steps) {
        int suppressed = -1;
        EXPECT_EQ(throttle.allow(step.key, step.now, &suppressed), step.allowed) << step.key << " at " << step.now;
        if (step.allowed) {
            EXPECT_EQ(suppressed, step.suppressed) << step.key << " at " << step.now;
        }
    }
}

} // namespace
