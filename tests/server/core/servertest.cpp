#include "servertest.h"

// Each test gets a fresh fixture; an unavailable engine skips the test.
void ServerTest::SetUp()
{
    QString reason;
    server = ServerFixture::create({}, &reason);
    if (!server)
        GTEST_SKIP() << reason.toStdString();
}
