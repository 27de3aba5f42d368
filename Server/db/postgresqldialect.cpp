#include "dialects.h"
#include "pgtls.h"
#include "serverconfig.h"
#include "sqldialect.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimeZone>

namespace {

// Dates are "timestamp(0) without time zone": wall-clock time as the server wrote it.
// Each session takes the server's time zone so that "now" means the same on both sides.
class PostgreSqlDialect final : public SqlDialect
{
public:
    DbEngine engine() const override { return DbEngine::PostgreSQL; }
    QString driverName() const override { return QStringLiteral("QPSQL"); }
    QString engineLabel() const override { return QStringLiteral("PostgreSQL"); }

    QString databaseLabel(const TServerConfig &config) const override { return config.postgreSql.DataBase; }

    QString configure(QSqlDatabase &db, const TServerConfig &config) const override
    {
        const auto &keys = config.postgreSql;
        db.setHostName(keys.Host);
        db.setPort(keys.Port);
        db.setDatabaseName(keys.DataBase);
        db.setUserName(keys.UserName);
        db.setPassword(keys.PassWord);
        QString error;
        const QString tls = pgtls::connectOptions(keys.SSLMode, config.absolutePath(keys.SSLRootCert), &error);
        if (!error.isEmpty())
            return error;
        db.setConnectOptions(QStringLiteral("connect_timeout=5") + tls);
        return {};
    }

    void prepareConnection(QSqlDatabase &db) const override
    {
        QSqlQuery query(db);
        query.prepare(QStringLiteral("SELECT set_config('TimeZone', ?, false)"));
        query.addBindValue(QString::fromUtf8(QTimeZone::systemTimeZoneId()));
        query.exec();
        // Notices (an index that already exists at an upgrade) would go to standard error.
        query.exec(QStringLiteral("SET client_min_messages TO warning"));
    }

    // A savepoint hides an older one of the same name, so each operation of a batch sets its
    // own and the commit ends them all: a release would cost a round trip per operation.
    Savepoint savepoint() const override
    {
        return {QStringLiteral("SAVEPOINT op"), QStringLiteral("ROLLBACK TO SAVEPOINT op"), {}};
    }

    bool readsInsertedRowsInOneStatement() const override { return true; }

    QString textType(int length) const override { return QStringLiteral("varchar(%1)").arg(length); }

    QString yearOf(const QString &e) const override
    {
        return QStringLiteral("CAST(EXTRACT(YEAR FROM %1) AS INTEGER)").arg(e);
    }
    QString monthOf(const QString &e) const override
    {
        return QStringLiteral("CAST(EXTRACT(MONTH FROM %1) AS INTEGER)").arg(e);
    }
    QString now() const override { return QStringLiteral("LOCALTIMESTAMP(0)"); }
    QString weekAgo() const override { return QStringLiteral("CAST(CURRENT_DATE - 7 AS timestamp(0))"); }

    // Case-blind like the other engines' default collations.
    QString containsCondition(const QString &column, const QString &placeholder) const override
    {
        return column + QStringLiteral(" ILIKE ") + placeholder + QStringLiteral(" ESCAPE '!'");
    }

    // Text, not QDateTime: the driver would send a UTC instant and the server would shift it.
    QVariant dateTimeValue(const QDateTime &value) const override { return secondsText(value); }

    QString schemaResource() const override { return QStringLiteral(":/serverdb/postgresql/schema.sql"); }
    // Identity columns draw from a sequence that explicit keys leave behind; for any other
    // column pg_get_serial_sequence is null and setval does nothing.
    QString syncKeyStatement(const QString &table, const QString &keyColumn) const override
    {
        return QStringLiteral(
                   "SELECT setval(pg_get_serial_sequence('%1', '%2'), COALESCE(MAX(%2), 0) + 1, false) FROM %1")
            .arg(table.toLower(), keyColumn.toLower());
    }
    QString widenPswColumn() const override
    {
        return QStringLiteral("alter table tuser alter column Psw type varchar(255)");
    }
};

} // namespace

const SqlDialect &dialects::postgreSql()
{
    static const PostgreSqlDialect dialect;
    return dialect;
}
