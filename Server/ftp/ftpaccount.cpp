#include "ftpaccount.h"

#include "gbk.h"

namespace {

// Compares without stopping at the first difference, so timing tells nothing about the secret.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

bool anyMatches(const QList<QByteArray> &forms, const QByteArray &given)
{
    bool found = false;
    for (const QByteArray &form : forms)
        found |= sameBytes(form, given);
    return found;
}

} // namespace

FtpAccount::FtpAccount(const QString &userName, const QString &password)
    : m_userNames(byteForms(userName))
    , m_passwords(byteForms(password))
{
}

QList<QByteArray> FtpAccount::byteForms(const QString &text)
{
    QList<QByteArray> forms{text.toUtf8()};
    if (gbk::canEncode(text) && !forms.contains(gbk::encode(text)))
        forms.append(gbk::encode(text));
    return forms;
}

bool FtpAccount::matches(const QByteArray &userName, const QByteArray &password) const
{
    // An empty configured name would let anybody in without naming the account.
    if (m_userNames.constFirst().isEmpty())
        return false;
    const bool nameMatches = anyMatches(m_userNames, userName);
    const bool passwordMatches = anyMatches(m_passwords, password);
    return nameMatches && passwordMatches;
}
