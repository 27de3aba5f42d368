/*
 * Exercises small shared widgets and helpers one by one. These are the input box's length limit
 * and callback, the URL given to the sound player, Qt's own translations per language, the eliding
 * path field, and the result list's sorting, activation, export and printing.
 */
#include "eventsound.h"
#include "inputbox.h"
#include "qttranslation.h"
#include "texts.h"
#include "pathfield.h"
#include "resultlist.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

TEST(InputBox, LimitsTheTextAndHandsItOverOnOk)
{
    QString answer;
    QWidget *box = ShowMyInputBox(nullptr, "输入", "您要将当前的状态更改为：", 20, "确定", "取消",
                                  [&](const QString &text) { answer = text; });
    // The box's only line edit carries the given limit of 20 characters.
    auto *edit = box->findChild<QLineEdit *>();
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->maxLength(), 20);
    edit->setText("开会中");
    // Accepting the dialog hands the edit's text to the callback.
    static_cast<QDialog *>(box)->accept();
    EXPECT_EQ(answer, "开会中");
}

// The built-in sound is a resource: the player must be given it as one, not as a local file.
TEST(EventSound, BuiltInSoundsAreResources)
{
    // A path starting with ":/" becomes a `qrc:` URL, and any other path becomes a local-file URL.
    EXPECT_EQ(util::soundUrl(QStringLiteral(":/client/sounds/Type.wav")),
              QUrl(QStringLiteral("qrc:/client/sounds/Type.wav")));
    EXPECT_EQ(util::soundUrl(QStringLiteral("/home/a/Sound/ding.wav")),
              QUrl::fromLocalFile(QStringLiteral("/home/a/Sound/ding.wav")));
}

// Standard buttons speak the user's language; English needs no translation.
TEST(QtTranslation, StandardButtonsFollowTheLanguage)
{
    const struct {
        int base;
        const char *yes;
    } cases[] = {
        {texts::SimplifiedChinese, "是(&Y)"},
        {texts::TraditionalChinese, "是(&Y)"},
        {texts::Japanese, "はい(&Y)"},
        {texts::English, "&Yes"},
    };
    for (const auto &c : cases) {
        QTranslator *translator = common::installQtTranslation(*QCoreApplication::instance(), c.base);
        // Only English gets no translator back; every other language installs one and returns it.
        EXPECT_EQ(translator == nullptr, c.base == texts::English) << c.base;
        QMessageBox box(QMessageBox::Question, QStringLiteral("?"), QStringLiteral("?"),
                        QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QString::fromUtf8(c.yes)) << c.base;
        delete translator; // removes it from the application
    }
}

TEST(PathField, ALongPathLosesItsMiddleAndKeepsTheWholeAsValueAndTooltip)
{
    // Forty filler characters make the path too long for 160 pixels but short enough for 900.
    const QString path = QStringLiteral("/home/wang/.local/share/Vellum/Client/Sound/") + QString(40, u'x')
        + QStringLiteral("/提醒铃声.wav");
    PathField field;
    field.setPath(path);
    field.show();
    // At 160 pixels the shown text loses its middle to U+2026 and keeps the ".wav" end; at 900
    // pixels the whole path shows. At both widths `path()` and the tooltip hold the full path.
    for (const int width : {160, 900}) {
        field.resize(width, field.sizeHint().height());
        const bool fits = width == 900;
        EXPECT_EQ(field.text() == path, fits) << width;
        EXPECT_EQ(field.text().contains(QChar(0x2026)), !fits) << width;
        EXPECT_TRUE(field.text().endsWith(fits ? QStringLiteral("提醒铃声.wav") : QStringLiteral(".wav"))) << width;
        EXPECT_EQ(field.path(), path);
        EXPECT_EQ(field.toolTip(), path);
    }
}

TEST(ResultList, SortsWithTheFlipRuleAndExportsAndPrintsTheShownOrder)
{
    ResultList list;
    list.setColumns({"编号", "主题"});
    list.setRows({{"10", "乙"}, {"9", "甲"}, {"100", "丙"}});
    int activated = -1;
    QObject::connect(&list, &ResultList::rowActivated, [&](int row) { activated = row; });

    // The first sort on a column is ascending and compares numbers as numbers, giving 9, 10, 100,
    // which is rows 1, 0, 2. Sorting the same column again flips to descending (2, 0, 1), and a
    // new column starts ascending again.
    list.sortByColumn(0);
    EXPECT_EQ(list.shownOrder(), (QList<int>{1, 0, 2})); // numbers as numbers
    list.sortByColumn(0);
    EXPECT_EQ(list.sortOrder(), Qt::DescendingOrder);
    EXPECT_EQ(list.shownOrder(), (QList<int>{2, 0, 1}));
    list.sortByColumn(1);
    EXPECT_EQ(list.sortOrder(), Qt::AscendingOrder);

    QTreeWidget *view = list.view();
    // A double-click reports the source row of the item shown first, not its position in the view.
    emit view->itemDoubleClicked(view->topLevelItem(0), 0);
    EXPECT_EQ(activated, list.shownOrder().first());

    QTemporaryDir dir;
    // The export writes a file into the folder and returns its path in the outcome.
    const ExportOutcome exported = list.exportTo("查询结果", dir.path(), [](const QString &) { return false; });
    EXPECT_TRUE(QFile::exists(exported.path));

    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("list.pdf"));
    list.print(printer, "查询结果");
    // Printing to a PDF printer produces a non-empty file.
    EXPECT_GT(QFile(dir.filePath("list.pdf")).size(), 0);
}

} // namespace
