// Loading and saving the main window's list with 10,000 tasks, beside the
// floor of reading the same files' bytes once.
#include "BenchSupport.h"

#include "tasklist/TaskListModel.h"
#include "tasklist/TaskListSync.h"
#include "app/MainWindow.h"
#include "widgets/MessageBox.h"

#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QApplication>
#include <QTableView>

#include <map>
#include <memory>

namespace {

constexpr int kTasks = 10000;

TaskFolder &folder()
{
    static TaskFolder tasks(kTasks);
    tasks.use();
    return tasks;
}

// Loading titles with accents, as UTF-8 and as files made on Windows hold
// them: the second must stay within 10% of the first.
void loadTaskList(benchmark::State &state, TaskFolder::Titles titles)
{
    static TaskFolder utf8(kTasks, TaskFolder::Titles::Utf8Accents);
    static TaskFolder windows(kTasks, TaskFolder::Titles::Windows1252);
    (titles == TaskFolder::Titles::Windows1252 ? windows : utf8).use();
    MainWindow window(testFolder(), testClock());
    for (auto _ : state)
        window.loadTaskList();
    state.counters["rows"] = double(window.taskModel()->rowCount());
}
BENCHMARK_CAPTURE(loadTaskList, Utf8AccentedTitles, TaskFolder::Titles::Utf8Accents)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(loadTaskList, Windows1252Titles, TaskFolder::Titles::Windows1252)->Unit(benchmark::kMillisecond);

void BM_ReadProfileBytesFloor(benchmark::State &state)
{
    folder();
    for (auto _ : state)
        benchmark::DoNotOptimize(TaskFolder::readBytes(false));
}
BENCHMARK(BM_ReadProfileBytesFloor)->Unit(benchmark::kMillisecond);

void BM_EnumerateAndReadTasks(benchmark::State &state)
{
    folder();
    for (auto _ : state) {
        for (const QString &key : testStore().enumerateTasks())
            benchmark::DoNotOptimize(testStore().readTask(key));
    }
}
BENCHMARK(BM_EnumerateAndReadTasks)->Unit(benchmark::kMillisecond);

void BM_LoadTaskList(benchmark::State &state)
{
    folder();
    MainWindow window(testFolder(), testClock());
    for (auto _ : state)
        window.loadTaskList();
    state.counters["rows"] = double(window.taskModel()->rowCount());
}
BENCHMARK(BM_LoadTaskList)->Unit(benchmark::kMillisecond);

// A folder of each size, made once.
TaskFolder &folderOf(int count)
{
    static std::map<int, std::unique_ptr<TaskFolder>> folders;
    auto &made = folders[count];
    if (!made)
        made = std::make_unique<TaskFolder>(count);
    made->use();
    return *made;
}

// Another program rewrites one task's profile file, outside the timing.
void changeTaskElsewhere(benchmark::State &state, const QString &key)
{
    static int round = 0;
    state.PauseTiming();
    FileIo::writeBytes(testStore().filePath(key),
                       QStringLiteral("[Task]\r\nTitle=Changed %1\r\nPriority=High\r\n").arg(++round).toUtf8());
    state.ResumeTiming();
}

// A full load at 1,000, 10,000 and 50,000 tasks: what one change must not cost.
void BM_FullLoad(benchmark::State &state)
{
    folderOf(int(state.range(0)));
    MainWindow window(testFolder(), testClock());
    for (auto _ : state)
        window.loadTaskList();
    state.counters["rows"] = double(window.taskModel()->rowCount());
}
BENCHMARK(BM_FullLoad)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

// Another program changed one task file, and the folder's notifications
// name it: the refresh reads that file alone and changes its row alone.
// Goal: at most 1% of a full load, the same at every size.
void BM_RefreshAfterOneChange(benchmark::State &state)
{
    const int count = int(state.range(0));
    folderOf(count);
    MainWindow window(testFolder(), testClock());
    const QString key = window.taskModel()->rows().at(count / 2).key;
    for (auto _ : state) {
        changeTaskElsewhere(state, key);
        window.taskSync()->refresh({key});
    }
}
BENCHMARK(BM_RefreshAfterOneChange)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);

// The fallback when the notifications cannot tell what changed (events
// lost, the folder replaced): every file listed and its status compared.
void BM_RescanAfterOneChange(benchmark::State &state)
{
    folderOf(10000);
    MainWindow window(testFolder(), testClock());
    const QString key = window.taskModel()->rows().at(5000).key;
    for (auto _ : state) {
        changeTaskElsewhere(state, key);
        window.taskSync()->rescan();
    }
}
BENCHMARK(BM_RescanAfterOneChange)->Unit(benchmark::kMillisecond);

// One tick: the task's Completed key written crash-safely at once.
void BM_TickWrittenAtOnce(benchmark::State &state)
{
    folder();
    MainWindow window(testFolder(), testClock());
    TaskListModel *model = window.taskModel();
    int row = 0;
    for (auto _ : state) {
        const QModelIndex index = model->index(row, TaskListModel::CompletedColumn);
        model->setData(index, model->rows()[row].completed ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
        row = (row + 1) % model->rowCount();
    }
}
BENCHMARK(BM_TickWrittenAtOnce)->Unit(benchmark::kMillisecond);

// What a screen reader asks when the list has changed and it reads the
// current row: each cell's name and state, through cells made anew. Beside
// the floor of asking the model the same.
void readRowAloud(benchmark::State &state, bool throughAccessibility)
{
    folder();
    MainWindow window(testFolder(), testClock());
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(window.findChild<QTableView *>("taskList"));
    QAccessibleTableInterface *table = list->tableInterface();
    const TaskListModel *model = window.taskModel();
    QAccessibleTableModelChangeEvent reset(list->object(), QAccessibleTableModelChangeEvent::ModelReset);
    int row = 0;
    for (auto _ : state) {
        row = (row + 7919) % kTasks;
        if (throughAccessibility)
            table->modelChange(&reset);
        for (int column = 0; column < model->columnCount(); ++column) {
            if (throughAccessibility) {
                QAccessibleInterface *cell = table->cellAt(row, column);
                benchmark::DoNotOptimize(cell->text(QAccessible::Name));
                benchmark::DoNotOptimize(cell->state());
            } else {
                const QModelIndex index = model->index(row, column);
                benchmark::DoNotOptimize(index.data(Qt::AccessibleTextRole));
                benchmark::DoNotOptimize(index.data());
                benchmark::DoNotOptimize(index.data(Qt::CheckStateRole));
                benchmark::DoNotOptimize(index.flags());
            }
        }
    }
}
BENCHMARK_CAPTURE(readRowAloud, Floor, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(readRowAloud, ThroughAccessibility, true)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MessageBox::setAnswerForTesting(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
