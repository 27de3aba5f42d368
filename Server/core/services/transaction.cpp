/*
 * Wraps a database transaction in a scope: the constructor begins it, commit() ends it, and the
 * destructor rolls back whatever was not committed.
 */
#include "transaction.h"

#include "dbresult.h"

#include <QSqlDatabase>
#include <QSqlError>

TTransaction::TTransaction(QSqlDatabase &db)
    : m_db(db)
{
    m_open = m_db.transaction();
    if (!m_open)
        throw DbError(m_db.lastError().text());
}

TTransaction::~TTransaction()
{
    if (m_open)
        m_db.rollback();
}

void TTransaction::commit()
{
    m_open = false;
    if (!m_db.commit())
        throw DbError(m_db.lastError().text());
}
