/*
 * Schedules the syncs on the owner's thread and leaves the rest to a SyncWorker on thread_.
 * Timers, calls and network news lead to begin(), which posts a run to the worker; its writes
 * arrive at applyWrites(), their results go back through writesApplied(), and finish() closes the
 * run and decides what follows. Calls to the worker are posted with invokeMethod, so they run on
 * its thread in the order they were made. running_ allows one sync at a time, and again_ remembers
 * that another was asked for meanwhile.
 */
#include "caldav/SyncEngine.h"

#include "caldav/DavLog.h"
#include "caldav/SyncState.h"
#include "caldav/SyncWorker.h"
#include "caldav/SyncedTasks.h"
#include "store/AppError.h"

#include <QLocale>
#include <QNetworkInformation>
#include <QThread>

#include <algorithm>

namespace {

// How long one slice of writes to the tasks here may go on: each write is
// a few milliseconds, so that a slice stays well within a frame.
constexpr qint64 kSliceNs = 5'000'000;

} // namespace

SyncEngine::SyncEngine(DavAccount account, QUrl taskList, const DataFolder &folder, SyncedTasks &tasks,
                       QObject *parent)
    : QObject(parent), tasks_(tasks), thread_(new QThread(this)),
      worker_(new SyncWorker(this, std::move(account), std::move(taskList), SyncState::folderOf(folder), tasks)),
      clock_([] { return QDateTime::currentDateTime(); })
{
    thread_->setObjectName(QStringLiteral("sync"));
    worker_->moveToThread(thread_);
    // The worker and its client go on their own thread as it ends.
    connect(thread_, &QThread::finished, worker_, &QObject::deleteLater);

    afterChange_.setSingleShot(true);
    afterChange_.setInterval(kAfterChange);
    connect(&afterChange_, &QTimer::timeout, this, [this] {
        // A server that failed is asked again when its wait is over.
        if (!retry_.isActive() && !waitForCredentials_)
            begin();
    });
    periodic_.setInterval(kPeriod);
    connect(&periodic_, &QTimer::timeout, this, [this] {
        if (!retry_.isActive() && !waitForCredentials_)
            begin();
    });
    retry_.setSingleShot(true);
    // Never sooner than a busy server asked: a coarse timer may come 5% early.
    retry_.setTimerType(Qt::PreciseTimer);
    connect(&retry_, &QTimer::timeout, this, &SyncEngine::begin);
    slice_.setSingleShot(true);
    // Zero fires once the event loop has dealt with what is pending, so other events get their
    // turn between slices.
    slice_.setInterval(0);
    connect(&slice_, &QTimer::timeout, this, &SyncEngine::applySlice);
}

SyncEngine::~SyncEngine()
{
    // The worker is deleted through the thread's finished signal, so a thread that never ran is
    // started just to end; otherwise an engine destroyed before start() would leak its worker.
    if (!thread_->isRunning())
        thread_->start();
    thread_->quit();
    // A QThread must not be destroyed while it still runs.
    thread_->wait();
}

void SyncEngine::start()
{
    if (started_)
        return;
    started_ = true;
    thread_->start();
    SyncWorker *worker = worker_;
    // Posted before begin() posts run(), so setUp() comes first on the worker's thread.
    QMetaObject::invokeMethod(worker, [worker] { worker->setUp(); });
    periodic_.start();
    // Where the system can tell, a network that comes back is a reason to
    // sync; without that, the retries and the period do it.
    if (QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        connect(QNetworkInformation::instance(), &QNetworkInformation::reachabilityChanged, this,
                &SyncEngine::networkReachabilityChanged);
    }
    begin();
}

// Lifts both reasons to wait, the retry timer and the refused password. backoff_ is kept, so if
// this sync fails too, the waits go on growing from where they were.
void SyncEngine::syncNow()
{
    waitForCredentials_ = false;
    retry_.stop();
    begin();
}

void SyncEngine::taskChangedHere()
{
    // Not restarted by each change, so that steady typing cannot hold it off.
    if (!afterChange_.isActive())
        afterChange_.start();
}

void SyncEngine::setAccount(const DavAccount &account)
{
    SyncWorker *worker = worker_;
    // Posted ahead of any run that syncNow() starts, so that run already has the new account.
    QMetaObject::invokeMethod(worker, [worker, account] { worker->setAccount(account); });
    syncNow();
}

