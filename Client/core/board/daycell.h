#pragma once

#include "records.h"

#include <QList>
#include <QString>

#include <optional>

namespace board {

// Image indexes of the plan nodes: to do, in progress, done.
enum PlanImage : int { kImageWaiting = 10, kImageDoing = 11, kImageDone = 12 };
inline constexpr int kCaptionState = -1;
inline constexpr int kPlanState = 3;

struct PlanNode {
    QString text;
    int stateIndex = kPlanState;
    int imageIndex = kImageWaiting;
    TCBPlan data{};
};

// One day cell: the caption node with the plans hanging below it, open plans first.
struct DayCell {
    std::optional<PlanNode> caption;
    QList<PlanNode> plans;
    QString tooltip; // lunar day, solar term and festivals
    bool today = false;

    bool isEmpty() const { return !caption.has_value(); }
    int indexOfPlan(int id) const;
};

} // namespace board
