/*
 * Logs two clients, ann and ben, into a test server started for the case, then has ben open the
 * detail window for ann's id. The window is built from ben's core and ann's id, so what it shows
 * comes from ben's view of the organisation after both logins. The test checks the window title,
 * the six label texts of its form layout and the values shown beside them.
 */
#include "coreclient.h"
#include "orgserver.h"
#include "tfuserdetail.h"

#include <gtest/gtest.h>

#include <QFormLayout>
#include <QLabel>

namespace {

// The user detail window of an online colleague: the labels 272 to 277 with his login name,
// name, department, the address the server sees him at and his job text.
TEST(UserDetailWindow, ShowsAnOnlineColleaguesDetailsAndAddress)
{
    // OrgServer::start fills why when it returns no server, so the assertion can print the reason.
    QString why;
    auto server = OrgServer::start(&why);
    ASSERT_TRUE(server) << why.toStdString();
    CoreClient ann, ben;
    ann.useServer(server->port(), QStringLiteral("ann"), OrgServer::password(QStringLiteral("ann")));
    ben.useServer(server->port(), QStringLiteral("ben"), OrgServer::password(QStringLiteral("ben")));
    ASSERT_TRUE(ann.loginAndWait());
    ASSERT_TRUE(ben.loginAndWait());

    // Ben must already hold ann's record after both logins; the name and job text expected below
    // are read from that record.
    const int annId = OrgServer::id(QStringLiteral("ann"));
    const Employee *seen = ben->FindEmployeeByID(annId);
    ASSERT_NE(seen, nullptr);
    TFUserDetail window(DialogContext{ben.core(), {}}, annId);
    window.show();
    EXPECT_EQ(window.windowTitle(), ben->text(271));
    const auto *form = window.findChild<QFormLayout *>();
    ASSERT_NE(form, nullptr);
    // Label row N must carry text 272 + N, so row 0 shows text 272 and row 5 shows text 277.
    for (int row = 0; row < 6; ++row) {
        const auto *label = qobject_cast<QLabel *>(form->itemAt(row, QFormLayout::LabelRole)->widget());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), ben->text(272 + row));
    }
    EXPECT_EQ(window.valueText(0), QStringLiteral("ann"));
    EXPECT_EQ(window.valueText(1), seen->Name.text());
    EXPECT_EQ(window.valueText(2), QStringLiteral("Sales"));
    // Both clients connect over the loopback interface, so the address the server sees for ann is
    // 127.0.0.1.
    EXPECT_EQ(window.valueText(3), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(window.valueText(5), seen->ToolTips.text());
}

} // namespace
