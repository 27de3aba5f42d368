/*
 * Tests the calendar feed from outside the server: a CalendarServer fixture starts it, clients log
 * in and act through the protocol, and tokens come from skCalendarToken answers. Feeds are then
 * read by child processes started through run(): curl for status codes and timings, a Python
 * checker for contents, vdirsyncer for a synced folder and openssl for a certificate. Checker
 * writes the plans' expected JSON and lets check_calendar.py compare it with a feed URL or a
 * folder. SyncedCalendar writes a vdirsyncer config, then runs discover before sync on each call.
 * Tests skip, with the reason, when the server does not start.
 */
#include "calendarserver.h"

#include "admincommand.h"
#include "calendarhandlers.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

// exitCode stays -1 unless the process ended normally.
struct ProcessRun {
    int exitCode = -1;
    QString output;
};

// Stdout and stderr are merged so that output carries error text too; a run still going after two
// minutes is killed.
ProcessRun run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(120000))
        process.kill();
    // A crash reports -1 instead of whatever exit code Qt holds for it.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

// The HTTP status and the seconds the answer took, as curl saw them.
std::pair<int, double> fetch(const QString &url, const QString &method = QStringLiteral("GET"))
{
    // -s silences progress, -o discards the body and -w prints only the code and the total time,
    // e.g. "404 1.503".
    const ProcessRun result = run(QStringLiteral(CURL), {QStringLiteral("-s"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                                                  QStringLiteral("-w"), QStringLiteral("%{http_code} %{time_total}"),
                                                  QStringLiteral("-X"), method, url});
    // If curl printed nothing, value() yields empty strings, so the pair becomes {0, 0.0}.
    const QStringList parts = result.output.split(u' ');
    return {parts.value(0).toInt(), parts.value(1).toDouble()};
}

// One temporary folder per Checker; expected.json is rewritten on every call, hence the
// truncation.
class Checker
{
public:
    // The feed (with its conditional requests) or a synchronised folder against the plans.
    void expect(const QString &mode, const QString &where, const QList<CalendarServer::Plan> &plans)
    {
        const QString file = m_dir.filePath(QStringLiteral("expected.json"));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(QJsonDocument(CalendarServer::expected(plans)).toJson());
        out.close();
        // check_calendar.py gets the mode, the URL or folder, and the JSON file; a non-zero exit
        // fails the test with the script's output attached.
        const ProcessRun result = run(QStringLiteral(SYSTEM_PYTHON), {QStringLiteral(CHECK_CALENDAR), mode, where, file});
        EXPECT_EQ(result.exitCode, 0) << mode.toStdString() << ": " << result.output.toStdString();
    }

private:
    QTemporaryDir m_dir;
};

// vdirsyncer with the feed as its read-only http storage and a local folder as the other side.
class SyncedCalendar
{
public:
    // The config pairs the feed directly with the local folder, keeping vdirsyncer's status files
    // in the same temporary folder; with "a wins" the feed's version takes precedence over the
    // local one.
    explicit SyncedCalendar(const QString &url)
    {
        // The local folder is created here, before the filesystem storage that points to it is
        // used.
        QDir(m_dir.path()).mkpath(QStringLiteral("local"));
        QFile config(configPath());
        EXPECT_TRUE(config.open(QIODevice::WriteOnly));
        config.write(QStringLiteral("[general]\nstatus_path = \"%1/status/\"\n\n"
                                    "[pair plans]\na = \"feed\"\nb = \"local\"\ncollections = null\n"
                                    "conflict_resolution = \"a wins\"\n\n"
                                    "[storage feed]\ntype = \"http\"\nurl = \"%2\"\n\n"
                                    "[storage local]\ntype = \"filesystem\"\npath = \"%1/local/\"\nfileext = \".ics\"\n")
                         .arg(m_dir.path(), url)
                         .toUtf8());
    }

    void sync()
    {
        // discover has to succeed before sync, so the steps run in this order, each checked for
        // exit code 0.
        for (const QString &step : {QStringLiteral("discover"), QStringLiteral("sync")}) {
            const ProcessRun result = run(QStringLiteral(VDIRSYNCER), {QStringLiteral("-c"), configPath(), step});
            EXPECT_EQ(result.exitCode, 0) << step.toStdString() << ": " << result.output.toStdString();
        }
    }
    QString folder() const { return m_dir.filePath(QStringLiteral("local")); }

private:
    QString configPath() const { return m_dir.filePath(QStringLiteral("config")); }

    QTemporaryDir m_dir;
};

class CalendarFeedTest : public ::testing::Test
{
protected:
    // Every test gets its own server and database, seeded as CalendarServer describes.
    void SetUp() override
    {
        QString skip;
        m_server = CalendarServer::create(&skip);
        if (!m_server)
            GTEST_SKIP() << skip.toStdString();
    }

    // Make is expected to answer Made with the configured calendar port and a token of 32
    // lowercase hex digits; a later Make replaces the token, as the second test shows.
    QString makeToken(TestClient &client)
    {
        const TCBCalendarToken answer = m_server->token(client, CalendarHandlers::Make);
        EXPECT_EQ(answer.Result, CalendarHandlers::Made);
        EXPECT_EQ(answer.Port, m_server->server().config().calendar.Port);
        const QString token = answer.Token.text();
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(token).hasMatch()) << token.toStdString();
        return token;
    }

    std::unique_ptr<CalendarServer> m_server;
};

