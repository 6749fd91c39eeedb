// From a sync tool's last write in the Tasks folder to the list showing it:
// the program's own part of the way from one machine to the other, with a
// real FolderWatcher and TaskChanges following a 10,000-task folder. The
// floor beside each figure (settle_ms) is the time the watcher waits for a
// burst of writes to end; the CPU column is the work done meanwhile.
#include "BenchSupport.h"
#include "FollowedList.h"

#include <QApplication>
#include <QElapsedTimer>

#include <functional>

namespace {

constexpr int kTasks = 10000;

// As Syncthing writes a file: a temporary file beside it, renamed over it.
void writeAsSyncTool(const QString &name, const QByteArray &bytes)
{
    const QString folder = testFolder().tasksFolder() + QLatin1Char('/');
    const QString temporary = folder + QStringLiteral(".syncthing.") + name + QStringLiteral(".tmp");
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::abort();
    file.close();
    if (::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(folder + name).constData()) != 0)
        std::abort();
}

void removeTaskFile(const QString &name)
{
    QFile::remove(testFolder().tasksFolder() + QLatin1Char('/') + name);
}

void runUntil(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

enum class Arrival { NewTask, Tick, DetailsConflictCopy };

// Each round: the tool's writes, then the event loop runs until the list
// shows them; the time from the last write to that is the figure. What is
// undone between rounds is outside the timing.
void syncToolWriteToList(benchmark::State &state, Arrival arrival)
{
    static TaskFolder folder(kTasks);
    folder.use();
    FollowedList list(testStore());
    const TaskListModel &model = list.model;
    const QString existing = model.rows().at(kTasks / 2).key;
    const QByteArray profile = "[Task]\r\nTitle=Arrived\r\nCompleted=0\r\nPriority=High\r\n";
    int round = 0;
    for (auto _ : state) {
        const QString key = QStringLiteral("2030%1.tsk").arg(++round, 13, 10, QLatin1Char('0'));
        QElapsedTimer timer;
        std::function<bool()> shown;
        QString copy;
        if (arrival == Arrival::NewTask) {
            writeAsSyncTool(key, profile);
            writeAsSyncTool(key + QStringLiteral(".des"), "Details\r\nfrom the other machine");
            timer.start();
            shown = [&] { return model.rowOf(key) >= 0; };
        } else if (arrival == Arrival::Tick) {
            const int row = model.rowOf(existing);
            const bool ticked = !model.rows().at(row).completed;
            writeAsSyncTool(existing, ticked ? "[Task]\r\nTitle=Ticked elsewhere\r\nCompleted=1\r\n"
                                             : "[Task]\r\nTitle=Ticked elsewhere\r\nCompleted=0\r\n");
            timer.start();
            shown = [&, row, ticked] { return model.rows().at(row).completed == ticked; };
        } else {
            // A copy of a task's details, as Syncthing names it after a conflict.
            copy = existing + QStringLiteral(".sync-conflict-20240402-%1-ABCDEF2.des").arg(round, 6, 10, QLatin1Char('0'));
            writeAsSyncTool(copy, "Details\r\nas the other machine had them");
            timer.start();
            shown = [&] { return model.rowOf(copy) >= 0; };
        }
        runUntil(shown);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);

        state.PauseTiming();
        if (arrival == Arrival::NewTask) {
            removeTaskFile(key + QStringLiteral(".des"));
            removeTaskFile(key);
            runUntil([&] { return model.rowOf(key) < 0; });
        } else if (arrival == Arrival::DetailsConflictCopy) {
            removeTaskFile(copy);
            runUntil([&] { return model.rowOf(copy) < 0; });
        }
        state.ResumeTiming();
    }
    state.counters["settle_ms"] = FolderWatcher::kSettleMs;
    state.counters["rows"] = double(model.rowCount());
}

} // namespace

BENCHMARK_CAPTURE(syncToolWriteToList, NewTask, Arrival::NewTask)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(syncToolWriteToList, Tick, Arrival::Tick)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(syncToolWriteToList, DetailsConflictCopy, Arrival::DetailsConflictCopy)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

TODOLIST_WIDGET_BENCHMARK_MAIN()
