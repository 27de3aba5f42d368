#pragma once

#include <QString>

#include <stdexcept>

struct TProxyInfo {
    bool Enabled = false;
    QString Address; // dotted IPv4, no name lookup
    qint32 Port = 0;
    QString Username; // empty: no authentication
    QString Password;
};

struct TPeerInfo {
    QString PeerIP;
    qint32 PeerPort = 0;
};

enum TUDPErrorType { utInit = 0, utSend = 1, utRecv = 2, utClose = 3 };

enum TAuthenType { atNone = 0, atUserPass = 1 };

class TUDPException : public std::runtime_error
{
public:
    explicit TUDPException(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }

    // Fills the "%d" of a message text with an error code.
    TUDPException(const QString &format, int code)
        : TUDPException(QString(format).replace(QStringLiteral("%d"), QString::number(code)))
    {
    }

    const QString &message() const { return m_message; }

private:
    QString m_message;
};
