/*
 * Runs three real, logged-in clients against a started organisation server, once per database
 * engine. The tests check that announcements published through the editor reach exactly their
 * audience, and that query results sort, export to a workbook, print, and open with publisher or
 * reader rights. They also check that an attachment survives the trip through the file store. Each
 * User records the titles and removed ids its ClientCore signals report, plus every window its
 * openers opened. The tests poll these with processEventsUntil. publish() sends through a real
 * TFBoard window, and settle() waits until delivery has caught up.
 */
#include "announcementwindows.h"
#include "shellcontext.h"
#include "attachmentdownload.h"
#include "attachmentrow.h"
#include "coreclient.h"
#include "orgserver.h"
#include "resultlist.h"
#include "tfboard.h"
#include "tfboardprint.h"
#include "tfboardquerycon.h"
#include "windowopeners.h"

#include <gtest/gtest.h>

#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QSet>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QXmlStreamReader>

#include <map>

namespace {

// Generous: the machine running the suite may be busy with much else.
constexpr int kWaitMs = 60000;

// A logged-in client with its own openers, keeping the announcement titles that reached it.
struct User {
    explicit User(const QString &code)
        : code(code)
    {
        // Registering the announcement windows with these openers is what makes windows the core
        // opens appear in the opened signal caught below.
        shell::ShellContext context{openers, client.core()};
        announcementsui::registerWindows(context);
        QObject::connect(&client.core(), &ClientCore::boardHeadlineAdded,
                         [this](const TCBBoardSub &h) { titles.append(h.Title.text()); });
        QObject::connect(&client.core(), &ClientCore::boardHeadlineRemoved, [this](int id) { removed.append(id); });
        QObject::connect(&openers, &shell::WindowOpeners::opened,
                         [this](shell::Window, QWidget *w) { windows.append(w); });
    }

    QString code;
    CoreClient client;
    shell::WindowOpeners openers;
    QStringList titles;
    QVector<int> removed;
    QList<QWidget *> windows;

    template <typename W>
    W *lastWindow()
    {
        // Null both when nothing opened yet and when the latest window is of another type. Waiting
        // on lastWindow<TFBoard>() therefore waits until the newest window is a TFBoard.
        return windows.isEmpty() ? nullptr : qobject_cast<W *>(windows.last());
    }
};

class AnnouncementAudience : public testing::TestWithParam<TestEngine>
{
protected:
    void SetUp() override
    {
        QString why;
        TestServer::Options options;
        options.engine = GetParam();
        server = OrgServer::start(&why, options);
        // Only SQLite is required. A server on another engine that cannot start skips the test
        // with the reason, while a failed SQLite start fails it.
        if (!server && GetParam() != TestEngine::SQLite)
            GTEST_SKIP() << why.toStdString();
        ASSERT_TRUE(server) << why.toStdString();
        // All three users are logged in before the test begins, so each one receives every
        // headline broadcast afterwards.
        for (auto *user : {&boss, &ann, &ben}) {
            user->client.useServer(server->port(), user->code, OrgServer::password(user->code));
            ASSERT_TRUE(user->client.loginAndWait(kWaitMs));
        }
    }

    // boss writes and sends an announcement through the window; true once it closed.
    bool publish(int typeId, const QVector<int> &ids, const QString &title, const QDate &hint = QDate::currentDate())
    {
        TFBoard window(boss.client.core());
        window.show();
        // The audience is chosen before the recipients because switching to departments clears the
        // recipient ids. The names only fill the recipients row.
        window.bsSkinCheckRadioBox1Click(typeId);
        window.setRecipients(ids, QStringList(ids.size(), QStringLiteral("x")));
        window.titleEdit()->setText(title);
        window.contentEdit()->setPlainText(QStringLiteral("内容"));
        window.hintDate()->setDate(hint);
        window.bsSkinSpeedButton2Click();
        // The window turning Accepted marks a completed send. A timeout returns false.
        return processEventsUntil([&] { return window.result() == QDialog::Accepted; }, kWaitMs);
    }

    // Everything sent before reached its users once a last one for everybody did.
    bool settle()
    {
        // A type-0 announcement called "end" reaches all three users, which is why every expected
        // title list ends with "end".
        if (!publish(0, {}, QStringLiteral("end")))
            return false;
        return processEventsUntil(
            [&] { return boss.titles.contains(u"end") && ann.titles.contains(u"end") && ben.titles.contains(u"end"); },
            kWaitMs);
    }

