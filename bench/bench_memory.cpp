// Peak memory of reading one task whose title line is 60 MB, beside the peak
// of loading 10,000 ordinary tasks. Each is measured in a child process of
// its own (its peak resident size less that of an idle child), so that one
// measurement's peak cannot hide another's. The floor is the file's size:
// the file is read whole, and the title is cut before it is decoded.
#include "BenchSupport.h"

#include <QFile>

#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr qint64 kHugeLine = 60 * 1000 * 1000;

// Peak resident kilobytes of a child that runs `work`.
long childPeakKb(const std::function<void()> &work)
{
    const pid_t child = ::fork();
    if (child == 0) {
        work();
        ::_exit(0);
    }
    int status = 0;
    struct rusage usage {};
    ::wait4(child, &status, 0, &usage);
    return usage.ru_maxrss;
}

void reportPeak(benchmark::State &state, const std::function<void()> &work, double floorMb)
{
    long peakKb = 0;
    long idleKb = 0;
    for (auto _ : state) {
        idleKb = childPeakKb([] {});
        peakKb = childPeakKb(work);
    }
    state.counters["peak_MB"] = double(peakKb - idleKb) / 1024.0;
    state.counters["floor_MB"] = floorMb;
}

void BM_PeakReadingA60MBTitleLine(benchmark::State &state)
{
    static QTemporaryDir dir;
    static const TaskStore store{DataFolder(dir.path())};
    static const bool written = [] {
        QDir().mkpath(store.folder().tasksFolder());
        QFile file(store.filePath(QStringLiteral("huge.tsk")));
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write("[Task]\r\nTitle=");
        file.write(QByteArray(kHugeLine, 'x'));
        file.write("\r\nCompleted=1\r\n");
        return true;
    }();
    if (!written)
        state.SkipWithError("could not write the task file");
    reportPeak(state, [] { benchmark::DoNotOptimize(store.readTask(QStringLiteral("huge.tsk"))); },
               double(kHugeLine) / (1024.0 * 1024.0));
}
BENCHMARK(BM_PeakReadingA60MBTitleLine)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PeakLoading10000Tasks(benchmark::State &state)
{
    static TaskFolder tasks(10000);
    tasks.use();
    reportPeak(state,
               [] {
                   QList<TaskRecord> records;
                   for (const QString &key : testStore().enumerateTasks())
                       records.append(testStore().readTask(key));
                   benchmark::DoNotOptimize(records);
               },
               double(TaskFolder::readBytes(false)) / (1024.0 * 1024.0));
}
BENCHMARK(BM_PeakLoading10000Tasks)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
