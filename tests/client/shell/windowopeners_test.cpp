/*
 * Registers window factories with WindowOpeners and opens windows through it, checking modality,
 * single and many instances, hidden kept windows, the parent chosen for a new window and the user
 * font. The fixture's owner widget is the parent a window gets when no opening control is given,
 * and factory() counts builds and records the argument passed to open. Freed windows disappear
 * through deferred deletion, so tests flush DeferredDelete before asking openWindows.
 */
#include "windowopeners.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QWindow>

using namespace shell;

namespace {
struct WindowOpenersTest : testing::Test {
    QWidget owner;
    WindowOpeners openers{&owner};
    int built = 0;
    QVariant lastArgument;

    // Each call returns a new lambda that shares built and lastArgument with the fixture, so every
    // registration in a test counts toward the same total.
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
    // Modal windows are expected to come up as Qt::ApplicationModal.
    openers.registerWindow(Window::TSystemSetForm, Modality::Modal, Instances::Single, factory());
    QWidget *first = openers.open(Window::TSystemSetForm);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->windowModality(), Qt::ApplicationModal);
    EXPECT_TRUE(first->isVisible());
    // Opening a single-instance window again returns the open one instead of calling the factory.
    EXPECT_EQ(openers.open(Window::TSystemSetForm), first);
    EXPECT_EQ(built, 1);

    first->close(); // closed windows are freed and the next opening builds a new one
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(openers.openWindows(Window::TSystemSetForm).isEmpty());
    // The registration survives the window, so the factory runs again and built reaches 2.
    QWidget *second = openers.open(Window::TSystemSetForm);
    EXPECT_EQ(built, 2);
    second->close();
}

TEST_F(WindowOpenersTest, ManyInstancesOpenSideBySideWithTheirArgument)
{
    openers.registerWindow(Window::TFPlan, Modality::Modeless, Instances::Many, factory());
    // The second argument reaches the factory, so lastArgument ends as 6 after the second open.
    QWidget *a = openers.open(Window::TFPlan, 5);
    QWidget *b = openers.open(Window::TFPlan, 6);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->windowModality(), Qt::NonModal);
    EXPECT_EQ(lastArgument.toInt(), 6);
    EXPECT_EQ(openers.openWindows(Window::TFPlan).size(), 2);
    a->close();
    b->close();
}

TEST_F(WindowOpenersTest, KeptWindowsAreCreatedHiddenAndOnlyHiddenOnClose)
{
    // Lifetime::Kept makes a close only hide the window.
    openers.registerWindow(Window::TFFileList, Modality::Modeless, Instances::Single, factory(), Lifetime::Kept);
    // createHidden builds the window without showing it, and a later open returns that same
    // window.
    QWidget *kept = openers.createHidden(Window::TFFileList);
    ASSERT_NE(kept, nullptr);
    EXPECT_FALSE(kept->isVisible());
    EXPECT_EQ(openers.open(Window::TFFileList), kept);
    kept->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // After close and a deferred-delete flush the kept window is still listed, and the factory ran
    // once.
    EXPECT_EQ(openers.openWindows(Window::TFFileList).value(0), kept);
    EXPECT_EQ(built, 1);
}

TEST_F(WindowOpenersTest, UnregisteredOrEmptyOpenersDoNothing)
{
    EXPECT_EQ(openers.open(Window::TFQuery), nullptr);
    // A registration with an empty factory counts for has() but open still returns nullptr.
    openers.registerWindow(Window::TFQuery, Modality::Modal, Instances::Single, {});
    EXPECT_TRUE(openers.has(Window::TFQuery));
    EXPECT_EQ(openers.open(Window::TFQuery), nullptr);
}