    std::unique_ptr<OrgServer> server;
    User boss{QStringLiteral("boss")};
    User ann{QStringLiteral("ann")};
    User ben{QStringLiteral("ben")};
};

// boss (Head), ann (Sales, 5), ben (Works, 12).
TEST_P(AnnouncementAudience, EachAudienceReachesExactlyItsUsersAndAFutureOneOnlyItsAuthor)
{
    struct Case {
        int typeId;
        QVector<int> ids;
        const char *title;
        QDate hint;
    };
    const QDate today = QDate::currentDate();
    // Type 3 sends to departments (5 Sales, 12 Works) and type 1 to persons (3 is ben). The hint
    // two days ahead keeps "later" from everybody except its author, boss.
    const Case cases[] = {
        {0, {}, "all", today},  {3, {5}, "sales", today},           {3, {5, 12}, "both", today},
        {1, {3}, "ben", today}, {0, {}, "later", today.addDays(2)},
    };
    for (const Case &c : cases)
        ASSERT_TRUE(publish(c.typeId, c.ids, QString::fromLatin1(c.title), c.hint)) << c.title;
    ASSERT_TRUE(settle());
    // The lists compare in arrival order, which follows the order of publishing. boss belongs to
    // neither department and is not a chosen person.
    EXPECT_EQ(boss.titles, (QStringList{"all", "later", "end"}));
    EXPECT_EQ(ann.titles, (QStringList{"all", "sales", "both", "end"}));
    EXPECT_EQ(ben.titles, (QStringList{"all", "both", "ben", "end"}));
}

// Runs the external unzip tool with -p to print one archive member. A missing tool or member gives
// empty bytes, and then the XML readers find no cells.
QByteArray member(const QString &workbook, const QString &name)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), workbook, name});
    unzip.waitForFinished(30000);
    return unzip.readAllStandardOutput();
}

// The workbook's cells as a spreadsheet program shows them, by reference.
std::map<QString, QString> workbookCells(const QString &path)
{
    QStringList strings;
    // Strings are collected in the order of their <t> elements, so a cell value n names
    // strings[n].
    QXmlStreamReader shared(member(path, QStringLiteral("xl/sharedStrings.xml")));
    while (!shared.atEnd()) {
        if (shared.readNext() == QXmlStreamReader::StartElement && shared.name() == u"t")
            strings << shared.readElementText();
    }
    std::map<QString, QString> cells;
    QXmlStreamReader sheet(member(path, QStringLiteral("xl/worksheets/sheet1.xml")));
    QString ref;
    while (!sheet.atEnd()) {
        if (sheet.readNext() != QXmlStreamReader::StartElement)
            continue;
        // ref remembers the last cell reference, and the <v> that follows is stored under it. An
        // index outside the list maps to an empty string.
        if (sheet.name() == u"c")
            ref = sheet.attributes().value(QLatin1String("r")).toString();
        else if (sheet.name() == u"v")
            cells[ref] = strings.value(sheet.readElementText().toInt());
    }
    return cells;
}

TEST_P(AnnouncementAudience, QueryResultsSortExportAndOpenForPublisherAndReader)
{
    ASSERT_TRUE(publish(0, {}, QStringLiteral("乙会")));
    ASSERT_TRUE(publish(0, {}, QStringLiteral("甲会")));
    // Persons {2} is ann, so she receives all three titles and the wait for three succeeds.
    ASSERT_TRUE(publish(1, {2}, QStringLiteral("丙会")));
    ASSERT_TRUE(processEventsUntil([&] { return ann.titles.size() == 3; }));

    TFBoardQueryCon query(ann.client.core());
    // The author name is padded with spaces, which the query condition trims. The title "会"
    // matches all three announcements.
    query.fromNameEdit()->setText(QStringLiteral(" boss "));
    query.titleEdit()->setText(QStringLiteral("会"));
    ASSERT_TRUE(query.bsSkinButton1Click());
    ASSERT_TRUE(processEventsUntil([&] { return ann.lastWindow<TFBoardPrint>() != nullptr; }));
    TFBoardPrint *results = ann.lastWindow<TFBoardPrint>();
    ResultList *list = results->list();
    ASSERT_EQ(list->rowCount(), 3);

    const auto shownTitles = [list] {
        QStringList titles;
        for (const QStringList &row : list->shownRows())
            titles << row[3];
        return titles;
    };
    list->sortByColumn(3); // by title
    const QStringList ascending = shownTitles();
    list->sortByColumn(3); // the same column again flips the order
    const QStringList titles = shownTitles();
    // The second click on the same column must show exactly the reverse of the first order.
    EXPECT_EQ(QStringList(ascending.crbegin(), ascending.crend()), titles);
    EXPECT_EQ(QSet<QString>(titles.begin(), titles.end()), (QSet<QString>{"甲会", "乙会", "丙会"}));

    QTemporaryDir folder;
    const ExportOutcome exported =
        list->exportTo(ann.client->text(99), folder.path(), [](const QString &) { return false; });
    ASSERT_TRUE(QFile::exists(exported.path));
    const std::map<QString, QString> cells = workbookCells(exported.path);
    // The header row is row 2, and the three results fill rows 3 to 5 over columns A to D. Cells
    // A2 and D2 hold header texts 21 and 196.
    EXPECT_EQ(exported.formattedRange, QStringLiteral("A2:D5"));
    EXPECT_EQ(cells.at(QStringLiteral("A2")), ann.client->text(21));
    EXPECT_EQ(cells.at(QStringLiteral("D2")), ann.client->text(196));
    for (int row = 0; row < 3; ++row) {
        // Data rows follow the shown order after the second sort, so row 3 holds titles[0].
        EXPECT_EQ(cells.at(QStringLiteral("C%1").arg(row + 3)), QStringLiteral("boss"));
        EXPECT_EQ(cells.at(QStringLiteral("D%1").arg(row + 3)), titles[row]);
    }

    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.filePath(QStringLiteral("boards.pdf")));
    list->print(printer, ann.client->text(99));
    // Only a non-empty PDF file is checked, not its content.
    EXPECT_GT(QFile(folder.filePath(QStringLiteral("boards.pdf"))).size(), 0);

    // A double-click asks for the whole announcement; ann reads it, boss may change it.
    QTreeWidget *view = list->view();
    // Emitting the signal directly acts as a double-click on the first shown row, whose title is
    // titles[0].
    emit view->itemDoubleClicked(view->topLevelItem(0), 0);
    ASSERT_TRUE(processEventsUntil([&] { return ann.lastWindow<TFBoard>() != nullptr; }));
    TFBoard *read = ann.lastWindow<TFBoard>();
    EXPECT_EQ(read->titleEdit()->text(), titles[0]);
    EXPECT_FALSE(read->sendButton()->isVisibleTo(read));
    EXPECT_FALSE(read->deleteButton()->isVisibleTo(read));

    const int id = read->CBBoard().id;
    // boss requests the same record by id. As its publisher he gets send and delete, and the
    // recipients row stays hidden.
    ASSERT_TRUE(boss.client->sendBoardInfo(id));
    ASSERT_TRUE(processEventsUntil([&] { return boss.lastWindow<TFBoard>() != nullptr; }));
    TFBoard *own = boss.lastWindow<TFBoard>();
    EXPECT_TRUE(own->sendButton()->isVisibleTo(own));
    EXPECT_TRUE(own->deleteButton()->isVisibleTo(own));
    EXPECT_FALSE(own->recipientsEdit()->isVisibleTo(own));

    own->bsSkinSpeedButton1Click(); // deleting asks nothing
    // A delete by the publisher must reach both readers as a removal of that id.
    ASSERT_TRUE(processEventsUntil([&] { return ann.removed.contains(id) && ben.removed.contains(id); }));
}

