// Tasks with a time in a 10,000-task list: re-arming the one due timer after
// one task changed, beside the budget it must stay within, 1% of a full load
// of the list (budget_us, measured in the same run).
#include "BenchSupport.h"

#include "app/DueReminder.h"
#include "store/DueTime.h"
#include "tasklist/TaskListModel.h"
#include "tasklist/TaskChanges.h"

#include <QApplication>
#include <QElapsedTimer>

namespace {

constexpr int kTasks = 10000;

// Half the tasks are due, a minute apart from tomorrow on.
TaskFolder &dueFolder()
{
    static TaskFolder folder(kTasks);
    static const bool dated = [] {
        const QDateTime tomorrow = QDateTime::currentDateTime().addDays(1);
        const QStringList keys = testStore().enumerateTasks();
        for (int i = 0; i < keys.size(); i += 2) {
            TaskRecord task = testStore().readTask(keys.at(i));
            task.due = DueTime::text(tomorrow.addSecs(60 * i));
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

} // namespace

TODOLIST_WIDGET_BENCHMARK_MAIN()
