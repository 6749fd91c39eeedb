// Loading and saving the main window's list with 10,000 tasks, beside the
// floor of reading the same files' bytes once; filtering and sorting it.
#include "BenchSupport.h"

#include "tasklist/TaskListFilter.h"
#include "tasklist/TaskListModel.h"
#include "tasklist/TaskChanges.h"
#include "tasklist/TaskListView.h"
#include "store/TaskFolderCache.h"
#include "app/MainWindow.h"
#include "widgets/MessageBox.h"

#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QApplication>
#include <QCollator>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTableView>

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <numeric>
#include <vector>

#include <malloc.h>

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
        window.taskChanges()->load();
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
        window.taskChanges()->load();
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
        window.taskChanges()->load();
    state.counters["rows"] = double(window.taskModel()->rowCount());
}
BENCHMARK(BM_FullLoad)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

// A start's read of 1,000 and 10,000 tasks: every file opened.
void BM_StartUpRead(benchmark::State &state)
{
    folderOf(int(state.range(0)));
    for (auto _ : state) {
        TaskFolderCache cache(testStore());
        benchmark::DoNotOptimize(cache.reload());
    }
}
BENCHMARK(BM_StartUpRead)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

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
        window.taskChanges()->refresh({key});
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
        window.taskChanges()->rescan();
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

// The changes made in the window with 10,000 tasks: each writes its task's
// files and changes its row alone. Goal: within 1% of a full load of the
// list (full_load_ms, measured in the same run). The files' own writes,
// synced to the disk as every save is, come on top (bench_save).
double fullLoadMs(MainWindow &window)
{
    QElapsedTimer timer;
    timer.start();
    window.taskChanges()->load();
    return double(timer.nsecsElapsed()) / 1e6;
}

void reportAgainstLoad(benchmark::State &state, double fullLoad)
{
    state.counters["full_load_ms"] = fullLoad;
    state.counters["budget_ms"] = fullLoad / 100.0;
}

// OK in the task dialog: a new title and details for one task.
void BM_SaveFromTheDialog(benchmark::State &state)
{
    folder();
    MainWindow window(testFolder(), testClock());
    const double fullLoad = fullLoadMs(window);
    const QString key = window.taskModel()->rows().at(kTasks / 2).key;
    int round = 0;
    for (auto _ : state) {
        TaskRecord task = testStore().readTask(key);
        task.title = QStringLiteral("Edited %1").arg(++round);
        window.taskChanges()->save(task, QStringLiteral("Edited details %1").arg(round));
    }
    reportAgainstLoad(state, fullLoad);
}
BENCHMARK(BM_SaveFromTheDialog)->Unit(benchmark::kMillisecond);

// A delete, each time of another task, as a user deletes; the task's files
// are put back outside the timing.
void BM_Delete(benchmark::State &state)
{
    folder();
    MainWindow window(testFolder(), testClock());
    const double fullLoad = fullLoadMs(window);
    int row = 0;
    for (auto _ : state) {
        state.PauseTiming();
        row = (row + 7) % kTasks;
        const QString key = window.taskModel()->rows().at(row).key;
        const QByteArray profile = FileIo::readBytes(testStore().filePath(key));
        const QByteArray details = FileIo::readBytes(testStore().detailsPath(key));
        state.ResumeTiming();
        window.taskChanges()->remove(key);
        state.PauseTiming();
        FileIo::writeBytes(testStore().filePath(key), profile);
        FileIo::writeBytes(testStore().detailsPath(key), details);
        window.taskChanges()->refresh({key, key + QStringLiteral(".des")});
        if (window.taskModel()->rowOf(key) < 0)
            state.SkipWithError("the task did not come back");
        state.ResumeTiming();
    }
    reportAgainstLoad(state, fullLoad);
}
BENCHMARK(BM_Delete)->Unit(benchmark::kMillisecond);

// View -> Hide Completed Tasks, on and off: the list filtered again.
void BM_HideCompletedToggle(benchmark::State &state)
{
    folder();
    MainWindow window(testFolder(), testClock());
    const double fullLoad = fullLoadMs(window);
    bool hide = false;
    for (auto _ : state) {
        hide = !hide;
        window.shownTasks()->setHideCompleted(hide);
    }
    reportAgainstLoad(state, fullLoad);
}
BENCHMARK(BM_HideCompletedToggle)->Unit(benchmark::kMillisecond);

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

