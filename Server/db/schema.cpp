#include "schema.h"

#include "dbresult.h"
#include "dbcontext.h"
#include "dbtransaction.h"
#include "fixedrights.h"
#include "passwordupgrade.h"
#include "sqldialect.h"

#include <QFile>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace {

constexpr int kHashColumnLength = 255;

const QStringList kTables = {
    QStringLiteral("TDept"),  QStringLiteral("TUser"), QStringLiteral("TJob"),   QStringLiteral("TLevel"),
    QStringLiteral("TSend"),  QStringLiteral("TPlan"), QStringLiteral("TBoard"), QStringLiteral("TMsg"),
    QStringLiteral("TFiles"), QStringLiteral("TLog"),
};

// Statements of a script end with ';' at the end of a line; "--" lines are comments.
QStringList statements(const QString &script)
{
    QStringList result;
    QString current;
    for (const QString &line : script.split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QStringLiteral("--")))
            continue;
        current += line + u'\n';
        if (trimmed.endsWith(u';')) {
            current = current.trimmed();
            current.chop(1);
            result += current;
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty())
        result += current.trimmed();
    return result;
}

// True when the engine reports a Psw column too short for a password hash.
bool pswIsNarrow(DbContext &db)
{
    QSqlQuery probe(db.database());
    if (!probe.exec(QStringLiteral("select Psw from tuser where 1=0")))
        return false;
    const int length = probe.record().field(0).length();
    return length > 0 && length < kHashColumnLength;
}

} // namespace

bool schema::isEmpty(DbContext &db)
{
    const QStringList existing = db.database().tables(QSql::Tables);
    for (const QString &table : kTables) {
        if (existing.contains(table, Qt::CaseInsensitive))
            return false;
    }
    return true;
}

void schema::createIfEmpty(DbContext &db)
{
    const QString resource = db.dialect().schemaResource();
    if (resource.isEmpty() || !isEmpty(db))
        return;
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("missing schema script ") + resource);
    DbTransaction transaction(db);
    for (const QString &statement : statements(QString::fromUtf8(file.readAll())))
        db.exec(statement);
    transaction.commit();
}

void schema::upgrade(DbContext &db, int languageBase)
{
    const SqlDialect &dialect = db.dialect();
    if (!db.tryExec(QStringLiteral("select Lang from tuser ")))
        db.tryExec(dialect.addLangColumn());
    if (!db.tryExec(QStringLiteral("select ToList from TBoard ")))
        db.tryExec(dialect.addToListColumn());
    if (!db.tryExec(QStringLiteral("select length from TPlan "))) {
        if (const QString length = dialect.addLengthColumn(); !length.isEmpty())
            db.tryExec(length);
        db.tryExec(dialect.addReLengthColumn());
    }
    // Calendar feed tokens, kept as digests; the types are the same on every engine.
    if (!db.tryExec(QStringLiteral("select UserID from TCalendarToken where 1=0"))
        && db.tryExec(QStringLiteral("CREATE TABLE TCalendarToken (UserID INTEGER NOT NULL PRIMARY KEY, "
                                     "TokenHash VARCHAR(64) NOT NULL, Created VARCHAR(19))")))
        db.tryExec(QStringLiteral("CREATE UNIQUE INDEX TCalendarToken_Hash ON TCalendarToken (TokenHash)"));
    // One user's plans of a period read two index ranges; without these indexes the engine may
    // walk every plan of the period instead. Engines without IF NOT EXISTS refuse a second one.
    for (const QString &index : {QStringLiteral("TPlan_FromBegin ON TPlan (FromID, BeginDate)"),
                                 QStringLiteral("TPlan_ToBegin ON TPlan (ToID, BeginDate)")}) {
        if (!db.tryExec(QStringLiteral("CREATE INDEX IF NOT EXISTS ") + index))
            db.tryExec(QStringLiteral("CREATE INDEX ") + index);
    }
    if (const QString widen = dialect.widenPswColumn(); !widen.isEmpty() && pswIsNarrow(db))
        db.tryExec(widen);
    try {
        hashPlainPasswords(db);
    } catch (const DbError &) {
        // The database log has the statement; the next start tries again.
    }
    try {
        fixedrights::addMissing(db, languageBase);
    } catch (const DbError &) {
        // As above.
    }
}
