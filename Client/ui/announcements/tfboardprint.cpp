/*
 * Shows an announcement query's answer as rows in a result window; activating a row asks the core
 * for that announcement.
 */
#include "tfboardprint.h"

#include "boardquery.h"
#include "clientcore.h"
#include "resultlist.h"

namespace {
constexpr int kCaptionText = 576; // "公告查询结果"
}

TFBoardPrint::TFBoardPrint(ClientCore &core, QSharedPointer<BoardResultSet> results, QWidget *parent)
    : QueryResultWindow(core,
                        {core.text(kCaptionText),
                         core.text(99),
                         {core.text(21), core.text(253), core.text(254), core.text(196)},
                         announcements::boardRows(*results),
                         QVariant::fromValue(results)},
                        parent)
    , m_results(std::move(results))
{
    connect(list(), &ResultList::rowActivated, this, [this, &core](int row) { core.sendBoardInfo(boardId(row)); });
}

int TFBoardPrint::boardId(int row) const
{
    // An out-of-range row yields the id of a default-constructed row through QList::value, rather
    // than failing.
    return m_results->rows.value(row).id;
}