// Local time on a day relative to today, e.g. at(3, 9, 30) is three days from today at 09:30.
QDateTime at(int days, int hour, int minute)
{
    return QDateTime(QDate::currentDate().addDays(days), QTime(hour, minute));
}

TEST_F(CalendarFeedTest, FeedAndASyncedCalendarFollowThePlans)
{
    auto boss = m_server->login(QStringLiteral("boss"));
    auto ann = m_server->login(QStringLiteral("ann"));
    auto bob = m_server->login(QStringLiteral("bob"));

    // Long Chinese and Japanese texts, so that lines fold inside characters; separators to escape.
    CalendarServer::Plan report{0, QStringLiteral("ann"),
                                QStringLiteral("第一季度销售周报：汇总各区域数字，核对;再发给经理审阅和签字确认"),
                                QStringLiteral("请把华东、华南和华北三个区域的数字汇总到一张表里，\n注意单位统一为万元。"),
                                {}, at(3, 9, 30), 0, 3};
    // Field order is id, to, title, content, feedback, due, status, priority: the meeting has
    // status 3, priority 0.
    CalendarServer::Plan meeting{0, QStringLiteral("ann"), QStringLiteral("会議の準備をする（資料の印刷と会議室の予約）"),
                                 QStringLiteral("プロジェクターを確認すること"), {}, at(40, 14, 0), 3, 0};
    CalendarServer::Plan spring{0, QStringLiteral("ann"), QStringLiteral("Spring review"), QStringLiteral("after the clocks change"),
                                {}, at(110, 8, 15), 0, 2};
    CalendarServer::Plan forBob{0, QStringLiteral("bob"), QStringLiteral("Bob's own plan"), QStringLiteral("x"), {},
                                at(1, 10, 0), 0, 1};
    // Due 120 days ago; no feed below expects it, so plans that old are left out.
    CalendarServer::Plan tooOld{0, QStringLiteral("ann"), QStringLiteral("Long past"), QStringLiteral("y"), {},
                                at(-120, 10, 0), 0, 1};
    // The ids the server gave are kept, so that progress, remove and expected() refer to the same
    // plans.
    for (CalendarServer::Plan *plan : {&report, &meeting, &spring, &forBob, &tooOld})
        plan->id = m_server->publish(*boss, *plan);

    const QString annUrl = m_server->feedUrl(makeToken(*ann));
    const QString bobUrl = m_server->feedUrl(makeToken(*bob));
    // The boss's feed holds the plans the boss published, bob's included, without the old one.
    const QString bossUrl = m_server->feedUrl(makeToken(*boss));
    Checker checker;
    checker.expect(QStringLiteral("feed"), annUrl, {report, meeting, spring});
    checker.expect(QStringLiteral("feed"), bobUrl, {forBob});
    checker.expect(QStringLiteral("feed"), bossUrl, {forBob, report, meeting, spring});

    // Ann's calendar is synced once here and again after each change, to show that updates and
    // deletions reach the folder.
    SyncedCalendar synced(annUrl);
    synced.sync();
    checker.expect(QStringLiteral("synced"), synced.folder(), {report, meeting, spring});

    // Ann, as assignee, sets status 1 and feedback; both the feed and the next sync must show
    // them.
    report.status = 1;
    report.feedback = QStringLiteral("已完成一半，明天继续；图表见附件");
    m_server->progress(*ann, report);
    checker.expect(QStringLiteral("feed"), annUrl, {report, meeting, spring});
    synced.sync();
    checker.expect(QStringLiteral("synced"), synced.folder(), {report, meeting, spring});

    // Deletion by the publisher removes the plan from the feed and, after syncing, from the
    // folder.
    m_server->remove(*boss, meeting.id);
    checker.expect(QStringLiteral("feed"), annUrl, {report, spring});
    synced.sync();
    checker.expect(QStringLiteral("synced"), synced.folder(), {report, spring});
}

