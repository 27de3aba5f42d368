#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>

class QSqlQuery;

// Where the database layer reports failing statements and lost connections. The server
// points it at its daily log; until then lines go to the Qt message handler.
class DbLog
{
public:
    using Sink = std::function<void(const QString& line)>;

    void setSink(Sink sink);
    void write(const QString& line) const;
    // The statement, the error and every bound value; values of placeholders that name a
    // password are never written.
    void queryFailed(const QSqlQuery& query, const QString& statement) const;

    static bool isSecretName(const QString& placeholder);
    static QStringList placeholderNames(const QString& statement);

private:
    mutable std::mutex m_mutex;
    Sink m_sink;
};
