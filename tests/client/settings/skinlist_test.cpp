/*
 * Tests the file side of the settings window. It covers listing skin folders and reading their
 * look, storing the current skin name, and rebuilding the dd skin with a chosen font. It also
 * covers copying a chosen file, such as a sound, into a folder without overwriting another file.
 * The fixture lays out data and program folders under a temporary directory. writeFile creates
 * missing parent folders, and readFile yields empty bytes when a file cannot be opened.
 */
#include "skinlist.h"
#include "usercopy.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A fatal assertion inside a void helper only returns from the helper; the calling test
    // carries on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct SettingsDialogFiles : testing::Test {
    QTemporaryDir dir;
    ClientPaths paths =
        ClientPaths::under(dir.filePath(QStringLiteral("data")), dir.filePath(QStringLiteral("program")));
};

TEST_F(SettingsDialogFiles, SkinsAreFoldersUserFirst)
{
    // Skins under ApplicationPath are listed first, ahead of those under ResPath.
    writeFile(paths.ApplicationPath + QStringLiteral("MySkins/mine/skin.ini"), "qss=mine.qss\nfontname=Serif\n");
    writeFile(paths.ApplicationPath + QStringLiteral("MySkins/mine/mine.qss"), "QWidget { color: red; }");
    writeFile(paths.ResPath + QStringLiteral("MySkins/blue/skin.ini"), "fontname=Sans\n");
    // A folder without skin.ini is not a skin and gets no ini path.
    writeFile(paths.ResPath + QStringLiteral("MySkins/empty/readme.txt"), "no skin here");
    const QStringList names = settingsdialog::skinNames(paths);
    EXPECT_EQ(names.first(), QStringLiteral("mine"));
    EXPECT_TRUE(names.contains(QStringLiteral("blue")));
    EXPECT_TRUE(settingsdialog::skinIniPath(paths, QStringLiteral("empty")).isEmpty());
    // A name containing .. gets no ini path, even when it leads to a real skin.
    EXPECT_TRUE(settingsdialog::skinIniPath(paths, QStringLiteral("../data/MySkins/mine")).isEmpty());
    // The qss entry of skin.ini names a style sheet in the same folder, and that file's contents
    // become styleSheet.
    const settingsdialog::SkinLook look = settingsdialog::readSkin(paths, QStringLiteral("mine"));
    EXPECT_EQ(look.fontName, QStringLiteral("Serif"));
    EXPECT_EQ(look.styleSheet, QStringLiteral("QWidget { color: red; }"));

    // With nothing written the current skin is dd; a written name is read back.
    EXPECT_EQ(settingsdialog::currentSkinName(paths), QStringLiteral("dd"));
    ASSERT_TRUE(settingsdialog::writeCurrentSkinName(paths, QStringLiteral("blue")));
    EXPECT_EQ(settingsdialog::currentSkinName(paths), QStringLiteral("blue"));
}

TEST_F(SettingsDialogFiles, ColourDialogRewritesTheDdSkinWithTheFontName)
{
    // Without skinbak.ini the step is skipped and nothing is written.
    EXPECT_FALSE(settingsdialog::rewriteDdSkin(paths, QStringLiteral("Serif")));
    // Not even the skin.ini under ApplicationPath is created.
    EXPECT_FALSE(QFile::exists(paths.ApplicationPath + QStringLiteral("MySkins/dd/skin.ini")));
    writeFile(paths.ResPath + QStringLiteral("MySkins/dd/skinbak.ini"), "[Skin]\nfontname=Arial\nqss=dd.qss\n");
    writeFile(paths.ResPath + QStringLiteral("MySkins/dd/dd.qss"), "QMenu { padding: 3px; }");
    // The copy under ApplicationPath replaces only the fontname value, and a name outside Latin-1
    // must survive the round trip.
    ASSERT_TRUE(settingsdialog::rewriteDdSkin(paths, QStringLiteral("文泉驿微米黑")));
    const QString written = QString::fromUtf8(readFile(paths.ApplicationPath + QStringLiteral("MySkins/dd/skin.ini")));
    EXPECT_TRUE(written.contains(QStringLiteral("fontname=文泉驿微米黑")));
    EXPECT_FALSE(written.contains(QStringLiteral("fontname=Arial")));
    // The rewritten skin still finds the style sheet shipped with it.
    const settingsdialog::SkinLook look = settingsdialog::readSkin(paths, QStringLiteral("dd"));
    EXPECT_EQ(look.fontName, QStringLiteral("文泉驿微米黑"));
    // The style sheet named in the backup lives only under ResPath and is still found.
    EXPECT_FALSE(look.styleSheet.isEmpty());
}

TEST_F(SettingsDialogFiles, CopiesNeverOverwriteADifferentFile)
{
    const QString folder = paths.SoundPath;
    const QString chosen = dir.filePath(QStringLiteral("elsewhere/ding.wav"));
    writeFile(chosen, "new sound");
    writeFile(folder + QStringLiteral("/ding.wav"), "old sound");

    // A different file already named ding.wav makes the copy ding-2.wav and leaves the old file
    // intact.
    EXPECT_EQ(settingsdialog::copyIntoFolder(chosen, folder), QStringLiteral("ding-2.wav"));
    EXPECT_EQ(readFile(folder + QStringLiteral("/ding.wav")), "old sound");
    EXPECT_EQ(readFile(folder + QStringLiteral("/ding-2.wav")), "new sound");
    // The same bytes again reuse the copy; a file already in the folder stays where it is.
    EXPECT_EQ(settingsdialog::copyIntoFolder(chosen, folder), QStringLiteral("ding-2.wav"));
    EXPECT_EQ(settingsdialog::copyIntoFolder(folder + QStringLiteral("/ding.wav"), folder), QStringLiteral("ding.wav"));
    // Reuse and an in-place source add nothing, so the folder still holds exactly two files.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2);
    // A missing source copies nothing.
    EXPECT_TRUE(settingsdialog::copyIntoFolder(dir.filePath(QStringLiteral("none.wav")), folder).isEmpty());
}

} // namespace
