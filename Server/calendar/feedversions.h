#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>

#include <mutex>

// When each version of something was first seen: the plans keep no time of their last change,
// so a feed dates a plan (and itself) by the first time it served that content. Thread-safe.
class FeedVersions
{
public:
    // The time `digest` was first seen for `key`; now when it is new.
    QDateTime seen(qint64 key, const QByteArray &digest, const QDateTime &now);

private:
    struct Version {
        QByteArray digest;
        QDateTime seen;
    };
    // A bound on memory; dropping everything only makes times younger.
    static constexpr qsizetype kMaxKeys = 500000;

    std::mutex m_mutex;
    QHash<qint64, Version> m_versions;
};