TEST_F(CalendarFeedTest, OnlyTheCurrentTokenReadsAndEveryAnswerTakesTheSameTime)
{
    auto ann = m_server->login(QStringLiteral("ann"));
    // Before any Make, Ask answers None.
    EXPECT_EQ(m_server->token(*ann, CalendarHandlers::Ask).Result, CalendarHandlers::None);
    const QString first = makeToken(*ann);
    // After Make, Ask answers Exists but carries no token: the token is sent only once, when made.
    EXPECT_EQ(m_server->token(*ann, CalendarHandlers::Ask).Result, CalendarHandlers::Exists);
    EXPECT_TRUE(m_server->token(*ann, CalendarHandlers::Ask).Token.isEmpty()) << "a token was sent again";
    EXPECT_EQ(fetch(m_server->feedUrl(first)).first, 200);

    const QString second = makeToken(*ann);
    // Making a second token makes the first answer 404.
    EXPECT_EQ(fetch(m_server->feedUrl(first)).first, 404);
    EXPECT_EQ(fetch(m_server->feedUrl(second)).first, 200);
    // Revoke answers None, and the revoked token stops reading.
    EXPECT_EQ(m_server->token(*ann, CalendarHandlers::Revoke).Result, CalendarHandlers::None);
    EXPECT_EQ(fetch(m_server->feedUrl(second)).first, 404);

    const QString third = makeToken(*ann);
    // The database keeps digests only.
    int stored = 0;
    // Exactly one row remains, and it does not hold the token text.
    m_server->server().runSql([&](DbContext &db) {
        QSqlQuery query = db.exec(QStringLiteral("select TokenHash from TCalendarToken"));
        while (query.next()) {
            ++stored;
            EXPECT_NE(query.value(0).toString(), third);
        }
    });
    EXPECT_EQ(stored, 1);
    // Same length and form, first four digits changed: "abcd…" becomes "0000…", and a token
    // starting with "0000" gets "1111", so it always differs from the real one.
    const QString unknown = QString(third).replace(0, 4, third.startsWith(QStringLiteral("0000")) ? QStringLiteral("1111") : QStringLiteral("0000"));
    // AnswerMs in seconds, e.g. 1500 ms gives 1.5; known and unknown tokens must each take at
    // least this long.
    const double floor = m_server->server().config().calendar.AnswerMs / 1000.0;
    const auto known = fetch(m_server->feedUrl(third));
    const auto missing = fetch(m_server->feedUrl(unknown));
    EXPECT_EQ(known.first, 200);
    EXPECT_EQ(missing.first, 404);
    EXPECT_GE(known.second, floor);
    EXPECT_GE(missing.second, floor) << "an unknown token was answered before a known one could be";

    // Everything in the feed URL before "/calendar/".
    const QString base = m_server->feedUrl(third).section(QStringLiteral("/calendar/"), 0, 0);
    // Other methods on a good URL get 405; the URL without ".ics", the token in uppercase and the
    // root path get 404.
    const struct {
        QString url;
        QString method;
        int status;
    } others[] = {
        {m_server->feedUrl(third), QStringLiteral("POST"), 405},
        {m_server->feedUrl(third), QStringLiteral("PUT"), 405},
        {m_server->feedUrl(third), QStringLiteral("DELETE"), 405},
        {base + QStringLiteral("/calendar/") + third, QStringLiteral("GET"), 404},
        {base + QStringLiteral("/calendar/") + third.toUpper() + QStringLiteral(".ics"), QStringLiteral("GET"), 404},
        {base + QStringLiteral("/"), QStringLiteral("GET"), 404},
    };
    for (const auto &other : others)
        EXPECT_EQ(fetch(other.url, other.method).first, other.status) << other.method.toStdString() << ' ' << other.url.toStdString();
}

