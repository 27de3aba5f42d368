#include <QCoreApplication>

#include <gtest/gtest.h>

// Host lookups expect an application object, as in the client, and the socket tests deliver
// events through its event loop.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
