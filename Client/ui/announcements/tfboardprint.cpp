#include "tfboardprint.h"

#include "boardquery.h"
#include "clientcore.h"
#include "resultactions.h"
#include "resultlist.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kCaptionText = 576; // "公告查询结果"
}

TFBoardPrint::TFBoardPrint(ClientCore &core, QSharedPointer<BoardResultSet> results, QWidget *parent)
    : QWidget(parent)
    , m_core(core)
    , m_results(std::move(results))
    , m_list(new ResultList)
{
    setWindowTitle(core.text(kCaptionText));
    m_list->setColumns({core.text(21), core.text(253), core.text(254), core.text(196)});
    m_list->setRows(announcements::boardRows(*m_results));

    auto *exportButton = new QPushButton(core.text(88));
    auto *printButton = new QPushButton(core.text(204));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(exportButton);
    buttons->addWidget(printButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    resize(560, 360);

    connect(m_list, &ResultList::rowActivated, this, [this](int row) { m_core.sendBoardInfo(boardId(row)); });
    connect(exportButton, &QPushButton::clicked, this, &TFBoardPrint::exportClick);
    connect(printButton, &QPushButton::clicked, this, &TFBoardPrint::printClick);
}

int TFBoardPrint::boardId(int row) const
{
    return m_results->rows.value(row).id;
}

void TFBoardPrint::exportClick()
{
    common::exportResults(m_core, *m_list, m_core.text(99), this);
}

void TFBoardPrint::printClick()
{
    common::printResults(*m_list, m_core.text(99), this);
}