void SyncEngine::confirmDeletions(bool deleteHere)
{
    if (askedDeletions_.isEmpty())
        return;
    // The answer travels with the exact set it was given for. It outlasts offline and failed
    // syncs; finish() drops it after one that went through or that ended with a question.
    deletionAnswer_ = std::pair(askedDeletions_, deleteHere);
    askedDeletions_.clear();
    syncNow();
}

void SyncEngine::setClockForTesting(std::function<QDateTime()> clock)
{
    clock_ = clock;
    SyncWorker *worker = worker_;
    QMetaObject::invokeMethod(worker, [worker, clock] { worker->setClock(clock); });
}

void SyncEngine::networkReachabilityChanged()
{
    if (QNetworkInformation::instance()->reachability() != QNetworkInformation::Reachability::Online)
        return;
    // Cuts the wait after a failure short, except for a refused password, which a working network
    // does not cure.
    if (state_ == State::Offline || state_ == State::Failed) {
        retry_.stop();
        if (!waitForCredentials_)
            begin();
    }
}

void SyncEngine::begin()
{
    if (!started_)
        return;
    // A request during a run is only noted: however many arrive, they lead to one more sync.
    if (running_) {
        again_ = true;
        return;
    }
    running_ = true;
    again_ = false;
    afterChange_.stop();
    SyncRequest request;
    request.deletionAnswer = deletionAnswer_;
    // Emits stateChanged(), so it comes after the flags: a slot that calls syncNow() finds
    // running_ true and only sets again_.
    setState(State::Syncing);
    SyncWorker *worker = worker_;
    QMetaObject::invokeMethod(worker, [worker, request] { worker->run(request); });
}

void SyncEngine::noteWaiting(int waiting)
{
    if (waiting_ == waiting)
        return;
    waiting_ = waiting;
    // Emitted though state_ is the same, because statusText() shows the number while offline.
    Q_EMIT stateChanged();
}

// Starts a new batch and runs its first slice at once. An empty list goes straight on to
// writesApplied() with no results.
void SyncEngine::applyWrites(QList<LocalWrite> writes)
{
    writes_ = std::move(writes);
    results_.clear();
    failedGroups_.clear();
    applySlice();
}

void SyncEngine::applySlice()
{
    QElapsedTimer slice;
    slice.start();
    // results_ doubles as the position: it gets one entry for each write, in the same order, so
    // its size is the index of the next. The time is looked at between writes, not during one: if
    // each takes 2 ms, those beginning at 0, 2 and 4 ms run and the slice ends at about 6 ms.
    while (results_.size() < writes_.size() && slice.nsecsElapsed() < kSliceNs) {
        const LocalWrite &write = writes_[results_.size()];
        LocalWriteResult result;
        if (failedGroups_.contains(write.group)) {
            // The result keeps its default outcome, Skipped.
            results_.append(result);
            continue;
        }
        // A task the user changed while the sync ran keeps the change; the
        // next sync merges it.
        const QString key = write.expected ? write.expected->record.key : QString();
        // Compared right before the write and on the same thread, so no other code of this thread
        // can change the task in between.
        if (!tasks_.mayWrite() || (write.expected && tasks_.read(key) != write.expected)) {
            result.outcome = LocalWriteResult::Outcome::ChangedMeanwhile;
        } else {
            try {
                switch (write.kind) {
                case LocalWrite::Kind::Save:
                    result.key = tasks_.save(write.task.record, write.task.details);
                    // Read before anything else on this thread can change it.
                    result.written = tasks_.read(result.key);
                    break;
                case LocalWrite::Kind::Remove:
                    // The key comes from expected, so a Remove needs that field set.
                    tasks_.remove(key);
                    break;
                case LocalWrite::Kind::ConflictCopy:
                    tasks_.keepConflictCopy(write.task.record, write.task.details);
                    break;
                }
                result.outcome = LocalWriteResult::Outcome::Done;
            } catch (const AppError &error) {
                qCWarning(syncLog).noquote() << "A change from the server could not be written:" << error.message();
                result.outcome = LocalWriteResult::Outcome::Failed;
                result.error = error.message();
            }
        }
        // If a ConflictCopy in group 3 does not succeed, a Save after it in group 3 is skipped,
        // while group 4 goes on.
        if (result.outcome != LocalWriteResult::Outcome::Done)
            failedGroups_.insert(write.group);
        results_.append(result);
    }
    if (results_.size() < writes_.size()) {
        slice_.start();
        return;
    }
    writes_.clear();
    SyncWorker *worker = worker_;
    // The worker gets all results together, once the last write has been dealt with; the exchange
    // leaves results_ empty.
    QMetaObject::invokeMethod(worker, [worker, results = std::exchange(results_, {})] {
        worker->writesApplied(results);
    });
}

