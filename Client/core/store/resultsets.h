#pragma once

#include "records.h"

#include <QMetaType>
#include <QSharedPointer>
#include <QVector>

// Each query answer becomes its own result set, owned by the window it opens.
template <typename Row>
struct ResultSet {
    QVector<Row> rows;
};

using PlanResultSet = ResultSet<TCBPlanAll>; // skSendQuery
using BoardResultSet = ResultSet<TCBBoardSub>; // skQueryBoard
using StatusResultSet = ResultSet<TCBStatus>; // skQueryStatus

Q_DECLARE_METATYPE(QSharedPointer<PlanResultSet>)
Q_DECLARE_METATYPE(QSharedPointer<BoardResultSet>)
Q_DECLARE_METATYPE(QSharedPointer<StatusResultSet>)
