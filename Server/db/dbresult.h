#pragma once

#include <QString>

#include <stdexcept>

// Outcome of one database operation.
struct DbResult {
    bool ok = true;
    QString error;

    explicit operator bool() const { return ok; }
    static DbResult failure(QString text) { return {false, std::move(text)}; }
};

// Thrown inside an operation to abort it; the operation's result carries the text.
class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString &text)
        : std::runtime_error(text.toStdString())
        , m_text(text)
    {
    }
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

// The error text of an operation whose working connection cannot be opened.
inline QString cantConnectText()
{
    return QStringLiteral("Can't Connect to DataBase Server");
}
