/*
 * Writes the database layer's log lines under one mutex, to the sink once set and to qWarning
 * before that. For a failed query it lists the statement's named placeholders, or the positional
 * bound values when it has none. Each value goes through shownValue, which masks names holding psw
 * or pass and prints only numeric, boolean and date values.
 */
#include "dblog.h"

#include <QDebug>
#include <QMetaType>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

void DbLog::setSink(Sink sink)
{
    std::lock_guard lock(m_mutex);
    m_sink = std::move(sink);
}

void DbLog::write(const QString &line) const
{
    std::lock_guard lock(m_mutex);
    if (m_sink)
        m_sink(line);
    else
        qWarning().noquote() << line;
}

bool DbLog::isSecretName(const QString &placeholder)
{
    const QString name = placeholder.toLower();
    // The name is lowercased first, so VPassword and VPSW both match.
    return name.contains(QStringLiteral("psw")) || name.contains(QStringLiteral("pass"));
}

// Named placeholders of a statement in order of first appearance, outside quoted texts.
QStringList DbLog::placeholderNames(const QString &statement)
{
    QStringList names;
    bool quoted = false;
    for (qsizetype i = 0; i < statement.size(); ++i) {
        const QChar c = statement[i];
        // Each quote flips the state, so a doubled quote inside a text toggles twice and leaves
        // the text still quoted.
        if (c == u'\'')
            quoted = !quoted;
        if (quoted || c != u':' || i + 1 >= statement.size() || !statement[i + 1].isLetter())
            continue;
        qsizetype end = i + 1;
        while (end < statement.size() && (statement[end].isLetterOrNumber() || statement[end] == u'_'))
            ++end;
        // The name keeps its colon: in WHERE A=:VID the name is ":VID", the form that boundValue
        // looks up.
        const QString name = statement.mid(i, end - i);
        if (!names.contains(name))
            names += name;
        i = end - 1;
    }
    return names;
}

QString DbLog::shownValue(const QString &placeholder, const QVariant &value)
{
    if (isSecretName(placeholder))
        return QStringLiteral("***");
    if (value.isNull())
        return QStringLiteral("NULL");
    switch (value.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::QDate:
    // Quoted like a literal: an Int 5 shows as '5'.
    case QMetaType::QDateTime: return u'\'' + value.toString() + u'\'';
    default: return QStringLiteral("(text withheld)");
    }
}

void DbLog::queryFailed(const QSqlQuery &query, const QString &statement) const
{
    const auto shown = [](const QString &name, const QVariant &value) { return shownValue(name, value); };
    QStringList values;
    const QStringList names = placeholderNames(statement);
    // Positional statements show their values as 1=..., 2=..., numbered from one, and an empty
    // name is passed, so no value is masked by name.
    if (names.isEmpty()) {
        const QVariantList bound = query.boundValues();
        for (qsizetype i = 0; i < bound.size(); ++i)
            values += QString::number(i + 1) + u'=' + shown({}, bound[i]);
    }
    for (const QString &name : names)
        values += name + u'=' + shown(name, query.boundValue(name));
    QString line = QStringLiteral("SQL failed: ") + query.lastError().text() + QStringLiteral(" -- ") + statement;
    if (!values.isEmpty())
        line += QStringLiteral(" -- values: ") + values.join(QStringLiteral(", "));
    write(line);
}
