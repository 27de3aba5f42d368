#pragma once

#include "boardgeometry.h"
#include "daycell.h"
#include "records.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>

#include <array>
#include <functional>

namespace board {

// The month shown on the board: 37 day cells, each a caption with the day's plans below it.
// Headlines from the server are placed, updated in place and removed here; the widgets only
// draw the cells and forward clicks.
class MonthBoard : public QObject
{
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    explicit MonthBoard(QObject *parent = nullptr);

    void setClock(Clock clock) { m_clock = std::move(clock); }
    QDateTime now() const { return m_clock(); }
    QDate today() const { return now().date(); }

    void setLanguage(int base) { m_language = base; }
    int language() const { return m_language; }
    // The captions depend on the window width (day numbers only when narrow).
    void setWindowWidth(int width) { m_windowWidth = width; }
    void setOwnId(int id) { m_ownId = id; }

    // Empties every cell.
    void ClearAll();
    // Fills the cells with the month of the date.
    void CreateCapiton(QDate date);
    void SetTree(int cell, int year, int month, int day);
    // Moves the board by step months (0 = back to today) and asks for that month's plans.
    void setQueryDate(int step);

    void ProcessCBPlan(const TCBPlan &headline);
    void ProcessDelCBPlan(const TCBPlan &headline);

    const DayCell &cell(int n) const { return m_cells[n - 1]; }
    // The cell that shows today, 0 when the month shown is another one.
    int ToDayTree() const { return m_todayCell; }
    int shownYear() const { return m_shownYear; }
    int shownMonth() const { return m_shownMonth; }
    QString lDate() const { return m_lDate; }
    QString lRong() const { return m_lRong; }
    // Cell of a day of the month shown, 0 for any other day.
    int cellOfDay(QDate day) const;

signals:
    void cellChanged(int cell);
    void monthBuilt();
    void monthRequested(const TCBUpdateWho &who);
    void alertRequested(const QString &title, const QString &text, int planId);

private:
    bool updateInPlace(DayCell &cell, const TCBPlan &headline);
    void removePlan(DayCell &cell, int id);
    void insertPlan(DayCell &cell, const TCBPlan &headline);
    PlanNode captionNode(QDate day, const QString &text) const;

    Clock m_clock;
    int m_language = 10000;
    int m_windowWidth = 750;
    int m_ownId = 0;
    std::array<DayCell, kCellCount> m_cells;
    int m_todayCell = 0;
    QDate m_firstOfMonth;
    int m_shownYear = 0;
    int m_shownMonth = 0;
    QString m_lDate;
    QString m_lRong;
};

} // namespace board
