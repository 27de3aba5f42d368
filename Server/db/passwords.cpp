#include "passwords.h"

#include <gbk.h>

#include <QSemaphore>
#include <QThread>

#include <sodium.h>

#include <mutex>
#include <stdexcept>

namespace {

// argon2id with 2 passes over 19 MiB: slow enough for an attacker, cheap enough that a
// room of users logging in at once does not exhaust the server's memory.
constexpr unsigned long long kOpsLimit = 2;
constexpr size_t kMemLimit = 19u * 1024u * 1024u;

// At most one hash per core at a time, so that a burst of logins queues instead of
// allocating memory for every waiting client at once.
QSemaphore &hashSlots()
{
    static QSemaphore available(std::max(1, QThread::idealThreadCount()));
    return available;
}

void initSodium()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (sodium_init() < 0)
            throw std::runtime_error("libsodium cannot be initialised");
    });
}

} // namespace

QString passwords::hash(const QString &password)
{
    initSodium();
    const QByteArray bytes = gbk::encode(password);
    char out[crypto_pwhash_STRBYTES];
    hashSlots().acquire();
    QSemaphoreReleaser slot(hashSlots());
    if (crypto_pwhash_str_alg(out, bytes.constData(), bytes.size(), kOpsLimit, kMemLimit, crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return QString::fromLatin1(out);
}

bool passwords::isHash(const QString &stored)
{
    return stored.startsWith(QLatin1StringView(crypto_pwhash_argon2id_STRPREFIX));
}

passwords::Verdict passwords::verify(const QString &password, const QString &stored)
{
    const QByteArray given = gbk::encode(password);
    if (!isHash(stored)) {
        // Plain text from before hashing: same length, same bytes.
        const bool ok = given == gbk::encode(stored);
        return {ok, ok};
    }
    initSodium();
    const QByteArray hashed = stored.toLatin1();
    bool ok = false;
    {
        hashSlots().acquire();
        QSemaphoreReleaser slot(hashSlots());
        ok = crypto_pwhash_str_verify(hashed.constData(), given.constData(), given.size()) == 0;
    }
    const bool weaker = ok && crypto_pwhash_str_needs_rehash(hashed.constData(), kOpsLimit, kMemLimit) != 0;
    return {ok, weaker};
}
