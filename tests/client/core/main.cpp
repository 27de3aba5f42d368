#include <QCoreApplication>

#include <gtest/gtest.h>

// The client core and the test server both own timers and queued signals: one application
// object and its event loop for every test.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
