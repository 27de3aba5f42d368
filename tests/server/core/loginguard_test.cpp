#include "loginguard.h"

#include <QMutex>
#include <QMutexLocker>
#include <QString>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

const QString kAddress = QStringLiteral("127.0.0.1");

void waitUntil(const std::function<bool()> &condition)
{
    for (int i = 0; i < 500 && !condition(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(condition());
}

} // namespace

TEST(LoginGuard, FreedPlacesGoToWaitersInTheirOrderOfArrival)
{
    LoginGuard guard;
    for (int i = 0; i < LoginGuard::kVerifyingPerAddress; ++i)
        ASSERT_TRUE(guard.acquire(kAddress, [] { return true; }));

    QMutex lock;
    std::vector<int> order;
    std::atomic<int> started{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 4; ++i) {
        waiters.emplace_back([&, i] {
            ++started;
            ASSERT_TRUE(guard.acquire(kAddress, [] { return true; }));
            {
                QMutexLocker locker(&lock);
                order.push_back(i);
            }
            guard.release(kAddress);
        });
        waitUntil([&] { return started == i + 1; });
        // Each waiter queues before the next starts, so the order of arrival is known.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    // One place goes round: each waiter gets it from the one before.
    guard.release(kAddress);
    for (std::thread &waiter : waiters)
        waiter.join();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
    guard.release(kAddress);
    // Every place came back: a new attempt is verified at once, as many as the address may.
    for (int i = 0; i < LoginGuard::kVerifyingPerAddress; ++i)
        EXPECT_TRUE(guard.acquire(kAddress, [] { return false; }));
}

TEST(LoginGuard, AWaiterWhoseClientLeftPassesItsPlaceOn)
{
    LoginGuard guard;
    for (int i = 0; i < LoginGuard::kVerifyingPerAddress; ++i)
        ASSERT_TRUE(guard.acquire(kAddress, [] { return true; }));

    std::atomic<bool> firstWanted{true};
    std::atomic<int> firstResult{-1};
    std::thread first([&] { firstResult = guard.acquire(kAddress, [&] { return firstWanted.load(); }) ? 1 : 0; });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    std::atomic<bool> secondGot{false};
    std::thread second([&] {
        secondGot = guard.acquire(kAddress, [] { return true; });
        guard.release(kAddress);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));

    // The first waiter's client leaves; the place freed next must reach the second waiter.
    firstWanted = false;
    guard.release(kAddress);
    first.join();
    second.join();
    EXPECT_EQ(firstResult, 0);
    EXPECT_TRUE(secondGot);
    // Of the places, one is still held by this test; one is free again.
    EXPECT_TRUE(guard.acquire(kAddress, [] { return false; }));
    EXPECT_FALSE(guard.acquire(kAddress, [] { return false; }));
}
