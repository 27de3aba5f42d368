/*
 * Times MessageHistory writes in a temporary directory. It measures one append onto a history
 * already holding 0, 1000 or 10000 messages, and the writing of a whole 10000-message history.
 * sample gives every message the same texts and date, so messages differ only by id.
 */
#include "messagehistory.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

HistoryMessage sample(qint32 id)
{
    HistoryMessage m;
    m.id = id;
    m.fromObj = QStringLiteral("张三");
    m.title = QStringLiteral("月度计划汇总 & 说明");
    m.content = QStringLiteral("请在周五前提交 <报告>，附件见下。").repeated(4);
    m.trueFileName = QStringLiteral("报告.doc");
    m.fileName = QStringLiteral("20260504090807123m");
    m.sendDateTime = QDateTime(QDate(2026, 5, 4), QTime(9, 8, 7));
    return m;
}

// One more message on a history that already holds range(0) messages.
void appendToHistoryOf(benchmark::State &state)
{
    QTemporaryDir dir;
    MessageHistory history(dir.path(), QStringLiteral("bench"), 1);
    for (qint32 i = 0; i < state.range(0); ++i)
        history.append(sample(i));
    // Timed appends continue after the prefilled ids, so no id repeats.
    qint32 id = qint32(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(history.append(sample(++id)));
}
BENCHMARK(appendToHistoryOf)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A whole history of 10 000 messages written message by message.
void fillHistory(benchmark::State &state)
{
    for (auto _ : state) {
        QTemporaryDir dir;
        MessageHistory history(dir.path(), QStringLiteral("bench"), 1);
        for (qint32 i = 0; i < state.range(0); ++i)
            history.append(sample(i));
    }
}
// Iterations(1) gives a single pass, because each pass writes the whole history.
BENCHMARK(fillHistory)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
