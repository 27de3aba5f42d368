#include <QCoreApplication>

#include <gtest/gtest.h>

// The server's control object owns timers, which want an application object.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
