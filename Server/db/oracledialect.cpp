/*
 * Supplies the Oracle forms of the SQL the server builds: an ODBC connection string from the
 * [ORACLE] keys, date expressions, a savepoint pair and a case-blind LIKE.
 */
#include "dialects.h"
#include "serverconfig.h"
#include "sqldialect.h"

#include <QSqlDatabase>

namespace {

// Oracle through an Oracle ODBC driver; Provider names the OLE DB provider of old set-ups
// and is not needed here. The database exists beforehand.
class OracleDialect final : public SqlDialect
{
public:
    DbEngine engine() const override { return DbEngine::Oracle; }
    QString driverName() const override { return QStringLiteral("QODBC"); }
    QString engineLabel() const override { return QStringLiteral("ORACLE"); }

    // The user id stands in as the label shown for the database.
    QString databaseLabel(const TServerConfig &config) const override { return config.oracle.UserId; }

    Savepoint savepoint() const override
    {
        // Sets and rolls back to one fixed savepoint name; the third member is left empty.
        return {QStringLiteral("SAVEPOINT op"), QStringLiteral("ROLLBACK TO SAVEPOINT op"), {}};
    }

    QString configure(QSqlDatabase &db, const TServerConfig &config) const override
    {
        const auto &keys = config.oracle;
        // The whole connection lives in this ODBC string; each setting goes through
        // dialects::odbcValue before it is placed, and dialects::odbcDriver supplies the driver
        // name with "Oracle" as its fallback argument.
        db.setDatabaseName(QStringLiteral("DRIVER={%1};DBQ=%2;UID=%3;PWD=%4;")
                               .arg(dialects::odbcDriver("TARNLY_ORACLE_ODBC_DRIVER", QStringLiteral("Oracle")),
                                    dialects::odbcValue(keys.DataSource), dialects::odbcValue(keys.UserId),
                                    dialects::odbcValue(keys.Password)));
        return {};
    }

    // Oracle requires a FROM clause, so the ping reads the one-row DUAL table.
    QString pingStatement() const override { return QStringLiteral("SELECT 1 FROM DUAL"); }

    QString textType(int length) const override { return QStringLiteral("varchar2(%1)").arg(length); }

    QString yearOf(const QString &e) const override { return QStringLiteral("EXTRACT(YEAR FROM %1)").arg(e); }
    QString monthOf(const QString &e) const override { return QStringLiteral("EXTRACT(MONTH FROM %1)").arg(e); }
    QString now() const override { return QStringLiteral("SYSDATE"); }
    // TRUNC drops the time of day, so this is midnight seven days ago.
    QString weekAgo() const override { return QStringLiteral("(TRUNC(SYSDATE) - 7)"); }

    QString containsCondition(const QString &column, const QString &placeholder) const override
    {
        // UPPER on both sides makes the match case-blind; '!' is the escape character, so literal
        // % and _ in the bound pattern must be prefixed with it.
        return QStringLiteral("UPPER(%1) LIKE UPPER(%2) ESCAPE '!'").arg(column, placeholder);
    }

    QString widenPswColumn() const override { return QStringLiteral("alter table tuser modify Psw varchar2(255)"); }
};

} // namespace

const SqlDialect &dialects::oracle()
{
    static const OracleDialect dialect;
    return dialect;
}
