/*
 * Supplies the SQL Server dialect. It builds an ODBC connection string from the [SQL Server] keys
 * and uses T-SQL date functions, nvarchar text columns and named savepoints without a release. It
 * also escapes '[' in LIKE patterns. A single static object is handed out by
 * dialects::sqlServer().
 */
#include "dialects.h"
#include "serverconfig.h"
#include "sqldialect.h"

#include <QSqlDatabase>

namespace {

// SQL Server through ODBC (FreeTDS or the vendor's driver). The database exists beforehand.
class SqlServerDialect final : public SqlDialect
{
public:
    DbEngine engine() const override { return DbEngine::SqlServer; }
    QString driverName() const override { return QStringLiteral("QODBC"); }
    QString engineLabel() const override { return QStringLiteral("Sql Server"); }

    QString databaseLabel(const TServerConfig &config) const override { return config.sqlServer.DataBase; }

    QString configure(QSqlDatabase &db, const TServerConfig &config) const override
    {
        const auto &keys = config.sqlServer;
        // Each value passes through odbcValue, so a ';' in a password or server name cannot end
        // its key early and start another.
        QString text = QStringLiteral("DRIVER={%1};SERVER=%2;DATABASE=%3;")
                           .arg(odbcDriver(), dialects::odbcValue(keys.ServerName), dialects::odbcValue(keys.DataBase));
        // An empty UserName means the login of the account the server runs under.
        if (keys.UserName.isEmpty())
            text += QStringLiteral("Trusted_Connection=yes;");
        else
            text += QStringLiteral("UID=%1;PWD=%2;")
                        .arg(dialects::odbcValue(keys.UserName), dialects::odbcValue(keys.PassWord));
        db.setDatabaseName(text);
        return {};
    }

    Savepoint savepoint() const override
    {
        // T-SQL has no RELEASE statement; the named savepoint ends with the transaction, so
        // release stays empty.
        return {QStringLiteral("SAVE TRANSACTION op"), QStringLiteral("ROLLBACK TRANSACTION op"), {}};
    }

    QString textType(int length) const override { return QStringLiteral("nvarchar(%1)").arg(length); }

    QString yearOf(const QString &e) const override { return QStringLiteral("Year(%1)").arg(e); }
    QString monthOf(const QString &e) const override { return QStringLiteral("Month(%1)").arg(e); }
    QString now() const override { return QStringLiteral("getDate()"); }
    QString weekAgo() const override
    {
        // Casting to date and back to datetime gives today's midnight, so subtracting seven days
        // lands at 00:00.
        return QStringLiteral("DATEADD(day, -7, CAST(CAST(getDate() AS date) AS datetime))");
    }

    QString containsPattern(const QString &text) const override
    {
        // In T-SQL's LIKE, '[' opens a character class, so it is escaped with '!' along with %, _
        // and '!'; e.g. "a[1]" is bound as "%a![1]%".
        return u'%' + escapeLike(text, QStringLiteral("[")) + u'%';
    }

    QString addLangColumn() const override { return QStringLiteral("alter table tuser add [lang] int "); }
    QString widenPswColumn() const override
    {
        return QStringLiteral("alter table tuser alter column Psw nvarchar(255)");
    }

private:
    // The driver name comes from the environment variable when it is set and non-empty, otherwise
    // the fallback is used.
    static QString odbcDriver() { return dialects::odbcDriver("TARNLY_MSSQL_ODBC_DRIVER", QStringLiteral("FreeTDS")); }
};

} // namespace

const SqlDialect &dialects::sqlServer()
{
    static const SqlServerDialect dialect;
    return dialect;
}
