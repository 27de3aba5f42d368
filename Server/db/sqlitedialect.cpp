#include "dialects.h"
#include "serverconfig.h"
#include "sqldialect.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// The embedded default. Dates are stored as "yyyy-MM-dd HH:mm:ss" text: it sorts and
// compares as time does and SQLite's own date functions read it.
class SqliteDialect final : public SqlDialect
{
public:
    DbEngine engine() const override { return DbEngine::SQLite; }
    QString driverName() const override { return QStringLiteral("QSQLITE"); }
    QString engineLabel() const override { return QStringLiteral("SQLite"); }

    QString databaseLabel(const TServerConfig &config) const override
    {
        return QFileInfo(config.sqliteFileName).fileName();
    }

    QString configure(QSqlDatabase &db, const TServerConfig &config) const override
    {
        if (config.sqliteFileName.isEmpty())
            return QStringLiteral("[SQLite] FileName is empty");
        db.setDatabaseName(config.absolutePath(config.sqliteFileName));
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        return {};
    }

    void prepareConnection(QSqlDatabase &db) const override
    {
        // Readers never block the writer, and nothing committed is lost on power failure.
        QSqlQuery query(db);
        query.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        query.exec(QStringLiteral("PRAGMA synchronous=FULL"));
    }

    QString pingStatement() const override { return {}; }

    bool isReadOnlyError(const QSqlError &error) const override
    {
        // SQLITE_READONLY and its extended codes (the low byte is the primary code).
        constexpr int readOnly = 8;
        bool number = false;
        const int code = error.nativeErrorCode().toInt(&number);
        return number && (code & 0xff) == readOnly;
    }
    QString beginWriteStatement() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    bool hasSingleWriter() const override { return true; }

    QString yearOf(const QString &e) const override
    {
        return QStringLiteral("CAST(strftime('%Y', %1) AS INTEGER)").arg(e);
    }
    QString monthOf(const QString &e) const override
    {
        return QStringLiteral("CAST(strftime('%m', %1) AS INTEGER)").arg(e);
    }
    QString now() const override { return QStringLiteral("datetime('now', 'localtime')"); }
    QString weekAgo() const override
    {
        return QStringLiteral("datetime('now', 'localtime', 'start of day', '-7 days')");
    }

    QVariant dateTimeValue(const QDateTime &value) const override { return secondsText(value); }

    QString schemaResource() const override { return QStringLiteral(":/serverdb/sqlite/schema.sql"); }
    QString widenPswColumn() const override { return {}; } // SQLite does not enforce lengths
};

} // namespace

const SqlDialect &dialects::sqlite()
{
    static const SqliteDialect dialect;
    return dialect;
}