// The attachment goes to the file store under a name ending in "b", and a reader fetches it
// by a double-click on its name.
TEST_P(AnnouncementAudience, AnAttachmentTravelsThroughTheFileStoreToAReader)
{
    QTemporaryDir folder;
    const QString source = folder.filePath(QStringLiteral("议程.txt"));
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The trailing "end" shows that the copy holds the tail of the 70000 bytes, not only a prefix.
    file.write(QByteArray(70000, 'x') + "end");
    file.close();

    int id = 0;
    // A new window starts with the audience set to everybody, so boss also receives his own
    // headline and this captures its id.
    QObject::connect(&boss.client.core(), &ClientCore::boardHeadlineAdded, [&](const TCBBoardSub &h) { id = h.id; });
    TFBoard window(boss.client.core());
    window.show();
    bool attached = false;
    QObject::connect(window.attachment(), &AttachmentRow::attached, [&] { attached = true; });
    ASSERT_TRUE(window.attachment()->attach(source));
    // Attaching uploads to the file store asynchronously, and the attached signal reports when it
    // finished.
    ASSERT_TRUE(processEventsUntil([&] { return attached; }, 30000));
    EXPECT_TRUE(window.attachment()->fileName().endsWith(u'b'));
    window.titleEdit()->setText(QStringLiteral("议程"));
    window.bsSkinSpeedButton2Click();
    // Both conditions are needed: the window closing and boss's headline carrying the new id.
    ASSERT_TRUE(processEventsUntil([&] { return window.result() == QDialog::Accepted && id > 0; }));

    ASSERT_TRUE(ann.client->sendBoardInfo(id));
    ASSERT_TRUE(processEventsUntil([&] { return ann.lastWindow<TFBoard>() != nullptr; }));
    AttachmentRow *row = ann.lastWindow<TFBoard>()->attachment();
    // trueFileName is the name the file had when attached, while fileName is the name under which
    // it is stored. A reader must see the same stored name as the publisher.
    EXPECT_EQ(row->trueFileName(), QStringLiteral("议程.txt"));
    const QString stored = row->fileName();
    EXPECT_EQ(stored, window.attachment()->fileName());

    const QString target = folder.filePath(QStringLiteral("copy.txt"));
    bool fetched = false;
    QObject::connect(&ann.client.core(), &ClientCore::transferFinished, [&](bool ok) { fetched = ok; });
    // The call only starts the download. transferFinished reports whether it succeeded.
    ASSERT_TRUE(downloadAttachmentTo(ann.client.core(), stored, target));
    ASSERT_TRUE(processEventsUntil([&] { return fetched; }, 30000));
    QFile copy(target);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray(70000, 'x') + "end");
}

INSTANTIATE_TEST_SUITE_P(Engines, AnnouncementAudience, testing::Values(TestEngine::SQLite, TestEngine::PostgreSQL),
                         [](const testing::TestParamInfo<TestEngine> &info) {
                             // Each instantiation is named after its engine.
                             return std::string(testEngineName(info.param));
                         });

} // namespace