// What the filter field and a click on a column's header cost at 10,000
// tasks, beside the full load above. A keystroke goes to the field and is
// timed until the list's proxy shows the rows that hold the text, over
// titles and details (goal: a frame, 16 ms); a click on a header until the
// proxy shows the new order (goal: 100 ms). Their floors: scanning the same
// folded texts once, and sorting row numbers by the same collation keys.

constexpr double kFrameMs = 16;
constexpr double kSortClickMs = 100;

// The same tasks, every other one due.
TaskFolder &folderWithDues()
{
    static TaskFolder tasks(kTasks);
    static const bool due = [] {
        const QStringList keys = testStore().enumerateTasks();
        for (int i = 0; i < keys.size(); i += 2) {
            QFile file(testStore().filePath(keys.at(i)));
            if (file.open(QIODevice::Append))
                file.write(QStringLiteral("Due=2024-%1-%2 %3:00\r\n")
                               .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                               .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                               .arg(i % 24, 2, 10, QLatin1Char('0'))
                               .toLatin1());
        }
        return true;
    }();
    Q_UNUSED(due);
    tasks.use();
    return tasks;
}

void sendKey(QWidget *to, int key, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(to, &release);
}

void clickHeader(QHeaderView *header, int column)
{
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent click(type, at, header->viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(header->viewport(), &click);
    }
}

// Every task's details read for the filter, as after the first frame.
void readDetailsAhead(MainWindow &window)
{
    QSignalSpy read(window.taskModel(), &TaskListModel::searchTextsRead);
    window.taskModel()->readDetailsAhead();
    read.wait(60000);
}

// Heap bytes in use, as the C library counts them.
double heapKiB()
{
    return double(::mallinfo2().uordblks) / 1024.0;
}

