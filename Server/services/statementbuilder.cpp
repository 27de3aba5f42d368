/*
 * Keeps the statement text and its positional values side by side. Each append adds a piece
 * together with the values of its placeholders in the same order, so the list stays aligned with
 * the '?' marks. exec hands both to the context at once.
 */
#include "statementbuilder.h"

#include "dbcontext.h"
#include "sqldialect.h"

#include <QSqlQuery>
#include <QStringList>

StatementBuilder::StatementBuilder(QString start, QVariantList values)
    : m_text(std::move(start))
    , m_values(std::move(values))
{
}

void StatementBuilder::append(const QString &piece, const QVariantList &values)
{
    m_text += piece;
    m_values += values;
}

void StatementBuilder::appendContains(const DbContext &db, const QString &column, const QString &text)
{
    const SqlDialect &dialect = db.dialect();
    append(QStringLiteral(" and ") + dialect.containsCondition(column, QStringLiteral("?")),
           {dialect.containsPattern(text)});
}

void StatementBuilder::appendContainsEither(const DbContext &db, const QString &first, const QString &second,
                                            const QString &text)
{
    const SqlDialect &dialect = db.dialect();
    // One pattern is built and then bound twice, once for each column's placeholder.
    const QString pattern = dialect.containsPattern(text);
    append(QStringLiteral(" and (") + dialect.containsCondition(first, QStringLiteral("?")) + QStringLiteral(" or ")
               + dialect.containsCondition(second, QStringLiteral("?")) + u')',
           {pattern, pattern});
}

QString StatementBuilder::placeholders(qsizetype count)
{
    QStringList marks;
    // Example: a count of 3 gives "?,?,?", and a count of 0 gives an empty text.
    marks.fill(QStringLiteral("?"), count);
    return marks.join(u',');
}

QSqlQuery StatementBuilder::exec(DbContext &db) const
{
    return db.exec(m_text, m_values);
}
