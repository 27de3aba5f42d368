// The session dispatcher and every command handler, reached as a client reaches them: the
// first byte of an input chooses who the connection speaks for (nobody, or one of three users
// with different rights), the rest is the byte stream the client sends. The server runs over a
// real SQLite database in a temporary folder holding a small organisation, without listeners;
// the connection is one end of a socket pair. What a session wrote is cleared before the next
// input, so every input starts from the same organisation and empty lists.
#include "clientconnection.h"
#include "servercontrol.h"
#include "serverlog.h"
#include "streamwriter.h"

#include "passwords.h"
#include "serverdatabase.h"

#include <QByteArrayView>
#include <QCoreApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

struct SeedUser {
    int id;
    int department;
    const char *code;
    int level; // 3: whole organisation, 1: own department, 9: unknown level
    int sendRange;
    int boardRange;
};

// The three users an input can speak for, after "nobody" (selector 0).
constexpr SeedUser kUsers[] = {
    {1, 1, "alice", 3, 3, 3},
    {2, 2, "bob", 1, 1, 1},
    {3, 3, "carol", 9, 3, 1},
};
constexpr int kLanguage = 20000;

class Harness
{
public:
    Harness()
        : m_config(makeConfig(m_dir.path()))
        , m_log(m_dir.path())
        , m_control(m_config, kLanguage, m_log)
    {
        for (const SeedUser &user : kUsers)
            m_hashes.push_back(passwords::hash(QStringLiteral("Secret-%1").arg(user.id)));
        const DbResult prepared = m_control.database().prepareSchema();
        if (!prepared || !m_control.database().runMain(seedOrganisation))
            fail("the organisation could not be written");
    }

    void run(QByteArrayView input)
    {
        reset();
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
            return;
        auto connection = std::make_shared<ClientConnection>(ends[0], QStringLiteral("127.0.0.1"), 40000);
        const int selector = input.isEmpty() ? 0 : quint8(input.front()) % 4;
        if (selector != 0)
            bind(kUsers[selector - 1].id, connection);
        const QByteArrayView stream = input.isEmpty() ? input : input.sliced(1);

        std::thread client([fd = ends[1], stream] { writeAllThenClose(fd, stream); });
        std::thread drain([fd = ends[1]] { readUntilClosed(fd); });
        m_control.dispatcher().serve(connection);
        client.join();
        drain.join();
        ::close(ends[1]);
    }

private:
    [[noreturn]] static void fail(const char *what)
    {
        std::fprintf(stderr, "fuzz_session: %s\n", what);
        std::abort();
    }

    static TServerConfig makeConfig(const QString &folder)
    {
        TServerConfig config;
        config.folder = folder;
        config.DBType = int(DbEngine::SQLite);
        config.ListPauseMs = 0;
        config.NamePauseMs = 0;
        config.DbThreads = 2;
        config.UrlName = QStringLiteral("http://127.0.0.1/tarnly");
        config.FtpIP = QStringLiteral("127.0.0.1");
        return config;
    }

    static void seedOrganisation(DbContext &db)
    {
        const QString dept =
            QStringLiteral("INSERT INTO TDept (DeptID,PID,DeptName,OrderNumber,isDel) VALUES (?,?,?,?,?)");
        db.exec(dept, {1, 0, QStringLiteral("总部"), 1, 0});
        db.exec(dept, {2, 1, QStringLiteral("Sales"), 2, 0});
        db.exec(dept, {3, 1, QStringLiteral("Works"), 3, 0});
        db.exec(dept, {9, 1, QStringLiteral("Closed"), 4, 1});
        const QString job = QStringLiteral("INSERT INTO TJob (JOBID,JOBName) VALUES (?,?)");
        db.exec(job, {1, QStringLiteral("Manager")});
        db.exec(job, {2, QStringLiteral("Clerk")});
        db.exec(QStringLiteral("DELETE FROM TLevel"));
        db.exec(QStringLiteral("DELETE FROM TSend"));
        const QString level = QStringLiteral("INSERT INTO TLevel (LevelID,LevelName) VALUES (?,?)");
        db.exec(level, {1, QStringLiteral("Dept")});
        db.exec(level, {3, QStringLiteral("All")});
        const QString send = QStringLiteral("INSERT INTO TSend (SendID,SendName) VALUES (?,?)");
        db.exec(send, {1, QStringLiteral("Person")});
        db.exec(send, {3, QStringLiteral("Everybody")});
    }

    // The lists a session may write are emptied and the users are as first written, in one
    // transaction; the table in memory is loaded again from them.
    void reset()
    {
        const DbResult cleared = m_control.context().runDatabase(
            [this](DbContext &db) {
                for (const char *table : {"TBoard", "TFiles", "TLog", "TMsg", "TPlan", "TUser"})
                    db.exec(QStringLiteral("DELETE FROM ") + QLatin1String(table), {});
                const QString user = QStringLiteral(
                    "INSERT INTO TUser (UserID,DeptID,UserName,UserCode,Psw,JobID,LevelID,SendID,BoardID,IsDel,"
                    "ThePosition,Lang) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)");
                for (int i = 0; i < int(std::size(kUsers)); ++i) {
                    const SeedUser &u = kUsers[i];
                    const QString code = QLatin1String(u.code);
                    db.exec(user,
                            {u.id, u.department, code, code, m_hashes[i], 1, u.level, u.sendRange, u.boardRange, 0,
                             i + 1, kLanguage});
                }
            },
            DbAccess::Write);
        if (!cleared || !m_control.reloadOrganisation())
            fail("the database could not be reset");
    }

    void bind(int userId, const std::shared_ptr<ClientConnection> &connection)
    {
        TCBLogin login{};
        login.State.set(QStringLiteral("Online"));
        login.LocalIP.set(QStringLiteral("127.0.0.1"));
        login.Language = kLanguage;
        login.TheYear = 2026;
        login.TheMonth = 5;
        ServerContext &context = m_control.context();
        if (!context.users().bindLogin(userId, connection, login, context.now()))
            fail("a user could not be bound");
    }

    // Answers are read and dropped, so that the server never waits for its client.
    static void readUntilClosed(int fd)
    {
        char buffer[65536];
        while (::recv(fd, buffer, sizeof buffer, 0) > 0) {
        }
    }

    QTemporaryDir m_dir;
    const TServerConfig m_config;
    ServerLog m_log;
    ServerControl m_control;
    QStringList m_hashes;
};

Harness *harness = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The SQL driver plugins are found through the application object.
    static QCoreApplication application(*argc, *argv);
    static Harness instance;
    harness = &instance;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    harness->run(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    return 0;
}
