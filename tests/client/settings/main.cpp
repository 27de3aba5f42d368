#include <gtest/gtest.h>

#include <QCoreApplication>

// The dialogs' logic runs without a display; its timers and files need an application object.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
