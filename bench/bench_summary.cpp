// Building the summary report of 10,000 tasks, beside the floor of reading
// the same files' bytes once.
#include "BenchSupport.h"

#include "store/SummaryReport.h"

namespace {

TaskFolder &folder()
{
    static TaskFolder tasks(10000);
    return tasks;
}

void BM_ReadTaskAndDetailsBytesFloor(benchmark::State &state)
{
    folder();
    for (auto _ : state)
        benchmark::DoNotOptimize(TaskFolder::readBytes(true));
}
BENCHMARK(BM_ReadTaskAndDetailsBytesFloor)->Unit(benchmark::kMillisecond);

void BM_BuildSummaryReport(benchmark::State &state)
{
    folder();
    qsizetype size = 0;
    for (auto _ : state)
        size = SummaryReport::build(testStore()).size();
    state.counters["bytes"] = double(size);
}
BENCHMARK(BM_BuildSummaryReport)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
