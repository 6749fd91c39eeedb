// One task saved crash-safely (temporary files synced, a commit record,
// renames, folders synced), beside the same two files written plainly in
// place with no sync at all: the figure is what safety costs.
#include "BenchSupport.h"

#include "store/TextLines.h"

#include <QFile>

namespace {

TaskRecord taskNumber(int round)
{
    return {QStringLiteral("20240315093012045.tsk"), QStringLiteral("Call the printer service %1").arg(round),
            round % 2 == 0, QStringLiteral("High")};
}

QString detailsNumber(int round)
{
    return QStringLiteral("Ask for Monday\nRoom 4\nround %1").arg(round);
}

void BM_SaveTaskCrashSafe(benchmark::State &state)
{
    TaskFolder folder(0);
    int round = 0;
    for (auto _ : state) {
        ++round;
        testStore().writeTask(taskNumber(round), detailsNumber(round));
    }
}
BENCHMARK(BM_SaveTaskCrashSafe)->Unit(benchmark::kMicrosecond);

void BM_SaveTaskWithoutSyncs(benchmark::State &state)
{
    TaskFolder folder(0);
    QDir().mkpath(testFolder().tasksFolder());
    int round = 0;
    for (auto _ : state) {
        const TaskRecord task = taskNumber(++round);
        QFile profile(testStore().filePath(task.key));
        profile.open(QIODevice::WriteOnly | QIODevice::Truncate);
        profile.write(QStringLiteral("[Task]\r\nTitle=%1\r\nCompleted=%2\r\nPriority=%3\r\n")
                          .arg(task.title, task.completed ? QStringLiteral("1") : QStringLiteral("0"), task.priority)
                          .toUtf8());
        QFile details(testStore().detailsPath(task.key));
        details.open(QIODevice::WriteOnly | QIODevice::Truncate);
        details.write(TextLines::fileBytesFromEditor(detailsNumber(round)));
    }
}
BENCHMARK(BM_SaveTaskWithoutSyncs)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
