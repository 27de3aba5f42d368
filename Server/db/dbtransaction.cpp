#include "dbtransaction.h"

#include "dbresult.h"
#include "dbsession.h"

#include <QSqlError>

DbTransaction::DbTransaction(DbSession& session)
    : m_session(session)
{
    if (session.inTransaction())
        return;
    const QString begin = session.dialect().beginWriteStatement();
    if (begin.isEmpty()) {
        if (!session.database().transaction())
            throw DbError(session.database().lastError().text());
    } else {
        session.exec(begin);
    }
    m_open = true;
    session.setInTransaction(true);
}

DbTransaction::~DbTransaction()
{
    if (!m_open)
        return;
    m_session.database().rollback();
    m_session.setInTransaction(false);
}

void DbTransaction::commit()
{
    if (!m_open)
        return;
    if (!m_session.database().commit())
        throw DbError(m_session.database().lastError().text());
    m_open = false;
    m_session.setInTransaction(false);
}
