// Two-way sync with a real Radicale on loopback, 10,000 tasks on the server:
// - the first sync into an empty data folder (sync_s), beside its floor
//   (floor_s): the same objects fetched with one calendar-multiget REPORT and
//   their task files written, crash-safe as every save; and the longest time
//   the window's thread was held meanwhile (stall_ms) beside one frame;
// - the same first sync into the program's window, through its list;
// - a sync after one change here, and after one change on the server: its
//   requests beside at most 3, and its time beside 1% of the first sync's,
//   and beside the time the server alone takes to list changes by a token
//   (server_listing_ms), which no sync can go below.
// Requests are counted at a proxy in front of the server, on a thread of
// its own so that it holds up neither side.
#include "DavTestServer.h"
#include "FaultProxy.h"
#include "StallWatchingApplication.h"
#include "StoreSyncedTasks.h"

#include "app/MainWindow.h"
#include "app/SyncedTaskChanges.h"
#include "caldav/DavClient.h"
#include "caldav/SyncEngine.h"
#include "caldav/VtodoText.h"
#include "store/DataFolder.h"
#include "store/Priority.h"
#include "store/TaskStore.h"
#include "store/TextLines.h"
#include "tasklist/TaskChanges.h"
#include "tasklist/TaskListModel.h"
#include "widgets/MessageBox.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr int kTasks = 10000;
constexpr double kFrameMs = 16;
constexpr double kFloorFactor = 1.5;
constexpr double kChangeShare = 0.01;
constexpr int kChangeRequests = 3;

[[noreturn]] void fail(const char *what)
{
    qCritical("bench_sync: %s", what);
    // The server goes with the static objects.
    std::exit(1);
}