// A window opened from another (the settings from the login dialog, the upload window from the
// file list, a plan from an alert) belongs to it, so the window manager keeps it above its opener,
// and stands centred over it; opened from the tray it belongs to the board as before.
TEST_F(WindowOpenersTest, AWindowOpenedFromAnotherBelongsToItAndStandsOverIt)
{
    struct Case {
        Window name;
        Modality modality;
        Instances instances;
    };
    const Case cases[] = {
        {Window::TSystemSetForm, Modality::Modal, Instances::Single},
        {Window::TFFileUp, Modality::Modal, Instances::Single},
        {Window::TFPlan, Modality::Modeless, Instances::Many},
    };
    QDialog opener(&owner);
    opener.setWindowFlag(Qt::Window);
    // The opener's rectangle from (200, 150), 420 by 360, has its centre at about (409, 329),
    // which is where the new window's centre must land.
    opener.setGeometry(200, 150, 420, 360); // well inside the screen, so no clamping moves the window
    auto *button = new QWidget(&opener); // the control that was clicked
    opener.show();
    for (const Case &c : cases) {
        openers.registerWindow(c.name, c.modality, c.instances, [](QWidget *parent, const QVariant &) {
            auto *window = new QDialog(parent);
            window->resize(200, 120);
            return window;
        });
        // The clicked control is passed as the third argument; its top-level window becomes the
        // new window's parent.
        QWidget *window = openers.open(c.name, {}, button);
        ASSERT_NE(window, nullptr) << int(c.name);
        EXPECT_EQ(window->parentWidget(), &opener) << int(c.name);
        ASSERT_NE(window->windowHandle(), nullptr);
        // The new window's transient parent is the opener's window handle.
        EXPECT_EQ(window->windowHandle()->transientParent(), opener.windowHandle()) << int(c.name);
        // A Manhattan distance of 1 leaves room for rounding when the 200 by 120 window is
        // centred.
        EXPECT_LE((window->geometry().center() - opener.geometry().center()).manhattanLength(), 1)
            << int(c.name);
        EXPECT_TRUE(window->isVisible());
        window->close();
    }
    openers.registerWindow(Window::TFQuery, Modality::Modeless, Instances::Single, factory());
    // Opened without a control, the window's parent is the owner given to WindowOpeners.
    EXPECT_EQ(openers.open(Window::TFQuery)->parentWidget(), &owner);
}

// Windows opened here take the user's font; a new font reaches the open ones, kept ones too.
TEST_F(WindowOpenersTest, WindowsFollowTheUsersFont)
{
    QFont font(QStringLiteral("Noto Sans CJK SC"), 11);
    // userFont is read when a window is opened, and the lambda captures the font by reference.
    openers.userFont = [&font] { return font; };
    const auto withLabel = [](QWidget *parent, const QVariant &) {
        auto *window = new QDialog(parent);
        auto *label = new QLabel(QStringLiteral("x"), window);
        // The label sets a 9 point font of its own, yet the checks below expect it to take the
        // user's size too.
        label->setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9)); // a font of its own, as designed
        return window;
    };
    openers.registerWindow(Window::TFSendMsg, Modality::Modeless, Instances::Many, withLabel);
    openers.registerWindow(Window::TplacardFrm, Modality::Modeless, Instances::Single, withLabel, Lifetime::Kept);
    // The reader is built hidden as a kept window; the checks below include it as well as the open
    // editor.
    QWidget *reader = openers.createHidden(Window::TplacardFrm);
    QWidget *editor = openers.open(Window::TFSendMsg);
    for (QWidget *window : {reader, editor}) {
        EXPECT_EQ(window->font().pointSize(), 11);
        EXPECT_EQ(window->findChild<QLabel *>()->font().pointSize(), 11);
    }
    font.setPointSize(16);
    // applyUserFont pushes the new size to the windows already open, the hidden kept one included.
    openers.applyUserFont(font);
    for (QWidget *window : {reader, editor}) {
        EXPECT_EQ(window->font().pointSize(), 16);
        EXPECT_EQ(window->findChild<QLabel *>()->font().pointSize(), 16);
    }
    // A window opened after the change gets 16 points, since userFont now returns the changed
    // font.
    EXPECT_EQ(openers.open(Window::TFSendMsg)->font().pointSize(), 16);
}
