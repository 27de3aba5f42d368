#pragma once

#include <QString>
#include <QVariantList>

class DbContext;
class QSqlQuery;

// A statement assembled from pieces, each bringing the values of its "?" placeholders, so
// that optional conditions never put a value into the text.
class StatementBuilder
{
public:
    explicit StatementBuilder(QString start, QVariantList values = {});

    void append(const QString &piece, const QVariantList &values = {});
    // " and <column> contains text" (literally, through the dialect), for a non-empty text.
    void appendContains(const DbContext &db, const QString &column, const QString &text);
    // " and (<first> contains text or <second> contains text)".
    void appendContainsEither(const DbContext &db, const QString &first, const QString &second, const QString &text);
    // One "?" per value, joined by commas: the inside of an "in (...)".
    static QString placeholders(qsizetype count);

    QSqlQuery exec(DbContext &db) const;

    const QString &text() const { return m_text; }

private:
    QString m_text;
    QVariantList m_values;
};
