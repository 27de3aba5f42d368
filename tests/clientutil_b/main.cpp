#include <QCoreApplication>

#include <gtest/gtest.h>

// The socket tests deliver events through the event loop of this application.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
