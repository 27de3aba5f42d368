#pragma once

#include "planmessages.h"
#include "records.h"

#include <QList>

#include <optional>

class DbContext;

// The two parties of a stored plan.
struct PlanParties {
    int toId = 0; // assignee
    int fromId = 0; // publisher
};

// The statements of the plan service on one database context. Every failure throws DbError.
class PlanStore
{
public:
    explicit PlanStore(DbContext &db);

    // Stores a new plan under a fresh key and returns the key. The content is cut to 1024
    // bytes and the year is taken from BeginDate.
    int insert(const TCBPlanAll &plan);
    // insert(), then the plan as stored, with its new id.
    TCBPlanAll insertAndRead(const TCBPlanAll &plan);

    // Fills the plan's stored fields into plan (its id stays); false and plan unchanged when
    // no plan has that id.
    bool read(int id, TCBPlanAll &plan);
    std::optional<PlanParties> parties(int id);

    // The assignee's progress: title, feedback, attachment and status. False, and nothing
    // changed, when the plan is done (or gone).
    bool updateByAssignee(const TCBPlanAll &plan);
    // The publisher's comment: title, comment, full content, comment length and status; false
    // as above.
    bool updateByPublisher(const TCBPlanAll &plan);
    void remove(int id);

    // The user's plans of a month as headlines, highest status first.
    QList<TCBPlan> monthList(int userId, int year, int month);

    void saveLanguage(int userId, int language);
    planmessages::MonthCounts monthCounts(int userId, int year, int month);

private:
    DbContext &m_db;
};
