#pragma once

#include "dbengine.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

class QSqlDatabase;
class QSqlError;
struct TServerConfig;

// What differs between the engines: how to reach them, their types and functions, and the
// upgrade statements. Services ask the dialect and never test which engine they run on.
class SqlDialect
{
public:
    virtual ~SqlDialect() = default;

    // The dialect of an engine; nullptr for a DBType that names no engine.
    static const SqlDialect *forEngine(std::optional<DbEngine> engine);

    virtual DbEngine engine() const = 0;
    virtual QString driverName() const = 0;
    // Engine name for the main window (LblDBType).
    virtual QString engineLabel() const = 0;
    // Database name for the main window (LblDataBase).
    virtual QString databaseLabel(const TServerConfig &config) const = 0;

    // Sets the connection parameters; returns an error text when this engine cannot be
    // reached from this machine with this configuration (nothing is opened then).
    virtual QString configure(QSqlDatabase &db, const TServerConfig &config) const = 0;
    // Runs once after each successful open (journal mode, session time zone...).
    virtual void prepareConnection(QSqlDatabase &db) const;
    // A cheap statement that fails when the connection went away; empty for an embedded
    // file, which cannot go away between operations.
    virtual QString pingStatement() const { return QStringLiteral("SELECT 1"); }

    // True when error says the connection can only read (a file opened while it could not
    // be written): the connection then has to be opened again to write.
    virtual bool isReadOnlyError(const QSqlError &) const { return false; }

    // Statement that begins a transaction which writes; empty: the driver's own begin.
    virtual QString beginWriteStatement() const { return {}; }

    // How one operation of a shared transaction is undone alone. set is empty where the
    // engine has no savepoints; release is empty where the engine needs none.
    struct Savepoint {
        QString set;
        QString rollbackTo;
        QString release;
    };
    virtual Savepoint savepoint() const;
    // True where a second writer only waits (and polls) for the first: the pool then runs one
    // write transaction at a time, and the writes that gather meanwhile share the next commit.
    virtual bool hasSingleWriter() const { return false; }

    // True where one statement can add rows and read them together with the table's older
    // rows (a data-modifying WITH): a write and the read that follows it cost one round trip.
    virtual bool readsInsertedRowsInOneStatement() const { return false; }

    // Column type of a text of the given length.
    virtual QString textType(int length) const;

    // Expressions.
    virtual QString yearOf(const QString &expression) const = 0;
    virtual QString monthOf(const QString &expression) const = 0;
    virtual QString now() const = 0;
    // Today minus 7 days at 00:00.
    virtual QString weekAgo() const = 0;

    // A condition that holds when column contains the bound text literally, as in
    // containsCondition("Title", ":vTitle") with :vTitle bound to containsPattern(text).
    virtual QString containsCondition(const QString &column, const QString &placeholder) const;
    virtual QString containsPattern(const QString &text) const;

    // Date-times go in and come back exact to the second, as local wall-clock time.
    virtual QVariant dateTimeValue(const QDateTime &value) const;
    QDateTime dateTimeFrom(const QVariant &value) const;

    // Schema creation script in resources; empty where the database exists beforehand.
    virtual QString schemaResource() const { return {}; }
    // After rows were written with their keys: the statement that moves the engine's own key
    // generator of table past them; empty where the engine follows by itself.
    virtual QString syncKeyStatement(const QString &table, const QString &keyColumn) const;

    // Start-time upgrade: each statement runs after its probe failed; errors are ignored.
    virtual QString addLangColumn() const;
    virtual QString addToListColumn() const;
    // Empty: the engine gets no length column (Access).
    virtual QString addLengthColumn() const;
    virtual QString addReLengthColumn() const;
    // Widens Psw so that a password hash fits; empty when the engine needs nothing.
    virtual QString widenPswColumn() const = 0;

protected:
    // Escapes %, _ and the escape character itself with '!'.
    static QString escapeLike(const QString &text, const QString &alsoEscaped = {});
    static QString secondsText(const QDateTime &value);
};
