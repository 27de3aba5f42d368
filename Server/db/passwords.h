#pragma once

#include <QString>

// Stored passwords are salted, slow argon2id hashes. A value written before hashing was
// introduced is plain text: it is accepted once and must then be replaced by a hash.
namespace passwords {

struct Verdict {
    bool ok = false;
    // The stored value is plain text or a hash with weaker settings: store hash(password).
    bool needsRehash = false;
};

// Password texts are compared as the GBK bytes that travel on the wire.
QString hash(const QString &password);
Verdict verify(const QString &password, const QString &stored);
bool isHash(const QString &stored);

} // namespace passwords
