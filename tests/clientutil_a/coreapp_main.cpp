#include <gtest/gtest.h>

#include <QCoreApplication>

// Host lookups expect an application object, as in the client.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