void waitFor(DavReply *reply)
{
    if (reply->isFinished())
        return;
    QEventLoop loop;
    QObject::connect(reply, &DavReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
}

// The proxy, on its own thread.
class ProxyThread : public QThread {
public:
    explicit ProxyThread(quint16 upstream) : upstream_(upstream)
    {
        start();
        ready_.acquire();
    }
    ~ProxyThread() override
    {
        quit();
        wait();
    }
    QUrl url(const QString &path) const { return url_.resolved(QUrl(path)); }
    // The requests it has seen.
    qsizetype requests() const
    {
        qsizetype count = 0;
        QMetaObject::invokeMethod(proxy_, [this, &count] { count = proxy_->requests().size(); },
                                  Qt::BlockingQueuedConnection);
        return count;
    }

private:
    void run() override
    {
        FaultProxy proxy(QHostAddress::LocalHost, upstream_);
        proxy_ = &proxy;
        url_ = proxy.url();
        ready_.release();
        exec();
    }

    quint16 upstream_;
    FaultProxy *proxy_ = nullptr;
    QUrl url_;
    QSemaphore ready_;
};

// The server with the task list of 10,000 tasks, uploaded in one PUT as
// Radicale takes a collection.
struct Server {
    Server()
    {
        if (!radicale.start())
            fail(qPrintable(radicale.errorText()));
        path = radicale.homePath() + QUuid::createUuid().toString(QUuid::WithoutBraces) + QLatin1Char('/');
        QByteArray calendar = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//EN\r\n";
        for (int i = 0; i < kTasks; ++i) {
            const QByteArray n = QByteArray::number(i);
            calendar += "BEGIN:VTODO\r\nUID:bench-" + n + "\r\nDTSTAMP:20240315T093000Z\r\nSUMMARY:Task number " + n
                + " with a title of usual length\r\nDESCRIPTION:First line of details\\nSecond line\\nThird line of task "
                + n + "\r\nPRIORITY:" + (i % 3 == 0 ? "1" : "5") + "\r\n"
                + (i % 5 == 0 ? "STATUS:COMPLETED\r\n" : "") + "END:VTODO\r\n";
        }
        calendar += "END:VCALENDAR\r\n";
        DavAccount uploader = account(radicale.url(path));
        // The server reads the whole list before it answers.
        uploader.timeout = std::chrono::minutes(10);
        DavClient client(uploader);
        // Qt sends the credentials only once a server asked for them, and
        // Radicale asks before it reads a body this large: a small request
        // first.
        waitFor(client.get(radicale.url(radicale.principalPath())));
        DavObjectReply *put = client.create(radicale.url(path), calendar);
        waitFor(put);
        if (put->error() != DavReply::Error::None)
            fail(qPrintable(put->errorString()));
        proxy = std::make_unique<ProxyThread>(radicale.port());
    }

    DavAccount account(const QUrl &url) const
    {
        DavAccount account;
        account.url = url;
        account.userName = radicale.userName();
        account.password = radicale.password();
        return account;
    }

    DavTestServer radicale{DavTestServer::Kind::Radicale};
    QString path;
    std::unique_ptr<ProxyThread> proxy;
};

// Made on first use, gone before the application is.
std::unique_ptr<Server> theServer;
Server &server()
{
    if (!theServer)
        theServer = std::make_unique<Server>();
    return *theServer;
}

// A machine with the engine over its data folder.
struct Desk {
    Desk()
        : folder(dir.path()), store(folder), tasks(store),
          engine(server().account(server().proxy->url(server().path)), server().proxy->url(server().path), folder, tasks)
    {
    }
    // Seconds; the engine started the first time.
    double sync()
    {
        QSignalSpy finished(&engine, &SyncEngine::syncFinished);
        QElapsedTimer timer;
        timer.start();
        if (!started)
            engine.start();
        else
            engine.syncNow();
        started = true;
        while (finished.isEmpty())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        if (!finished.first().first().toBool())
            fail(qPrintable(engine.statusText()));
        return seconds;
    }

    QTemporaryDir dir;
    DataFolder folder;
    TaskStore store;
    StoreSyncedTasks tasks;
    SyncEngine engine;
    bool started = false;
};

std::unique_ptr<Desk> theDesk;
Desk &desk()
{
    if (!theDesk)
        theDesk = std::make_unique<Desk>();
    return *theDesk;
}

// What the server alone takes to list the changes since a token, the
// floor below any sync's time.
double tokenListingMs()
{
    DavClient client(server().account(server().radicale.url(server().path)));
    DavListingReply *full = client.syncCollection(server().radicale.url(server().path), QString());
    waitFor(full);
    QElapsedTimer timer;
    timer.start();
    DavListingReply *changes = client.syncCollection(server().radicale.url(server().path), full->syncToken());
    waitFor(changes);
    return double(timer.nsecsElapsed()) / 1e6;
}

double firstSyncSeconds = 0;

// The floor: the objects' addresses listed beforehand, then the objects in
// one REPORT, each read and written as a task file.
double floorSeconds()
{
    DavClient client(server().account(server().proxy->url(server().path)));
    DavListingReply *listing = client.listEtags(server().proxy->url(server().path));
    waitFor(listing);
    QList<QUrl> urls;
    for (const DavObject &object : listing->changed())
        urls.append(object.url);
    if (urls.size() != kTasks)
        fail("the listing is short");
    QTemporaryDir dir;
    const DataFolder folder(dir.path());
    const TaskStore store(folder);
    QElapsedTimer timer;
    timer.start();
    DavMultigetReply *objects = client.multiget(server().proxy->url(server().path), urls);
    waitFor(objects);
    if (objects->objects().size() != kTasks)
        fail("the multiget is short");
    for (const DavObject &object : objects->objects()) {
        const std::optional<VtodoText> text = VtodoText::read(object.data);
        if (!text)
            fail("an object does not read");
        TaskRecord task;
        task.key = store.newKey();
        task.title = text->fields().title;
        task.completed = text->fields().completed;
        task.priority = Priorities::nameOf(text->fields().priority);
        task.uid = text->fields().uid;
        store.writeTask(task, text->fields().details);
    }
    return double(timer.nsecsElapsed()) / 1e9;
}

void reportFirstSync(benchmark::State &state, double seconds, double floor, double stallMs)
{
    state.SetIterationTime(seconds);
    state.counters["sync_s"] = seconds;
    state.counters["floor_s"] = floor;
    state.counters["ratio"] = seconds / floor;
    state.counters["goal_ratio"] = kFloorFactor;
    state.counters["stall_ms"] = stallMs;
    state.counters["goal_ms"] = kFrameMs;
}

void BM_FirstSyncFromServer(benchmark::State &state)
{
    server();
    // What the server caches on the first look at the list, by either
    // report, is not counted.
    floorSeconds();
    tokenListingMs();
    for (auto _ : state) {
        const double floor = floorSeconds();
        StallWatchingApplication::takeLongestMs();
        firstSyncSeconds = desk().sync();
        const double stall = StallWatchingApplication::takeLongestMs();
        if (desk().store.enumerateTasks().size() != kTasks)
            fail("the first sync brought the wrong number of tasks");
        reportFirstSync(state, firstSyncSeconds, floor, stall);
    }
}
BENCHMARK(BM_FirstSyncFromServer)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

// The same first sync into the program's window, whose list takes each task
// as it is written: its time beside the floor, and the longest time the
// window's thread was held.
void BM_FirstSyncIntoTheWindow(benchmark::State &state)
{
    server();
    for (auto _ : state) {
        const double floor = floorSeconds();
        QTemporaryDir dir;
        const DataFolder folder(dir.path());
        MainWindow window(folder);
        window.show();
        SyncedTaskChanges tasks(window.store(), *window.taskChanges());
        SyncEngine engine(server().account(server().proxy->url(server().path)), server().proxy->url(server().path),
                          folder, tasks);
        QSignalSpy finished(&engine, &SyncEngine::syncFinished);
        QElapsedTimer timer;
        timer.start();
        StallWatchingApplication::takeLongestMs();
        engine.start();
        while (finished.isEmpty())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        const double stall = StallWatchingApplication::takeLongestMs();
        if (!finished.first().first().toBool() || window.taskModel()->rowCount() != kTasks)
            fail("the first sync into the window did not bring every task");
        reportFirstSync(state, seconds, floor, stall);
    }
}
BENCHMARK(BM_FirstSyncIntoTheWindow)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

void report(benchmark::State &state, double seconds, qsizetype requests)
{
    state.SetIterationTime(seconds);
    state.counters["sync_ms"] = seconds * 1000;
    state.counters["goal_ms"] = firstSyncSeconds * kChangeShare * 1000;
    state.counters["server_listing_ms"] = tokenListingMs();
    state.counters["requests"] = double(requests);
    state.counters["goal_requests"] = kChangeRequests;
}

void BM_SyncAfterOneChangeHere(benchmark::State &state)
{
    Desk &d = desk();
    int round = 0;
    for (auto _ : state) {
        const QString key = d.store.enumerateTasks().at(kTasks / 2);
        TaskRecord task = d.store.readTask(key);
        task.title = QStringLiteral("Changed here %1").arg(++round);
        d.store.writeTask(task, TextLines::editorTextFromFile(d.store.readDetails(key)));
        const qsizetype before = server().proxy->requests();
        const double seconds = d.sync();
        report(state, seconds, server().proxy->requests() - before);
    }
}
BENCHMARK(BM_SyncAfterOneChangeHere)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_SyncAfterOneChangeOnServer(benchmark::State &state)
{
    Desk &d = desk();
    DavClient client(server().account(server().radicale.url(server().path)));
    int round = 0;
    for (auto _ : state) {
        const QUrl url = server().radicale.url(server().path + QStringLiteral("bench-%1.ics").arg(1000 + round));
        DavObjectReply *got = client.get(url);
        waitFor(got);
        const VtodoText text = *VtodoText::read(got->data());
        TaskFields fields = text.fields();
        fields.title = QStringLiteral("Changed on the server %1").arg(++round);
        DavObjectReply *put = client.update(url, text.withFields(fields, QDateTime::currentDateTimeUtc()).bytes, got->etag());
        waitFor(put);
        if (put->error() != DavReply::Error::None)
            fail(qPrintable(put->errorString()));
        const qsizetype before = server().proxy->requests();
        const double seconds = d.sync();
        report(state, seconds, server().proxy->requests() - before);
    }
}
BENCHMARK(BM_SyncAfterOneChangeOnServer)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    StallWatchingApplication app(argc, argv);
    MessageBox::setAnswerForTesting(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    theDesk.reset();
    theServer.reset();
    return 0;
}
