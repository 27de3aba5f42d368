#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>

class QSqlQuery;
class QVariant;

// Where the database layer reports failing statements and lost connections. The server
// points it at its daily log; until then lines go to the Qt message handler.
class DbLog
{
public:
    using Sink = std::function<void(const QString &line)>;

    void setSink(Sink sink);
    void write(const QString &line) const;
    // The statement, the error and the bound values that tell what went wrong without telling
    // anything private: numbers and dates. Texts (names, password hashes, plan, message and
    // announcement bodies) and every value of a placeholder that names a password are withheld.
    void queryFailed(const QSqlQuery &query, const QString &statement) const;

    static bool isSecretName(const QString &placeholder);
    // The value as the log shows it.
    static QString shownValue(const QString &placeholder, const QVariant &value);
    static QStringList placeholderNames(const QString &statement);

private:
    mutable std::mutex m_mutex;
    Sink m_sink;
};
