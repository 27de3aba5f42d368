/*
 * Collects the plain-text rows first and updates them only after the read is finished, hashing one
 * password at a time.
 */
#include "passwordupgrade.h"

#include "dbresult.h"
#include "dbcontext.h"
#include "passwords.h"

#include <QList>
#include <QPair>
#include <QSqlQuery>
#include <QVariant>

int schema::hashPlainPasswords(DbContext &db)
{
    QList<QPair<int, QString>> plain;
    QSqlQuery rows = db.exec(QStringLiteral("SELECT UserID, Psw FROM TUser"));
    while (rows.next()) {
        const QString stored = rows.value(1).toString();
        if (!passwords::isHash(stored))
            plain.append({rows.value(0).toInt(), stored});
    }
    // The reading query is closed before the updates run on the same connection.
    rows.finish();
    int hashed = 0;
    for (const auto &[userId, password] : plain) {
        // A failed update skips that user and leaves the count unchanged.
        try {
            db.exec(QStringLiteral("UPDATE TUser SET Psw=? WHERE UserID=?"), {passwords::hash(password), userId});
            ++hashed;
        } catch (const DbError &) {
        }
    }
    return hashed;
}
