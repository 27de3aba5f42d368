#include <gtest/gtest.h>

#include <QCoreApplication>

// The board model is a QObject; its signals run without an event loop.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
