// Tasks with a time in a 10,000-task list, 1,000 of them repeating: re-arming
// the one due timer after one task changed, and completing a repeating task
// (finding its next due, writing it, its row and the timer), beside the
// budget each must stay within, 1% of a full load of the list (budget_us,
// measured in the same run).
#include "BenchSupport.h"

#include "app/DueReminder.h"
#include "store/DueTime.h"
#include "tasklist/TaskListModel.h"
#include "tasklist/TaskChanges.h"

#include <QApplication>
#include <QElapsedTimer>

namespace {

constexpr int kTasks = 10000;

// Half the tasks are due, a minute apart from tomorrow on; every tenth task
// repeats, weekly or on weekdays.
TaskFolder &dueFolder()
{
    static TaskFolder folder(kTasks);
    static const bool dated = [] {
        const QDateTime tomorrow = QDateTime::currentDateTime().addDays(1);
        const QStringList keys = testStore().enumerateTasks();
        for (int i = 0; i < keys.size(); i += 2) {
            TaskRecord task = testStore().readTask(keys.at(i));
            task.due = DueTime::text(tomorrow.addSecs(60 * i));
            if (i % 10 == 0)
                task.repeat = i % 20 == 0 ? QStringLiteral("FREQ=WEEKLY") : QStringLiteral("FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR");
            testStore().writeTask(task, QString::fromUtf8(testStore().readDetails(keys.at(i))));
        }
        return true;
    }();
    Q_UNUSED(dated);
    folder.use();
    return folder;
}

double fullLoadMicroseconds(TaskChanges &changes)
{
    QElapsedTimer timer;
    timer.start();
    changes.load();
    return double(timer.nsecsElapsed()) / 1000.0;
}

void BM_DueRearmAfterOneChange(benchmark::State &state)
{
    dueFolder();
    TaskListModel model(testStore());
    TaskChanges changes(&model, testStore());
    DueReminder reminder(&model, &changes, testStore());
    const double budget = fullLoadMicroseconds(changes) / 100.0;
    // One due task moved by a minute, back and forth, as a file changed elsewhere.
    TaskRow row = model.rows().at(kTasks / 2);
    const QDateTime first = *row.due;
    bool moved = false;
    for (auto _ : state) {
        moved = !moved;
        row.due = moved ? first.addSecs(60) : first;
        model.putRow(row);
    }
    state.counters["budget_us"] = budget;
    state.counters["due_tasks"] = double(kTasks / 2);
}
BENCHMARK(BM_DueRearmAfterOneChange)->Unit(benchmark::kMicrosecond);

// A repeating task completed in the list: its next due found by libical, its
// file written, its row changed and the timer re-armed. The files' own
// writes, synced to the disk as every save is, are counted here.
void BM_CompleteARepeatingTask(benchmark::State &state)
{
    dueFolder();
    TaskListModel model(testStore());
    TaskChanges changes(&model, testStore());
    DueReminder reminder(&model, &changes, testStore());
    const double budget = fullLoadMicroseconds(changes) / 100.0;
    const QString key = model.rows().at(kTasks / 2).key; // a repeating one: every tenth
    for (auto _ : state)
        changes.setCompleted(key, true);
    if (model.rows().at(kTasks / 2).completed)
        state.SkipWithError("the task did not move on");
    state.counters["budget_us"] = budget;
}
BENCHMARK(BM_CompleteARepeatingTask)->Unit(benchmark::kMicrosecond);

} // namespace

TODOLIST_WIDGET_BENCHMARK_MAIN()
