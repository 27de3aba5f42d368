#pragma once

#include <QString>
#include <QVariantList>

class DbSession;
class QSqlQuery;

// A statement assembled from pieces, each bringing the values of its "?" placeholders, so
// that optional conditions never put a value into the text.
class TStatementBuilder
{
public:
    explicit TStatementBuilder(QString start, QVariantList values = {});

    void append(const QString &piece, const QVariantList &values = {});
    // " and <column> contains text" (literally, through the dialect), for a non-empty text.
    void appendContains(const DbSession &session, const QString &column, const QString &text);
    // " and (<first> contains text or <second> contains text)".
    void appendContainsEither(const DbSession &session, const QString &first, const QString &second,
                              const QString &text);
    // One "?" per value, joined by commas: the inside of an "in (...)".
    static QString placeholders(qsizetype count);

    QSqlQuery exec(DbSession &session) const;

    const QString &text() const { return m_text; }

private:
    QString m_text;
    QVariantList m_values;
};
