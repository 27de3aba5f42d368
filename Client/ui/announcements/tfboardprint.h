#pragma once

#include "resultsets.h"

#include <QSharedPointer>
#include <QWidget>

class ClientCore;
class ResultList;

// The announcements a query found: one line each, sortable; a double-click asks for the whole
// announcement; the list exports to a workbook and prints. It owns the answer it shows.
class TFBoardPrint : public QWidget
{
    Q_OBJECT

public:
    TFBoardPrint(ClientCore &core, QSharedPointer<BoardResultSet> results, QWidget *parent = nullptr);

    ResultList *list() const { return m_list; }
    // The announcement id of a row (its number in the answer).
    int boardId(int row) const;
    void exportClick();
    void printClick();

private:
    ClientCore &m_core;
    QSharedPointer<BoardResultSet> m_results;
    ResultList *m_list;
};