void SyncEngine::finish(const SyncOutcome &outcome)
{
    running_ = false;
    waiting_ = outcome.waiting;
    lastError_ = outcome.error;
    switch (outcome.end) {
    case SyncOutcome::End::Synced:
        // Only a sync that went through starts the waits afresh.
        backoff_ = std::chrono::seconds(0);
        deletionAnswer_.reset();
        lastSynced_ = QDateTime::currentDateTime();
        failure_.clear();
        setState(State::Synced);
        break;
    case SyncOutcome::End::AwaitingAnswer:
        deletionAnswer_.reset();
        setState(State::AwaitingAnswer);
        // Asked once for the same tasks, however often the sync comes back to them.
        if (outcome.deletions != askedDeletions_) {
            askedDeletions_ = outcome.deletions;
            Q_EMIT deletionsNeedConfirmation(int(outcome.deletions.size()), outcome.tasksHere);
        }
        break;
    case SyncOutcome::End::Offline:
    case SyncOutcome::End::Failed:
        // Set before setState(), whose signal may make a listener read statusText() at once.
        failure_ = outcome.failure;
        setState(outcome.end == SyncOutcome::End::Offline ? State::Offline : State::Failed);
        scheduleRetry(outcome);
        break;
    }
    Q_EMIT stateChanged();
    Q_EMIT syncFinished(outcome.end == SyncOutcome::End::Synced);
    // A request made during the run gets its sync now, unless a wait is on. If a slot called above
    // has already begun one, again_ is false by now and no second one is asked for.
    if (again_ && !waitForCredentials_ && !retry_.isActive())
        begin();
}

void SyncEngine::scheduleRetry(const SyncOutcome &outcome)
{
    if (outcome.error == DavReply::Error::Authentication) {
        // Asking again with the same password only fails again.
        waitForCredentials_ = true;
        return;
    }
    // Failures in a row wait 2, 4, 8, 16, 32 and then 60 seconds each time.
    backoff_ = backoff_.count() == 0 ? kFirstRetry : std::min(backoff_ * 2, kLongestRetry);
    std::chrono::seconds wait = backoff_;
    // The server's wait replaces this one, shorter or longer: 120 gives two minutes although the
    // backoff stops at 60 seconds. backoff_ has still grown for the next failure.
    if (outcome.retryAfter)
        wait = std::min(*outcome.retryAfter, std::chrono::seconds(300));
    retry_.start(wait);
}

void SyncEngine::setState(State state)
{
    if (state_ == state)
        return;
    state_ = state;
    Q_EMIT stateChanged();
}

QString SyncEngine::statusText() const
{
    switch (state_) {
    case State::NotSynced:
        return tr("Not synced yet");
    case State::Syncing:
        return tr("Syncing…");
    case State::Synced:
        return tr("Synced at %1").arg(QLocale().toString(lastSynced_.time(), QLocale::ShortFormat));
    case State::Offline:
        if (waiting_ == 0)
            return tr("Offline");
        // %n becomes waiting_ and lets a translation choose its plural form.
        return tr("Offline: %n changes wait", nullptr, waiting_);
    case State::Failed:
        return tr("Sync failed: %1").arg(failure_);
    case State::AwaitingAnswer:
        return tr("Sync waits for your answer");
    }
    return {};
}

// "Milk.TSK" gives "Milk_conflict-", the time and ".tsk": the ending is matched in any case but
// written in lower case. A key without it is used whole.
QString SyncEngine::conflictKey(const QString &key, const QDateTime &when)
{
    const QString stem = key.endsWith(QLatin1String(".tsk"), Qt::CaseInsensitive) ? key.chopped(4) : key;
    return stem + QLatin1String("_conflict-") + when.toString(QStringLiteral("yyyyMMdd-HHmmss"))
        + QLatin1String(".tsk");
}
