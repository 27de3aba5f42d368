/*
 * Keeps the 37 day cells of one shown month. ClearAll empties them; CreateCapiton captions each
 * day, starting at the cell lunar::GetMonthFirstDay gives for day 1. ProcessCBPlan and
 * ProcessDelCBPlan add, update and remove plan nodes, emitting cellChanged for the cell touched.
 * setQueryDate moves the shown month and emits monthRequested so its plans can be fetched;
 * ProcessCBPlan drops plans of any other month. Today's cell number is kept for alerts.
 */
#include "monthboard.h"

#include "boardtexts.h"
#include "lunar.h"
#include "wiredate.h"

namespace board {

int DayCell::indexOfPlan(int id) const
{
    for (int i = 0; i < plans.size(); ++i) {
        if (plans[i].data.id == id)
            return i;
    }
    return -1;
}

namespace {
int imageOf(int status)
{
    // Status 0 or below is waiting, 1 is in progress, anything higher is done.
    if (status <= 0)
        return kImageWaiting;
    return status == 1 ? kImageDoing : kImageDone;
}
} // namespace

MonthBoard::MonthBoard(QObject *parent)
    : QObject(parent)
    , m_clock([] { return QDateTime::currentDateTime(); })
{
}

void MonthBoard::ClearAll()
{
    for (DayCell &c : m_cells)
        c = DayCell{};
    // 0 means no cell holds today until SetTree finds it.
    m_todayCell = 0;
}

void MonthBoard::CreateCapiton(QDate date)
{
    m_firstOfMonth = QDate(date.year(), date.month(), 1);
    m_shownYear = date.year();
    m_shownMonth = date.month();
    m_lDate = monthCaption(date);
    m_lRong = lunarMonthCaption(m_language, today());
    const int first = lunar::GetMonthFirstDay(m_firstOfMonth);
    // With day 1 in cell 4, day 30 lands in cell 33; numbers past 37 are dropped by SetTree.
    for (int d = 1; d <= m_firstOfMonth.daysInMonth(); ++d)
        SetTree(first + d - 1, date.year(), date.month(), d);
    emit monthBuilt();
}

PlanNode MonthBoard::captionNode(QDate day, const QString &text) const
{
    PlanNode node;
    node.text = text;
    node.stateIndex = kCaptionState;
    // A caption node has no image and status -1, which sets it apart from plan nodes.
    node.imageIndex = -1;
    node.data.BeginDate = toWireDate(day);
    node.data.TheYear = day.year();
    node.data.TheMonth = day.month();
    node.data.TheDay = day.day();
    node.data.Status = -1;
    node.data.Title.set(text);
    return node;
}

void MonthBoard::SetTree(int cellNumber, int year, int month, int day)
{
    if (cellNumber < 1 || cellNumber > kCellCount)
        return;
    DayCell &c = m_cells[cellNumber - 1];
    // An existing caption is kept, so callers clear the cells before building a month.
    if (!c.isEmpty())
        return;
    const QDate date(year, month, day);
    c.today = date == today();
    const QString mark = c.today ? todayMark(m_language) : QString();
    c.caption = captionNode(date, getStrMonth(QString(), m_language, month, day, m_windowWidth) + mark);
    c.tooltip = dayTooltip(date);
    if (c.today)
        m_todayCell = cellNumber;
}

void MonthBoard::setQueryDate(int step)
{
    m_todayCell = 0;
    const QDate base = m_firstOfMonth.isValid() ? m_firstOfMonth : today();
    // Step 0 returns to today's month; -1 from a shown September gives August.
    const QDate target = step != 0 ? base.addMonths(step) : today();
    ClearAll();
    CreateCapiton(target);
    // CreateCapiton built the lunar caption from today; it is redone here for the target month.
    m_lRong = lunarMonthCaption(m_language, target);
    TCBUpdateWho who{};
    who.ID = m_ownId;
    who.TheYear = target.year();
    who.TheMonth = target.month();
    emit monthRequested(who);
}

int MonthBoard::cellOfDay(QDate day) const
{
    // Days outside the shown month give 0.
    if (!m_firstOfMonth.isValid() || day.year() != m_shownYear || day.month() != m_shownMonth)
        return 0;
    return lunar::GetMonthFirstDay(m_firstOfMonth) + day.day() - 1;
}

bool MonthBoard::updateInPlace(DayCell &c, const TCBPlan &headline)
{
    const int i = c.indexOfPlan(headline.id);
    if (i < 0)
        return false;
    c.plans[i].data = headline;
    c.plans[i].imageIndex = imageOf(headline.Status);
    return true;
}

void MonthBoard::removePlan(DayCell &c, int id)
{
    const int i = c.indexOfPlan(id);
    if (i >= 0)
        c.plans.removeAt(i);
}

void MonthBoard::insertPlan(DayCell &c, const TCBPlan &headline)
{
    PlanNode node;
    node.text = planNodeText(headline, m_language);
    node.data = headline;
    node.imageIndex = imageOf(headline.Status);
    // Open plans (status below 2) go to the front and done ones to the back.
    if (headline.Status < 2)
        c.plans.prepend(node);
    else
        c.plans.append(node);
}

void MonthBoard::ProcessCBPlan(const TCBPlan &headline)
{
    if (headline.TheYear != m_shownYear || headline.TheMonth != m_shownMonth)
        return;
    // The cell follows from the plan's day; the sender's TheCell is not trusted.
    const QDate day = fromWireDate(headline.BeginDate).date();
    const int cellNumber = cellOfDay(day);
    if (cellNumber < 1 || cellNumber > kCellCount)
        return;
    DayCell &c = m_cells[cellNumber - 1];
    // A plan may arrive for a day without a caption; that cell then gets a plain "M-D" caption.
    if (c.isEmpty())
        c.caption = captionNode(day, QStringLiteral("%1-%2").arg(day.month()).arg(day.day()));

    // TypeID -2 with an open status updates a found node in place, keeping its position and text,
    // and raises no alert.
    if (headline.TypeID == -2 && headline.Status < 2 && updateInPlace(c, headline)) {
        emit cellChanged(cellNumber);
        return;
    }
    // Removing before inserting makes a repeated id replace its node rather than add a second one.
    removePlan(c, headline.id);
    insertPlan(c, headline);
    emit cellChanged(cellNumber);

    // Only open plans of today raise an alert, after the cell has been updated.
    if (day == today() && (headline.Status == 0 || headline.Status == 1))
        emit alertRequested(todayAlertTitle(headline, m_language), headline.Title.text(), headline.id);
}

void MonthBoard::ProcessDelCBPlan(const TCBPlan &headline)
{
    // A deletion names the plan by id; its node is found wherever it sits.
    for (int n = 1; n <= kCellCount; ++n) {
        DayCell &c = m_cells[n - 1];
        const int i = c.indexOfPlan(headline.id);
        if (i >= 0) {
            c.plans.removeAt(i);
            emit cellChanged(n);
            return;
        }
    }
}

} // namespace board