// From the text before to the one after: a character more, or a Backspace.
void filterKeystroke(benchmark::State &state, const QString &before, const QString &after, int sortColumn)
{
    folder();
    MainWindow window(testFolder(), testClock());
    window.show();
    auto *list = window.findChild<TaskListView *>(QStringLiteral("taskList"));
    auto *field = window.findChild<QLineEdit *>(QStringLiteral("filterEdit"));
    list->sortBy(sortColumn, Qt::AscendingOrder);
    // As once the first frame is out.
    readDetailsAhead(window);
    const bool typed = after.size() > before.size();
    for (auto _ : state) {
        state.PauseTiming();
        field->setText(before);
        field->end(false);
        QApplication::processEvents();
        state.ResumeTiming();
        sendKey(field, typed ? Qt::Key_unknown : Qt::Key_Backspace, typed ? after.right(1) : QString());
    }
    if (field->text() != after)
        state.SkipWithError("the keystroke did not reach the field");
    state.counters["shown"] = double(window.shownTasks()->rowCount());
    state.counters["goal_ms"] = kFrameMs;
}
BENCHMARK_CAPTURE(filterKeystroke, FirstCharacter, QString(), QStringLiteral("7"), -1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(filterKeystroke, EveryTaskHoldsIt, QString(), QStringLiteral("t"), -1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(filterKeystroke, NoTaskHoldsIt, QString(), QStringLiteral("x"), -1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(filterKeystroke, Narrows, QStringLiteral("4"), QStringLiteral("42"), -1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(filterKeystroke, Widens, QStringLiteral("42"), QStringLiteral("4"), -1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(filterKeystroke, EmptiedAllBack, QStringLiteral("x"), QString(), -1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(filterKeystroke, TitleSortNarrows, QStringLiteral("4"), QStringLiteral("42"),
                  int(TaskListModel::TitleColumn))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(filterKeystroke, TitleSortWidens, QStringLiteral("42"), QStringLiteral("4"),
                  int(TaskListModel::TitleColumn))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(filterKeystroke, TitleSortEmptiedAllBack, QStringLiteral("x"), QString(),
                  int(TaskListModel::TitleColumn))->Unit(benchmark::kMillisecond);

// The floor of a keystroke: the kept texts of every task scanned once.
void BM_FilterScanFloor(benchmark::State &state)
{
    folder();
    TaskListModel model(testStore());
    TaskChanges changes(&model, testStore());
    changes.load();
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts.append(model.index(row, 0).data(TaskListModel::SearchTextRole).toString());
    const QString text = QStringLiteral("42");
    for (auto _ : state) {
        int held = 0;
        for (const QString &kept : std::as_const(texts))
            held += kept.contains(text);
        benchmark::DoNotOptimize(held);
    }
}
BENCHMARK(BM_FilterScanFloor)->Unit(benchmark::kMillisecond);

// Once a load, after the first frame: every task's details read and kept,
// folded with its title, on a thread of their own. What they take on the
// heap, beside the size of the details files and of the task files.
void BM_FilterReadsTheDetails(benchmark::State &state)
{
    folder();
    MainWindow window(testFolder(), testClock());
    double keptKiB = 0;
    for (auto _ : state) {
        state.PauseTiming();
        window.taskChanges()->load();
        const double before = heapKiB();
        state.ResumeTiming();
        readDetailsAhead(window);
        state.PauseTiming();
        keptKiB = heapKiB() - before;
        state.ResumeTiming();
    }
    const double allKiB = double(TaskFolder::readBytes(true)) / 1024.0;
    const double profilesKiB = double(TaskFolder::readBytes(false)) / 1024.0;
    state.counters["kept_KiB"] = keptKiB;
    state.counters["details_files_KiB"] = allKiB - profilesKiB;
    state.counters["task_files_KiB"] = profilesKiB;
}
BENCHMARK(BM_FilterReadsTheDetails)->Unit(benchmark::kMillisecond);

// The floor of reading the details: their files' bytes read once.
void BM_ReadDetailsBytesFloor(benchmark::State &state)
{
    folder();
    const QStringList keys = testStore().enumerateTasks();
    for (auto _ : state) {
        qint64 total = 0;
        for (const QString &key : keys)
            total += FileIo::tryReadBytes(testStore().detailsPath(key)).value_or(QByteArray()).size();
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_ReadDetailsBytesFloor)->Unit(benchmark::kMillisecond);

// One click on a header, from the key order to the column's order. The
// first click by title after a load makes the titles' collation keys too.
void sortClick(benchmark::State &state, int column, bool afterLoad)
{
    column == TaskListModel::DueColumn ? folderWithDues() : folder();
    MainWindow window(testFolder(), testClock());
    window.show();
    auto *list = window.findChild<TaskListView *>(QStringLiteral("taskList"));
    QHeaderView *header = list->horizontalHeader();
    double keptKiB = 0;
    for (auto _ : state) {
        state.PauseTiming();
        list->sortBy(-1, Qt::AscendingOrder);
        if (afterLoad)
            window.taskChanges()->load();
        QApplication::processEvents();
        const double before = heapKiB();
        state.ResumeTiming();
        clickHeader(header, column);
        state.PauseTiming();
        keptKiB = heapKiB() - before;
        state.ResumeTiming();
    }
    if (header->sortIndicatorSection() != column || window.shownTasks()->sortColumn() != column)
        state.SkipWithError("the click did not sort the list");
    state.counters["rows"] = double(window.shownTasks()->rowCount());
    if (afterLoad)
        state.counters["kept_KiB"] = keptKiB;
    state.counters["goal_ms"] = kSortClickMs;
}
BENCHMARK_CAPTURE(sortClick, Completed, int(TaskListModel::CompletedColumn), false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sortClick, Priority, int(TaskListModel::PriorityColumn), false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sortClick, Title, int(TaskListModel::TitleColumn), false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sortClick, TitleFirstAfterALoad, int(TaskListModel::TitleColumn), true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sortClick, Due, int(TaskListModel::DueColumn), false)->Unit(benchmark::kMillisecond);

// The floor of a click by title: row numbers sorted by the same keys.
void BM_SortFloor(benchmark::State &state)
{
    folder();
    TaskListModel model(testStore());
    TaskChanges changes(&model, testStore());
    changes.load();
    QCollator collator{QLocale()};
    std::vector<QCollatorSortKey> keys;
    for (const TaskRow &row : model.rows())
        keys.push_back(collator.sortKey(row.title));
    std::vector<int> order(keys.size());
    for (auto _ : state) {
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&keys](int a, int b) { return keys[a].compare(keys[b]) < 0; });
        benchmark::DoNotOptimize(order.data());
    }
}
BENCHMARK(BM_SortFloor)->Unit(benchmark::kMillisecond);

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
