/*
 * Accumulates SQL text and its positional values side by side, so that each ? matches the value
 * appended with it. The session's dialect supplies the substring conditions, and the whole
 * statement runs in one exec.
 */
#include "statementbuilder.h"

#include "dbsession.h"
#include "sqldialect.h"

#include <QSqlQuery>
#include <QStringList>

TStatementBuilder::TStatementBuilder(QString start, QVariantList values)
    : m_text(std::move(start)), m_values(std::move(values))
{
}

void TStatementBuilder::append(const QString &piece, const QVariantList &values)
{
    m_text += piece;
    m_values += values;
}

void TStatementBuilder::appendContains(const DbSession &session, const QString &column, const QString &text)
{
    const SqlDialect &dialect = session.dialect();
    // One placeholder takes one value. The dialect builds both the condition and the pattern bound
    // to it.
    append(QStringLiteral(" and ") + dialect.containsCondition(column, QStringLiteral("?")),
           {dialect.containsPattern(text)});
}

void TStatementBuilder::appendContainsEither(const DbSession &session, const QString &first, const QString &second,
                                             const QString &text)
{
    const SqlDialect &dialect = session.dialect();
    const QString pattern = dialect.containsPattern(text);
    // Both columns bind the same pattern, once per placeholder. The parentheses keep the or inside
    // this single and-term.
    append(QStringLiteral(" and (") + dialect.containsCondition(first, QStringLiteral("?")) + QStringLiteral(" or ")
               + dialect.containsCondition(second, QStringLiteral("?")) + u')',
           {pattern, pattern});
}

QString TStatementBuilder::placeholders(qsizetype count)
{
    QStringList marks;
    // A count of 3 gives "?,?,?", and a count of 0 gives an empty string.
    marks.fill(QStringLiteral("?"), count);
    return marks.join(u',');
}

QSqlQuery TStatementBuilder::exec(DbSession &session) const
{
    return session.exec(m_text, m_values);
}
