#pragma once

#include "queryresultwindow.h"
#include "resultsets.h"

#include <QSharedPointer>

// The announcements a query found: one line each; a double-click asks for the whole announcement.
class TFBoardPrint : public QueryResultWindow
{
    Q_OBJECT

public:
    TFBoardPrint(ClientCore &core, QSharedPointer<BoardResultSet> results, QWidget *parent = nullptr);

    // The announcement id of a row (its number in the answer).
    int boardId(int row) const;

private:
    QSharedPointer<BoardResultSet> m_results;
};
