/*
 * Creates a TestServer, prepares its schema, seeds three departments and the users of kUsers, and
 * only then starts it listening. Any failure returns null with the reason in why. kUsers is the
 * one table that both the seeding and id() read, so a user added there gets a row and an id
 * together. countRows and restart act on the server once it is running.
 */
#include "orgserver.h"

#include "passwords.h"
#include "serverdatabase.h"

#include <QSqlQuery>

namespace {

struct User {
    int id;
    int department;
    const char *code;
    const char *name;
};

// Each department value must be a DeptID inserted in start: 1, 5 or 12.
constexpr User kUsers[] = {{1, 1, "boss", "Boss"}, {2, 5, "ann", "Ann"}, {3, 12, "ben", "Ben"}};

} // namespace

int OrgServer::id(const QString &code)
{
    for (const User &user : kUsers) {
        if (code == QLatin1String(user.code))
            return user.id;
    }
    // Unknown codes give 0, which no seeded user has.
    return 0;
}

std::unique_ptr<OrgServer> OrgServer::start(QString *why, const TestServer::Options &options)
{
    std::unique_ptr<OrgServer> org(new OrgServer);
    org->m_server = TestServer::create(options, why);
    if (!org->m_server)
        return nullptr;
    // The schema must exist before the INSERTs below. On failure, m_server is destroyed together
    // with org.
    if (!org->m_server->database().prepareSchema()) {
        *why = QStringLiteral("no schema");
        return nullptr;
    }
    const DbResult seeded = org->m_server->runSql([](DbContext &db) {
        const QString dept =
            QStringLiteral("INSERT INTO TDept (DeptID,PID,DeptName,OrderNumber,isDel) VALUES (?,?,?,?,0)");
        db.exec(dept, {1, 0, QStringLiteral("Head"), 1});
        db.exec(dept, {5, 1, QStringLiteral("Sales"), 2});
        db.exec(dept, {12, 1, QStringLiteral("Works"), 3});
        const QString user =
            QStringLiteral("INSERT INTO TUser (UserID,DeptID,UserName,UserCode,Psw,JobID,LevelID,SendID,"
                           "BoardID,IsDel,ThePosition,Lang) VALUES (?,?,?,?,?,0,1,3,1,0,?,10000)");
        for (const User &u : kUsers) {
            const QString code = QString::fromLatin1(u.code);
            db.exec(user,
                    {u.id, u.department, QString::fromLatin1(u.name), code, passwords::hash(password(code)), u.id});
        }
    });
    if (!seeded.ok) {
        *why = seeded.error;
        return nullptr;
    }
    // The server starts only after seeding, so no client can connect before the users exist.
    if (!org->m_server->start(why))
        return nullptr;
    return org;
}

int OrgServer::countRows(const QString &statement, const QVariantList &values)
{
    // Stays -1 when the statement yields no row, so a test can tell that apart from a count of 0.
    int count = -1;
    m_server->runSql([&](DbContext &db) {
        QSqlQuery query = db.exec(statement, values);
        if (query.next())
            count = query.value(0).toInt();
    });
    return count;
}

bool OrgServer::restart()
{
    m_server->control().stop(true);
    QString why;
    // The reason from start is dropped; only success is reported.
    return m_server->start(&why);
}
