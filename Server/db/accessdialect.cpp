/*
 * Supplies the Access versions of the connection setup and SQL pieces that the shared dialect
 * interface asks for. These are an ODBC connection string for the configured file, Access
 * spellings of date functions, bracket-escaped LIKE patterns, and schema changes. One instance is
 * built on first use and shared by reference.
 */
#include "dialects.h"
#include "serverconfig.h"
#include "sqldialect.h"

#include <QFileInfo>
#include <QSqlDatabase>

namespace {

// Access through the ODBC driver that Windows has; elsewhere TARNLY_ACCESS_ODBC_DRIVER may
// name another, and without one the open fails with the driver manager's message.
// The database file exists beforehand.
class AccessDialect final : public SqlDialect
{
public:
    DbEngine engine() const override { return DbEngine::Access; }
    QString driverName() const override { return QStringLiteral("QODBC"); }
    QString engineLabel() const override { return QStringLiteral("Access"); }

    QString databaseLabel(const TServerConfig &config) const override
    {
        // Backslashes become slashes first, so that a Windows-style path such as C:\data\x.mdb
        // yields x.mdb on any platform.
        return QFileInfo(QString(config.accessFileName).replace(u'\\', u'/')).fileName();
    }

    Savepoint savepoint() const override { return {}; }

    QString configure(QSqlDatabase &db, const TServerConfig &config) const override
    {
        const QString driver = dialects::odbcDriver("TARNLY_ACCESS_ODBC_DRIVER",
                                                    QStringLiteral("Microsoft Access Driver (*.mdb, *.accdb)"));
        // The driver name comes from the environment variable or the default, and the absolute
        // file path is passed through odbcValue.
        db.setDatabaseName(QStringLiteral("DRIVER={%1};DBQ=%2;")
                               .arg(driver, dialects::odbcValue(config.absolutePath(config.accessFileName))));
        // An empty string means no configuration error; DbConnection keeps it as m_configError and
        // refuses to open when it is non-empty.
        return {};
    }

    QString textType(int length) const override { return QStringLiteral("Text(%1)").arg(length); }

    QString yearOf(const QString &e) const override { return QStringLiteral("Year(%1)").arg(e); }
    QString monthOf(const QString &e) const override { return QStringLiteral("Month(%1)").arg(e); }
    QString now() const override { return QStringLiteral("Now()"); }
    QString weekAgo() const override { return QStringLiteral("Date()-7"); }

    // Access knows no ESCAPE clause: special characters go into brackets.
    QString containsCondition(const QString &column, const QString &placeholder) const override
    {
        return column + QStringLiteral(" LIKE ") + placeholder;
    }
    QString containsPattern(const QString &text) const override
    {
        QString out;
        for (const QChar c : text) {
            // Each of the characters [ % _ * ? # is bracketed so it matches literally; for
            // example, 5% becomes %5[%]% once the outer wildcards are added.
            if (QStringLiteral("[%_*?#").contains(c))
                out += u'[' + QString(c) + u']';
            else
                out += c;
        }
        return u'%' + out + u'%';
    }

    QString addLangColumn() const override { return QStringLiteral("alter table tuser add [lang] int "); }
    QString addLengthColumn() const override { return {}; }
    QString widenPswColumn() const override { return QStringLiteral("alter table tuser alter column Psw Text(255)"); }
};

} // namespace

const SqlDialect &dialects::access()
{
    // A function-local static is built on the first call, and C++ makes that initialisation
    // thread-safe.
    static const AccessDialect dialect;
    return dialect;
}
