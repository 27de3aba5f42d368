/*
 * Issues, checks and withdraws calendar feed tokens in TCalendarToken: make() returns the token
 * text once and stores only its SHA-256 hex digest, and userOf() finds the user by hashing a
 * presented token the same way. make() deletes the user's rows before inserting the new one.
 */
#include "calendartokenstore.h"

#include "dbcontext.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDateTime>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace {

constexpr int kTokenBytes = 16;

const QString kDelete = QStringLiteral("delete from TCalendarToken where UserID=:vUserID");
const QString kInsert =
    QStringLiteral("insert into TCalendarToken (UserID,TokenHash,Created) values (:vUserID,:vHash,:vCreated)");
const QString kFindUser = QStringLiteral("select UserID from TCalendarToken where TokenHash=:vHash");
const QString kExists = QStringLiteral("select UserID from TCalendarToken where UserID=:vUserID");

// Hashes the Latin-1 bytes and returns 64 lowercase hex digits, the form stored in TokenHash.
QString digest(const QString &token)
{
    return QString::fromLatin1(QCryptographicHash::hash(token.toLatin1(), QCryptographicHash::Sha256).toHex());
}

} // namespace

CalendarTokenStore::CalendarTokenStore(DbContext &db)
    : m_db(db)
{
}

bool CalendarTokenStore::isWellFormed(const QString &token)
{
    // Accepts exactly 32 lowercase hex digits, the length make() produces from 16 bytes; uppercase
    // digits are rejected.
    static const QRegularExpression form(QStringLiteral("^[0-9a-f]{32}$"));
    return form.match(token).hasMatch();
}

QString CalendarTokenStore::make(int userId)
{
    // Sixteen bytes are filled as four 32-bit words, then hex-encoded into 32 characters.
    QByteArray bits(kTokenBytes, Qt::Uninitialized);
    // The system generator draws from the operating system's cryptographic source.
    QRandomGenerator::system()->generate(reinterpret_cast<quint32 *>(bits.data()),
                                         reinterpret_cast<quint32 *>(bits.data() + bits.size()));
    const QString token = QString::fromLatin1(bits.toHex());
    // The delete and the insert are separate statements, so the old digest stops matching before
    // the new one is stored.
    m_db.exec(kDelete, {userId});
    m_db.exec(kInsert, {userId, digest(token),
                        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
    return token;
}

void CalendarTokenStore::revoke(int userId)
{
    m_db.exec(kDelete, {userId});
}

bool CalendarTokenStore::exists(int userId)
{
    return m_db.exec(kExists, {userId}).next();
}

std::optional<int> CalendarTokenStore::userOf(const QString &token)
{
    // A malformed token is looked up all the same, as a digest no token has, so that it
    // costs what a well-formed one costs.
    QSqlQuery row = m_db.exec(kFindUser, {isWellFormed(token) ? digest(token) : QString(64, u'x')});
    if (!row.next())
        return std::nullopt;
    return row.value(0).toInt();
}
