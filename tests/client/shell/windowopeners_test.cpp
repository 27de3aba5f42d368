#include "windowopeners.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QWindow>

using namespace shell;

namespace {
struct WindowOpenersTest : testing::Test {
    QWidget owner;
    WindowOpeners openers{&owner};
    int built = 0;
    QVariant lastArgument;

    WindowOpeners::Factory factory()
    {
        return [this](QWidget *parent, const QVariant &argument) {
            ++built;
            lastArgument = argument;
            return new QDialog(parent);
        };
    }
};
} // namespace

TEST_F(WindowOpenersTest, ModalSingleInstanceIsRaisedNotOpenedTwice)
{
    openers.registerWindow(windows::TSystemSetForm, Modality::Modal, Instances::Single, factory());
    QWidget *first = openers.open(windows::TSystemSetForm);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->windowModality(), Qt::ApplicationModal);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(openers.open(windows::TSystemSetForm), first);
    EXPECT_EQ(built, 1);

    first->close(); // closed windows are freed and the next opening builds a new one
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(openers.openWindows(windows::TSystemSetForm).isEmpty());
    QWidget *second = openers.open(windows::TSystemSetForm);
    EXPECT_EQ(built, 2);
    second->close();
}

TEST_F(WindowOpenersTest, ManyInstancesOpenSideBySideWithTheirArgument)
{
    openers.registerWindow(windows::TFPlan, Modality::Modeless, Instances::Many, factory());
    QWidget *a = openers.open(windows::TFPlan, 5);
    QWidget *b = openers.open(windows::TFPlan, 6);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->windowModality(), Qt::NonModal);
    EXPECT_EQ(lastArgument.toInt(), 6);
    EXPECT_EQ(openers.openWindows(windows::TFPlan).size(), 2);
    a->close();
    b->close();
}

TEST_F(WindowOpenersTest, KeptWindowsAreCreatedHiddenAndOnlyHiddenOnClose)
{
    openers.registerWindow(windows::TFFileList, Modality::Modeless, Instances::Single, factory(), Lifetime::Kept);
    QWidget *kept = openers.createHidden(windows::TFFileList);
    ASSERT_NE(kept, nullptr);
    EXPECT_FALSE(kept->isVisible());
    EXPECT_EQ(openers.open(windows::TFFileList), kept);
    kept->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(openers.openWindows(windows::TFFileList).value(0), kept);
    EXPECT_EQ(built, 1);
}

TEST_F(WindowOpenersTest, UnregisteredOrEmptyOpenersDoNothing)
{
    EXPECT_EQ(openers.open(windows::TFQuery), nullptr);
    openers.registerWindow(windows::TFQuery, Modality::Modal, Instances::Single, {});
    EXPECT_TRUE(openers.has(windows::TFQuery));
    EXPECT_EQ(openers.open(windows::TFQuery), nullptr);
}

// A window opened from another (the settings from the login dialog, the upload window from the
// file list, a plan from an alert) belongs to it, so the window manager keeps it above its opener,
// and stands centred over it; opened from the tray it belongs to the board as before.
TEST_F(WindowOpenersTest, AWindowOpenedFromAnotherBelongsToItAndStandsOverIt)
{
    struct Case {
        QString name;
        Modality modality;
        Instances instances;
    };
    const Case cases[] = {
        {windows::TSystemSetForm, Modality::Modal, Instances::Single},
        {QStringLiteral("TFFileUp"), Modality::Modal, Instances::Single},
        {windows::TFPlan, Modality::Modeless, Instances::Many},
    };
    QDialog opener(&owner);
    opener.setWindowFlag(Qt::Window);
    opener.setGeometry(200, 150, 420, 360); // well inside the screen, so no clamping moves the window
    auto *button = new QWidget(&opener); // the control that was clicked
    opener.show();
    for (const Case &c : cases) {
        openers.registerWindow(c.name, c.modality, c.instances, [](QWidget *parent, const QVariant &) {
            auto *window = new QDialog(parent);
            window->resize(200, 120);
            return window;
        });
        QWidget *window = openers.open(c.name, {}, button);
        ASSERT_NE(window, nullptr) << c.name.toStdString();
        EXPECT_EQ(window->parentWidget(), &opener) << c.name.toStdString();
        ASSERT_NE(window->windowHandle(), nullptr);
        EXPECT_EQ(window->windowHandle()->transientParent(), opener.windowHandle()) << c.name.toStdString();
        EXPECT_LE((window->geometry().center() - opener.geometry().center()).manhattanLength(), 1)
            << c.name.toStdString();
        EXPECT_TRUE(window->isVisible());
        window->close();
    }
    openers.registerWindow(windows::TFQuery, Modality::Modeless, Instances::Single, factory());
    EXPECT_EQ(openers.open(windows::TFQuery)->parentWidget(), &owner);
}
