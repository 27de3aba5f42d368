/*
 * Begins a write transaction unless the context already has one open, and marks the context. Only
 * the instance that began it commits or rolls back and clears that mark.
 */
#include "dbtransaction.h"

#include "dbresult.h"
#include "dbcontext.h"

#include <QSqlError>

DbTransaction::DbTransaction(DbContext &db)
    : m_db(db)
{
    if (db.inTransaction())
        return;
    // An empty statement means the driver's own transaction() begins it.
    const QString begin = db.dialect().beginWriteStatement();
    if (begin.isEmpty()) {
        if (!db.database().transaction())
            throw DbError(db.database().lastError().text());
    } else {
        db.exec(begin);
    }
    m_open = true;
    db.setInTransaction(true);
}

DbTransaction::~DbTransaction()
{
    if (!m_open)
        return;
    m_db.database().rollback();
    m_db.setInTransaction(false);
}

void DbTransaction::commit()
{
    if (!m_open)
        return;
    if (!m_db.database().commit())
        throw DbError(m_db.database().lastError().text());
    m_open = false;
    m_db.setInTransaction(false);
}
