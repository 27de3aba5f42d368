#include "datalink.h"
#include "dialects.h"
#include "serverconfig.h"
#include "sqldialect.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

// MySQL and MariaDB. The connection comes from the data-link file that FileName names.
class MySqlDialect final : public SqlDialect
{
public:
    DbEngine engine() const override { return DbEngine::MySql; }
    QString driverName() const override { return QStringLiteral("QMYSQL"); }
    QString engineLabel() const override { return QStringLiteral("MYSQL"); }

    QString databaseLabel(const TServerConfig &config) const override
    {
        return QFileInfo(QString(config.mysqlFileName).replace(u'\\', u'/')).fileName();
    }

    QString configure(QSqlDatabase &db, const TServerConfig &config) const override
    {
        const auto link = DataLink::read(config.absolutePath(config.mysqlFileName));
        if (!link)
            return QStringLiteral("cannot read the data-link file ") + config.mysqlFileName;
        db.setHostName(link->server);
        db.setPort(link->port);
        db.setDatabaseName(link->database);
        db.setUserName(link->user);
        db.setPassword(link->password);
        // Affected rows count the rows matched, as on the other engines, not just those changed.
        db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=5;CLIENT_FOUND_ROWS"));
        return {};
    }

    // Read committed, as on the other engines: replacing rows by key from several threads
    // then takes no gap locks, which would otherwise deadlock concurrent writers.
    void prepareConnection(QSqlDatabase &db) const override
    {
        QSqlQuery query(db);
        query.exec(QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED"));
    }

    QString yearOf(const QString &e) const override { return QStringLiteral("YEAR(%1)").arg(e); }
    QString monthOf(const QString &e) const override { return QStringLiteral("MONTH(%1)").arg(e); }
    QString now() const override { return QStringLiteral("NOW()"); }
    QString weekAgo() const override { return QStringLiteral("CAST(DATE_SUB(CURDATE(), INTERVAL 7 DAY) AS DATETIME)"); }

    QString addToListColumn() const override { return QStringLiteral("alter table TBoard add ToList Text(255) null "); }

    QString schemaResource() const override { return QStringLiteral(":/serverdb/mysql/schema.sql"); }
    QString widenPswColumn() const override { return QStringLiteral("alter table tuser modify Psw varchar(255)"); }
};

} // namespace

const SqlDialect &dialects::mySql()
{
    static const MySqlDialect dialect;
    return dialect;
}
