/*
 * Exercises the window helpers in util: the zoom animation between a form and the tray, bringing a
 * window to the foreground, replacing a text browser's document, the tree view no-scroll style
 * bit, and event sounds. Asynchronous effects are awaited with processEventsUntil, and the freeing
 * of the zoom frame and of sound effects is checked through a QPointer or by counting the
 * application object's children. Each helper is also called with a null widget or an empty name.
 */
#include "eventsound.h"
#include "windowhelpers.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QFile>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScreen>
#include <QSoundEffect>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTreeView>

#include <functional>

namespace {

// Runs the event loop until done() holds; the deadline only keeps a broken case from hanging.
bool processEventsUntil(const std::function<bool()> &done)
{
    // The 20 second deadline only bounds the wait; the result still comes from a last call of
    // done().
    const QDeadlineTimer deadline(20000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return done();
}

qsizetype pendingSoundEffects()
{
    // Counts only QSoundEffect objects parented directly to the application object, where a played
    // sound's effect is expected to sit until it is released.
    return qApp->findChildren<QSoundEffect *>(QString(), Qt::FindDirectChildrenOnly).size();
}

// A short mono 16-bit PCM file of silence.
void writeSilentWave(const QString &fileName)
{
    constexpr quint32 sampleRate = 8000;
    // One tenth of a second of 16-bit mono at 8000 Hz: 8000 / 10 * 2 = 1600 bytes of samples.
    constexpr quint32 dataBytes = sampleRate / 10 * 2;
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    // The RIFF size counts everything after this field: the 36 bytes of header that follow plus
    // 1600 data bytes, so 1636.
    out << quint32(36 + dataBytes);
    out.writeRawData("WAVEfmt ", 8);
    // The fmt chunk is 16 bytes: PCM format 1, one channel, the sample rate, a byte rate of 16000,
    // block align 2 and 16 bits per sample.
    out << quint32(16) << quint16(1) << quint16(1) << sampleRate << quint32(sampleRate * 2) << quint16(2)
        << quint16(16);
    out.writeRawData("data", 4);
    out << dataBytes;
    out.writeRawData(QByteArray(dataBytes, '\0').constData(), dataBytes);
}

} // namespace

TEST(ZoomEffect, FrameTravelsBetweenFormAndTrayAndFreesItself)
{
    QWidget form;
    form.setGeometry(100, 100, 300, 200);
    form.show();
    const QRect tray(900, 700, 20, 20);

    // Minimising animates from the form's frame to the tray rectangle, maximising from the tray to
    // the frame.
    for (util::TZoomAction action : {util::zaMinimize, util::zaMaximize}) {
        QPointer<QPropertyAnimation> animation = util::ZoomEffect(&form, action, tray);
        ASSERT_TRUE(animation);
        QPointer<QObject> frame = animation->targetObject();
        EXPECT_EQ(animation->endValue().toRect(), action == util::zaMinimize ? tray : form.frameGeometry());
        EXPECT_EQ(animation->startValue().toRect(), action == util::zaMinimize ? form.frameGeometry() : tray);
        // The animation's target is the moving frame, and it must be freed once the animation
        // ends.
        EXPECT_TRUE(processEventsUntil([&] { return frame.isNull(); }));
    }
}

TEST(ZoomEffect, DefaultTrayAreaIsInsideTheScreen)
{
    QWidget form;
    form.setGeometry(50, 50, 200, 100);
    // Without a tray rectangle the end rectangle must still lie inside the screen's available
    // geometry.
    QPointer<QPropertyAnimation> animation = util::ZoomEffect(&form, util::zaMinimize);
    ASSERT_TRUE(animation);
    EXPECT_TRUE(form.screen()->availableGeometry().contains(animation->endValue().toRect()));
    QPointer<QObject> frame = animation->targetObject();
    EXPECT_TRUE(processEventsUntil([&] { return frame.isNull(); }));
    // A null form gives no animation.
    EXPECT_EQ(util::ZoomEffect(nullptr, util::zaMinimize), nullptr);
}

TEST(ForceForeground, RestoresAndActivatesTheWindow)
{
    QWidget other;
    other.show();
    other.activateWindow();
    // Another window is made active first, so activating the board is a real change.
    ASSERT_TRUE(processEventsUntil([&] { return other.isActiveWindow(); }));

    QWidget board;
    board.showMinimized();
    EXPECT_TRUE(util::jfForceForeGroundWindow(&board));
    EXPECT_FALSE(board.isMinimized());
    EXPECT_TRUE(board.isActiveWindow());
    // Calling it on a window that is already in front still returns true; only a null window gives
    // false.
    EXPECT_TRUE(util::jfForceForeGroundWindow(&board));
    EXPECT_FALSE(util::jfForceForeGroundWindow(nullptr));
}

TEST(InsertIEHTML, ReplacesTheShownDocument)
{
    QTextBrowser browser;
    browser.setHtml(QStringLiteral("<p>old</p>"));
    util::InsertIEHTML(&browser, QStringLiteral("<b>新</b> text"));
    // The old paragraph is gone and only the new HTML's plain text is left.
    EXPECT_EQ(browser.toPlainText(), QStringLiteral("新 text"));
    util::InsertIEHTML(nullptr, QStringLiteral("ignored"));
}

TEST(SetComCtlStyle, NoScrollBitSwitchesScrollBarsOffAndOn)
{
    QTreeView tree;
    // TVS_NOSCROLL switches both scroll bars off when set, and back to as-needed when cleared.
    util::SetComCtlStyle(&tree, util::TVS_NOSCROLL, true);
    EXPECT_EQ(tree.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(tree.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    util::SetComCtlStyle(&tree, util::TVS_NOSCROLL, false);
    EXPECT_EQ(tree.horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_EQ(tree.verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    // A style bit other than TVS_NOSCROLL leaves the scroll bar policies as they are.
    util::SetComCtlStyle(&tree, 0x0001, true);
    EXPECT_EQ(tree.verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    util::SetComCtlStyle(nullptr, util::TVS_NOSCROLL, true);
}

TEST(PlayEventSound, ReleasesTheEffectWhetherItPlaysOrFails)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString wave = dir.filePath(QStringLiteral("msg.wav"));
    writeSilentWave(wave);
    const QString missing = dir.filePath(QStringLiteral("missing.wav"));

    // The effect must be released whether the file plays or is missing.
    for (const QString &file : {wave, missing}) {
        util::PlayEventSound(file);
        EXPECT_TRUE(processEventsUntil([] { return pendingSoundEffects() == 0; })) << file.toStdString();
    }
    // An empty file name leaves no effect behind, even without running the event loop.
    util::PlayEventSound(QString());
    EXPECT_EQ(pendingSoundEffects(), 0);
}
