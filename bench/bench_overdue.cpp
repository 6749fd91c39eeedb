// 10,000 tasks, all of them overdue, beside the same tasks without a due:
// from making the window to its first frame, plus the longest time its
// thread is held at a time in the seconds after, as the overdue tasks are
// announced and marked. The goal: at most 1.2 times the tasks without a due,
// measured turn by turn in the same run.
#include "BenchSupport.h"
#include "StallWatchingApplication.h"

#include "app/MainWindow.h"
#include "store/DueTime.h"
#include "widgets/MessageBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

constexpr int kTasks = 10000;
constexpr int kWatchMs = 3000;
constexpr double kGoal = 1.2;

// The same tasks, with a due long past or without one.
TaskFolder &folder(bool overdue)
{
    static std::unique_ptr<TaskFolder> plain;
    static std::unique_ptr<TaskFolder> late;
    std::unique_ptr<TaskFolder> &made = overdue ? late : plain;
    if (!made) {
        made = std::make_unique<TaskFolder>(kTasks);
        if (overdue) {
            const QString due = DueTime::text(QDateTime::currentDateTime().addDays(-7));
            for (const QString &key : made->store().enumerateTasks()) {
                QFile file(made->store().filePath(key));
                if (file.open(QIODevice::Append))
                    file.write("Due=" + due.toUtf8() + "\r\n");
            }
        }
    }
    made->use();
    return *made;
}

// When the list's first frame was drawn, on the clock given.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(const QElapsedTimer &clock) : clock_(clock) {}
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && paintedNs < 0)
            paintedNs = clock_.nsecsElapsed();
        return false;
    }
    qint64 paintedNs = -1;

private:
    const QElapsedTimer &clock_;
};

// Milliseconds to the first frame, plus the longest stall after it.
double startAndWatch()
{
    QElapsedTimer clock;
    clock.start();
    MainWindow window(testFolder(), testClock());
    FirstPaint paint(clock);
    window.findChild<QTableView *>(QStringLiteral("taskList"))->viewport()->installEventFilter(&paint);
    // The longest time the thread was held at a time once the first frame
    // was out; what the event that drew it did after drawing counts.
    QEventLoop loop;
    window.show();
    while (paint.paintedNs < 0)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    const double tookAfterFrameMs = double(clock.nsecsElapsed() - paint.paintedNs) / 1e6;
    StallWatchingApplication::takeLongestMs();
    QTimer::singleShot(kWatchMs, &loop, &QEventLoop::quit);
    loop.exec();
    const double longestMs = std::max(tookAfterFrameMs, StallWatchingApplication::takeLongestMs());
    const double firstFrameMs = double(paint.paintedNs) / 1e6;
    if (qEnvironmentVariableIsSet("BENCH_VERBOSE"))
        qInfo("first frame %.1f ms, longest stall after it %.1f ms", firstFrameMs, longestMs);
    return firstFrameMs + longestMs;
}

void BM_AllOverdueBesideNoDue(benchmark::State &state)
{
    double plainMs = 0;
    double overdueMs = 0;
    double worstRatio = 0;
    for (auto _ : state) {
        folder(false);
        const double plain = startAndWatch();
        folder(true);
        const double overdue = startAndWatch();
        plainMs += plain;
        overdueMs += overdue;
        worstRatio = std::max(worstRatio, overdue / plain);
        state.SetIterationTime(overdue / 1000.0);
    }
    state.counters["no_due_ms"] = plainMs / double(state.iterations());
    state.counters["all_overdue_ms"] = overdueMs / double(state.iterations());
    state.counters["ratio"] = overdueMs / plainMs;
    state.counters["worst_ratio"] = worstRatio;
    state.counters["goal_ratio"] = kGoal;
}
BENCHMARK(BM_AllOverdueBesideNoDue)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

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
