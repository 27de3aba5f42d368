/*
 * Holds the defaults that each engine's dialect overrides, and the lookup from an engine to its
 * dialect object. forEngine gives nullptr when no engine is configured. The shared helpers build
 * LIKE conditions with '!' as the escape character and trim date-times to whole seconds. They also
 * read date-times back from the several forms drivers return and brace ODBC connection-string
 * values.
 */
#include "sqldialect.h"

#include "dialects.h"

#include <QSqlDatabase>

const SqlDialect *SqlDialect::forEngine(std::optional<DbEngine> engine)
{
    if (!engine)
        return nullptr;
    switch (*engine) {
    case DbEngine::SqlServer: return &dialects::sqlServer();
    case DbEngine::Oracle: return &dialects::oracle();
    case DbEngine::MySql: return &dialects::mySql();
    case DbEngine::Access: return &dialects::access();
    case DbEngine::SQLite: return &dialects::sqlite();
    case DbEngine::PostgreSQL: return &dialects::postgreSql();
    }
    return nullptr;
}

void SqlDialect::prepareConnection(QSqlDatabase &) const
{
}

SqlDialect::Savepoint SqlDialect::savepoint() const
{
    return {QStringLiteral("SAVEPOINT op"), QStringLiteral("ROLLBACK TO SAVEPOINT op"),
            QStringLiteral("RELEASE SAVEPOINT op")};
}

QString SqlDialect::textType(int length) const
{
    return QStringLiteral("varchar(%1)").arg(length);
}

QString SqlDialect::containsCondition(const QString &column, const QString &placeholder) const
{
    return column + QStringLiteral(" LIKE ") + placeholder + QStringLiteral(" ESCAPE '!'");
}

QString SqlDialect::containsPattern(const QString &text) const
{
    return u'%' + escapeLike(text) + u'%';
}

QString SqlDialect::escapeLike(const QString &text, const QString &alsoEscaped)
{
    // '!' is escaped as well, so a literal '!' cannot escape the character after it; e.g. "50%_a!"
    // becomes "50!%!_a!!".
    const QString special = QStringLiteral("!%_") + alsoEscaped;
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        if (special.contains(c))
            out += u'!';
        out += c;
    }
    return out;
}

QVariant SqlDialect::dateTimeValue(const QDateTime &value) const
{
    QDateTime seconds = value;
    // Drops milliseconds but keeps the date and time spec, so a value bound and read back compares
    // equal to the second.
    seconds.setTime(QTime(value.time().hour(), value.time().minute(), value.time().second()));
    return seconds;
}

QString SqlDialect::secondsText(const QDateTime &value)
{
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QDateTime SqlDialect::dateTimeFrom(const QVariant &value) const
{
    if (value.isNull())
        return {};
    QDateTime result;
    // A driver may hand back a date-time, a date, or text. Text is tried first as "yyyy-MM-dd
    // HH:mm:ss" on its first 19 characters, which skips fractions and zone suffixes, then as ISO
    // 8601, then as a bare date.
    if (value.typeId() == QMetaType::QDateTime) {
        result = value.toDateTime();
    } else if (value.typeId() == QMetaType::QDate) {
        result = value.toDate().startOfDay();
    } else {
        const QString text = value.toString().trimmed();
        result = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!result.isValid())
            result = QDateTime::fromString(text, Qt::ISODate);
        if (!result.isValid())
            result = QDateTime::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    }
    if (!result.isValid())
        return {};
    // Converted before trimming, so a UTC value or an ISO text with an offset ends up as local
    // wall-clock time.
    result = result.toLocalTime();
    result.setTime(QTime(result.time().hour(), result.time().minute(), result.time().second()));
    return result;
}

QString SqlDialect::addLangColumn() const
{
    return QStringLiteral("alter table tuser add lang int ");
}

QString SqlDialect::addToListColumn() const
{
    return QStringLiteral("alter table TBoard add ToList ") + textType(255) + QStringLiteral(" null ");
}

QString SqlDialect::addLengthColumn() const
{
    return QStringLiteral("alter table TPlan add length int  ");
}

QString SqlDialect::addReLengthColumn() const
{
    return QStringLiteral("alter table TPlan add Relength int  ");
}

QString dialects::odbcValue(const QString &value)
{
    // A value holding ';', '{' or '}' is braced and each '}' is doubled: a;b}c becomes {a;b}}c}.
    if (!value.contains(u';') && !value.contains(u'{') && !value.contains(u'}'))
        return value;
    return u'{' + QString(value).replace(QStringLiteral("}"), QStringLiteral("}}")) + u'}';
}

QString dialects::odbcDriver(const char *variable, const QString &fallback)
{
    // A variable that is set but empty also falls back.
    const QByteArray chosen = qgetenv(variable);
    return chosen.isEmpty() ? fallback : QString::fromLocal8Bit(chosen);
}

QString SqlDialect::syncKeyStatement(const QString &, const QString &) const
{
    return {};
}