TEST_F(CalendarFeedTest, AdminCommandMakesAndRevokesTokens)
{
    // Runs the command with empty input and returns its exit code; printed holds trimmed stdout
    // followed by trimmed stderr.
    const auto admin = [&](const QStringList &arguments, QString *printed) {
        QString out, err, input;
        QTextStream outStream(&out), errStream(&err), inStream(&input);
        const int code = AdminCommand(m_server->folder(), 20000, outStream, errStream).run(arguments, inStream);
        *printed = out.trimmed() + err.trimmed();
        return code;
    };
    // The command line reads the folder's Server.ini.
    const TServerConfig &config = m_server->server().config();
    // The file points the command at this server's SQLite database and calendar port.
    QFile ini(QDir(m_server->folder()).filePath(QStringLiteral("Server.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[DATABASE SERVER]\r\nDBType=4\r\n[SQLite]\r\nFileName=%1\r\n[Calendar]\r\nPort=%2\r\n")
                  .arg(config.absolutePath(config.sqliteFileName))
                  .arg(config.calendar.Port)
                  .toUtf8());
    ini.close();
    QString printed;
    // A token for user 3, bob.
    ASSERT_EQ(admin({QStringLiteral("calendar"), QStringLiteral("token"), QStringLiteral("3")}, &printed), AdminCommand::Done)
        << printed.toStdString();
    // The printed URL from "/calendar/" on, attached below to the test's own base so the request
    // reaches this server.
    const QString path = QStringLiteral("/calendar/") + printed.section(QStringLiteral("/calendar/"), 1);
    EXPECT_TRUE(printed.contains(QStringLiteral(":%1/calendar/").arg(m_server->server().config().calendar.Port))) << printed.toStdString();
    const QString url = m_server->feedUrl(QStringLiteral("x")).section(QStringLiteral("/calendar/"), 0, 0) + path;
    EXPECT_EQ(fetch(url).first, 200) << url.toStdString();

    EXPECT_EQ(admin({QStringLiteral("calendar"), QStringLiteral("revoke"), QStringLiteral("3")}, &printed), AdminCommand::Done);
    EXPECT_EQ(fetch(url).first, 404);
    // No user 99 exists among the three seeded, so the command refuses.
    EXPECT_EQ(admin({QStringLiteral("calendar"), QStringLiteral("token"), QStringLiteral("99")}, &printed), AdminCommand::Refused);
    // Without a user id the command answers with its usage.
    EXPECT_EQ(admin({QStringLiteral("calendar"), QStringLiteral("token")}, &printed), AdminCommand::Usage);
}

TEST(CalendarFeedTls, ServesHttpsWithTheConfiguredCertificate)
{
    QTemporaryDir dir;
    const QString certificate = dir.filePath(QStringLiteral("cert.pem"));
    const QString key = dir.filePath(QStringLiteral("key.pem"));
    const ProcessRun made = run(QStringLiteral("openssl"),
                         {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                          QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"),
                          QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"),
                          QStringLiteral("-keyout"), key, QStringLiteral("-out"), certificate});
    ASSERT_EQ(made.exitCode, 0) << made.output.toStdString();
    QString skip;
    // The certificate and key are set before the server starts.
    auto server = CalendarServer::create(&skip, [&](TServerConfig &config) {
        config.calendar.CertFile = certificate;
        config.calendar.KeyFile = key;
    });
    if (!server)
        GTEST_SKIP() << skip.toStdString();
    auto ann = server->login(QStringLiteral("ann"));
    const TCBCalendarToken answer = server->token(*ann, CalendarHandlers::Make);
    // The token answer reports that the feed uses TLS.
    EXPECT_EQ(answer.Tls, 1);
    const QString token = answer.Token.text();
    const ProcessRun secure = run(QStringLiteral(CURL), {QStringLiteral("-s"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                                                  QStringLiteral("-w"), QStringLiteral("%{http_code}"), QStringLiteral("--cacert"),
                                                  certificate, server->feedUrl(token, true)});
    // Only the status code is printed here, so the output must be exactly "200".
    EXPECT_EQ(secure.output, QStringLiteral("200"));
    // A plain HTTP request to the same feed must not get 200.
    EXPECT_NE(fetch(server->feedUrl(token)).first, 200) << "the feed answered without TLS";
}

} // namespace
