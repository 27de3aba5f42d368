/*
 * Benchmarks the month board with Google Benchmark under a QApplication. It times building a month
 * from 500 plans plus grabbing the window, building the model alone, and processing one more plan
 * on a full board while counting cellChanged signals. Board ties a MonthBoard model and a PopFile
 * to a TFClient window that is shown, so that grab actually paints.
 */
#include "monthboard.h"
#include "popfile.h"
#include "tfclient.h"

#include "texts.h"
#include "wiredate.h"

#include <QApplication>
#include <QPixmap>

#include <benchmark/benchmark.h>

// Month board figures: a month with 500 plans built and painted, and one arriving plan.
// Run with QT_QPA_PLATFORM=offscreen.
namespace {

QList<TCBPlan> monthOfPlans(int count)
{
    QList<TCBPlan> plans;
    // This is the first day of the current month: on the 17th it is addDays(-16).
    const QDate first = QDate::currentDate().addDays(1 - QDate::currentDate().day());
    for (int i = 0; i < count; ++i) {
        TCBPlan p{};
        p.id = i + 1;
        p.ToName.set(QStringLiteral("王芳"));
        p.Title.set(QStringLiteral("季度报告 %1").arg(i));
        // Plans cycle through the month's days, so 500 plans in a 30-day month put 17 on twenty
        // days and 16 on ten. Start hours run from 8 to 17.
        const QDate day = first.addDays(i % first.daysInMonth());
        p.BeginDate = toWireDate(QDateTime(day, QTime(8 + i % 10, 0)));
        p.TheYear = day.year();
        p.TheMonth = day.month();
        // Status cycles through 0 to 2 and priority through 0 to 3.
        p.Status = i % 3;
        p.priority = i % 4;
        plans.append(p);
    }
    return plans;
}

struct Board {
    board::MonthBoard model;
    shell::PopFile popFile;
    TFClient window{model, popFile};
    Board()
    {
        window.Language(texts::SimplifiedChinese);
        BoardAppearance look;
        look.Font = QFont(QStringLiteral("Noto Sans CJK SC"), 9);
        window.SetAllObjColor(look);
        window.show();
    }
};

void buildAndPaintMonthOf500Plans(benchmark::State &state)
{
    Board b;
    const QList<TCBPlan> plans = monthOfPlans(500);
    for (auto _ : state) {
        // Each iteration clears and rebuilds the whole month, so every grab paints the same board.
        b.model.ClearAll();
        b.model.CreateCapiton(QDate::currentDate());
        for (const TCBPlan &p : plans)
            b.model.ProcessCBPlan(p);
        // grab renders the shown window into a QPixmap, and DoNotOptimize keeps the result from
        // being discarded.
        benchmark::DoNotOptimize(b.window.grab());
    }
}
BENCHMARK(buildAndPaintMonthOf500Plans)->Unit(benchmark::kMillisecond);

void buildMonthOf500PlansModelOnly(benchmark::State &state)
{
    board::MonthBoard model;
    const QList<TCBPlan> plans = monthOfPlans(500);
    for (auto _ : state) {
        model.ClearAll();
        model.CreateCapiton(QDate::currentDate());
        for (const TCBPlan &p : plans)
            model.ProcessCBPlan(p);
    }
}
BENCHMARK(buildMonthOf500PlansModelOnly)->Unit(benchmark::kMillisecond);

// One headline arriving on a full board: only its cell is told to repaint.
void onePlanArrives(benchmark::State &state)
{
    Board b;
    b.model.CreateCapiton(QDate::currentDate());
    for (const TCBPlan &p : monthOfPlans(500))
        b.model.ProcessCBPlan(p);
    TCBPlan extra = monthOfPlans(1).first();
    int cellsChanged = 0;
    QObject::connect(&b.model, &board::MonthBoard::cellChanged, [&cellsChanged](int) { ++cellsChanged; });
    for (auto _ : state) {
        // Each iteration uses a new id above the ids 1 to 500 already on the board, so every call
        // adds a new plan.
        extra.id = 100000 + int(state.iterations());
        b.model.ProcessCBPlan(extra);
        // Pending events, such as repaint requests, are run inside the timed loop.
        QCoreApplication::processEvents();
    }
    // A value of 1 means each arriving plan changed exactly one cell.
    state.counters["cells_repainted_per_plan"] = double(cellsChanged) / double(state.iterations());
}
BENCHMARK(onePlanArrives)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // The QApplication must exist before any benchmark creates widgets.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
