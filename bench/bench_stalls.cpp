// The window with 100,000 tasks, a quarter of them due and half of those
// overdue: the longest time its thread is held at a time (stall_ms) by a
// filter keystroke (the first one included), a tick, a save from the task
// dialog and a change another program makes, beside the goal of one frame
// (16 ms); and how long a click on a header takes to sort, beside its goal
// of 100 ms. The first load is not counted.
#include "BenchSupport.h"
#include "StallWatchingApplication.h"

#include "app/MainWindow.h"
#include "store/DueTime.h"
#include "tasklist/TaskChanges.h"
#include "tasklist/TaskFilterBar.h"
#include "tasklist/TaskListFilter.h"
#include "tasklist/TaskListModel.h"
#include "tasklist/TaskListView.h"
#include "widgets/MessageBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>

#include <memory>
#include <thread>

namespace {

constexpr int kTasks = 100000;
constexpr double kFrameMs = 16;
constexpr double kSortMs = 100;
// How long the window is watched after an action for what it set going.
constexpr int kSettleMs = 600;

TaskFolder &folder()
{
    static TaskFolder tasks(kTasks);
    static const bool dated = [] {
        const QDateTime now = QDateTime::currentDateTime();
        const QStringList keys = testStore().enumerateTasks();
        for (int i = 0; i < keys.size(); i += 4) {
            QFile file(testStore().filePath(keys.at(i)));
            if (file.open(QIODevice::Append))
                file.write("Due=" + DueTime::text(now.addSecs(60 * (i - kTasks / 2))).toUtf8() + "\r\n");
        }
        return true;
    }();
    Q_UNUSED(dated);
    tasks.use();
    return tasks;
}

// The longest time the window's thread is held at a time by an action and
// what it sets going (StallWatchingApplication).
class StallMeter {
public:
    // Runs the action as the event loop would, then lets the window go on
    // for a while; the longest stall meanwhile, in milliseconds.
    double measure(const std::function<void()> &action, int settleMs = kSettleMs)
    {
        QEventLoop loop;
        StallWatchingApplication::takeLongestMs();
        QTimer::singleShot(0, &loop, action);
        QTimer::singleShot(settleMs, &loop, &QEventLoop::quit);
        loop.exec();
        return StallWatchingApplication::takeLongestMs();
    }
};

struct Window {
    Window() : window(testFolder(), testClock())
    {
        window.resize(800, 600);
        window.show();
        // What the first frame set going settles before anything is counted.
        QElapsedTimer settling;
        settling.start();
        while (settling.elapsed() < 3000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        list = window.findChild<TaskListView *>(QStringLiteral("taskList"));
        field = window.findChild<TaskFilterBar *>()->field();
    }

    MainWindow window;
    TaskListView *list = nullptr;
    QLineEdit *field = nullptr;
    StallMeter meter;
};

Window &window()
{
    folder();
    static std::unique_ptr<Window> made;
    if (!made)
        made = std::make_unique<Window>();
    return *made;
}

// Each turn's stall as its time; the worst of the turns beside the goal.
void report(benchmark::State &state, double stallMs, double goalMs)
{
    state.SetIterationTime(stallMs / 1000.0);
    const auto worst = state.counters.find("stall_ms");
    state.counters["stall_ms"] = worst == state.counters.end() ? stallMs : std::max(double(worst->second), stallMs);
    state.counters["goal_ms"] = goalMs;
}

void typeKey(QLineEdit *field, Qt::Key key, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(field, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(field, &release);
}

// The first focus of the filter field and its first keystroke, then the
// keystrokes that narrow, widen and empty it.
void BM_FilterFirstKeystroke(benchmark::State &state)
{
    Window &w = window();
    for (auto _ : state) {
        const double focus = w.meter.measure([&w] { w.field->setFocus(Qt::ShortcutFocusReason); });
        const double key = w.meter.measure([&w] { typeKey(w.field, Qt::Key_4, QStringLiteral("4")); });
        report(state, std::max(focus, key), kFrameMs);
        w.meter.measure([&w] { w.field->clear(); });
        state.counters["shown"] = double(w.window.shownTasks()->rowCount());
    }
}
BENCHMARK(BM_FilterFirstKeystroke)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void filterKeystroke(benchmark::State &state, const QString &before, Qt::Key key, const QString &typed,
                     int sortColumn = -1)
{
    Window &w = window();
    w.meter.measure([&w, sortColumn] { w.list->sortBy(sortColumn, Qt::AscendingOrder); });
    for (auto _ : state) {
        w.meter.measure([&w, &before] { w.field->setText(before); });
        report(state, w.meter.measure([&w, key, &typed] { typeKey(w.field, key, typed); }), kFrameMs);
        state.counters["shown"] = double(w.window.shownTasks()->rowCount());
    }
    w.meter.measure([&w] {
        w.field->clear();
        w.list->sortBy(-1, Qt::AscendingOrder);
    });
}
BENCHMARK_CAPTURE(filterKeystroke, Narrows, QStringLiteral("4"), Qt::Key_2, QStringLiteral("2"))
    ->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(filterKeystroke, Widens, QStringLiteral("42"), Qt::Key_Backspace, QString())
    ->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(filterKeystroke, EmptiedAllBack, QStringLiteral("x"), Qt::Key_Backspace, QString())
    ->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(filterKeystroke, EveryTaskHoldsIt, QString(), Qt::Key_T, QStringLiteral("t"))
    ->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(filterKeystroke, TitleSortNarrows, QStringLiteral("4"), Qt::Key_2, QStringLiteral("2"),
                  int(TaskListModel::TitleColumn))
    ->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(filterKeystroke, TitleSortWidens, QStringLiteral("42"), Qt::Key_Backspace, QString(),
                  int(TaskListModel::TitleColumn))
    ->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(filterKeystroke, DueSortEmptiedAllBack, QStringLiteral("x"), Qt::Key_Backspace, QString(),
                  int(TaskListModel::DueColumn))
    ->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// A tick in the key order, and sorted by Completed, where the row keeps its
// place until sorted again.
void tick(benchmark::State &state, int sortColumn)
{
    Window &w = window();
    QAbstractItemModel *shown = w.window.shownTasks();
    w.meter.measure([&w, sortColumn] { w.list->sortBy(sortColumn, Qt::AscendingOrder); });
    int row = 1;
    for (auto _ : state) {
        row = (row + 7919) % shown->rowCount();
        report(state, w.meter.measure([shown, row] { TaskListModel::toggleCompleted(shown, row); }), kFrameMs);
    }
    w.meter.measure([&w] { w.list->sortBy(-1, Qt::AscendingOrder); });
}
BENCHMARK_CAPTURE(tick, KeyOrder, -1)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(tick, SortedByCompleted, int(TaskListModel::CompletedColumn))
    ->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(tick, SortedByDue, int(TaskListModel::DueColumn))
    ->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// What the task dialog hands over on OK: a new title for one task.
void BM_SaveFromTheDialog(benchmark::State &state)
{
    Window &w = window();
    int round = 0;
    for (auto _ : state) {
        TaskRecord task = testStore().readTask(w.window.taskModel()->rows().at(kTasks / 2).key);
        task.title = QStringLiteral("Edited %1").arg(++round);
        const QString details = QStringLiteral("Edited details");
        report(state, w.meter.measure([&w, &task, &details] { w.window.taskChanges()->save(task, details); }),
               kFrameMs);
    }
}
BENCHMARK(BM_SaveFromTheDialog)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// Another program rewrites a task file; the window follows once the
// folder's notification has settled.
void BM_ChangeFromOutside(benchmark::State &state)
{
    Window &w = window();
    int round = 0;
    for (auto _ : state) {
        const QString key = w.window.taskModel()->rows().at((++round * 7919) % kTasks).key;
        const QString path = testStore().filePath(key);
        const QByteArray bytes = QStringLiteral("[Task]\r\nTitle=Changed elsewhere %1\r\nPriority=High\r\n")
                                     .arg(round).toUtf8();
        const double stall = w.meter.measure([&path, &bytes] {
            std::thread([path, bytes] { FileIo::writeBytes(path, bytes); }).join();
        });
        report(state, stall, kFrameMs);
        if (!w.window.taskModel()->rows().at(w.window.taskModel()->rowOf(key)).title.startsWith(
                QStringLiteral("Changed elsewhere")))
            state.SkipWithError("the change did not reach the list");
    }
}
BENCHMARK(BM_ChangeFromOutside)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void clickHeader(QHeaderView *header, int column)
{
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, header->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(header->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, header->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(header->viewport(), &release);
}

// A click on a header, from the key order to the column's order.
void sortClick(benchmark::State &state, int column)
{
    Window &w = window();
    QHeaderView *header = w.list->horizontalHeader();
    for (auto _ : state) {
        w.meter.measure([&w] { w.list->sortBy(-1, Qt::AscendingOrder); });
        report(state, w.meter.measure([header, column] { clickHeader(header, column); }), kSortMs);
    }
    if (header->sortIndicatorSection() != column)
        state.SkipWithError("the click did not sort the list");
    w.meter.measure([&w] { w.list->sortBy(-1, Qt::AscendingOrder); });
}
BENCHMARK_CAPTURE(sortClick, Completed, int(TaskListModel::CompletedColumn))
    ->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sortClick, Priority, int(TaskListModel::PriorityColumn))
    ->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sortClick, Title, int(TaskListModel::TitleColumn))->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sortClick, Due, int(TaskListModel::DueColumn))->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    StallWatchingApplication app(argc, argv);
    MessageBox::setAnswerForTesting(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
