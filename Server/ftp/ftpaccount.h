#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The store's one account. Clients send names as bytes in UTF-8 or GBK; each form of the
// configured texts is accepted, character for character, case included.
class FtpAccount
{
public:
    FtpAccount(const QString &userName, const QString &password);

    bool matches(const QByteArray &userName, const QByteArray &password) const;

private:
    static QList<QByteArray> byteForms(const QString &text);

    QList<QByteArray> m_userNames;
    QList<QByteArray> m_passwords;
};
