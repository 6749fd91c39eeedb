/*
 * Keeps a schedule of due moments in step with the task list and runs one single-shot timer for
 * the earliest. Model signals lead to follow(), forget() or followAll(), which update the schedule
 * and re-arm the timer. When it fires, catchUp() takes what is due, records it in shown_ and
 * announces it. Answers from the notifications clear that record first and then go to TaskChanges
 * or ask for the window.
 */
#include "app/DueReminder.h"

#include "desktop/ClockChanges.h"
#include "desktop/DueNotifications.h"
#include "store/TaskStore.h"
#include "tasklist/TaskChanges.h"
#include "tasklist/TaskListModel.h"
#include "widgets/ErrorBox.h"

#include <QSet>

#include <limits>

namespace {

// A QTimer counts at most this far ahead; a later due is looked at again then.
constexpr qint64 kLongestWaitMs = std::numeric_limits<int>::max();

} // namespace

DueReminder::DueReminder(TaskListModel *tasks, TaskChanges *changes, const TaskStore &store, QObject *parent)
    : QObject(parent), tasks_(tasks), changes_(changes), store_(store), notifications_(new DueNotifications(this)), clock_(new ClockChanges(this))
{
    timer_.setSingleShot(true);
    // A coarse timer may be off by up to 5 percent, which is three minutes on a wait of one hour.
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &DueReminder::catchUp);
    connect(clock_, &ClockChanges::changed, this, [this] {
        // A new zone moves every due's moment.
        runReportingErrors([this] { changes_->followSystemZone(); });
        // Comes after the zone change, and also sets the timer again, since its wait was worked
        // out from the clock as it was before.
        catchUp();
    });
    connect(tasks_, &QAbstractItemModel::modelReset, this, &DueReminder::followAll);
    connect(tasks_, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { follow(first, last); });
    // The signal before the removal is used because forget() reads the keys from the rows, which
    // are gone afterwards.
    connect(tasks_, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &, int first, int last) { forget(first, last); });
    connect(tasks_, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                follow(topLeft.row(), bottomRight.row());
            });
    connect(notifications_, &DueNotifications::openRequested, this, [this](const QString &key, const QByteArray &token) {
        shown_.remove(key);
        runReportingErrors([this, &key] { changes_->markReminded(key); });
        emit showTaskRequested(key, token);
    });
    connect(notifications_, &DueNotifications::dismissed, this, [this](const QString &key) {
        shown_.remove(key);
        runReportingErrors([this, &key] { changes_->markReminded(key); });
    });
    connect(notifications_, &DueNotifications::completeRequested, this, &DueReminder::complete);
    connect(notifications_, &DueNotifications::snoozeRequested, this, &DueReminder::snooze);
    // Unlike opening or dismissing, this does not mark the task as reminded. The token is empty,
    // as no notification was there to supply one.
    connect(notifications_, &DueNotifications::unavailable, this, [this](const QString &key) {
        shown_.remove(key);
        emit showTaskRequested(key, {});
    });
    followAll();
}

void DueReminder::follow(int first, int last)
{
    for (int row = first; row <= last; ++row) {
        const TaskRow &task = tasks_->rows().at(row);
        schedule_.setTask(task.key, task.due, task.completed, task.reminded, task.snoozedUntil);
        const auto shown = shown_.constFind(task.key);
        // A due that was taken away differs from the one shown as well, so its notification is
        // also withdrawn. Other edits, such as a new title, leave it standing.
        if (shown != shown_.cend() && (task.completed || task.due != *shown)) {
            notifications_->withdraw(task.key);
            shown_.erase(shown);
        }
    }
    arm();
}

void DueReminder::forget(int first, int last)
{
    for (int row = first; row <= last; ++row) {
        const QString &key = tasks_->rows().at(row).key;
        schedule_.removeTask(key);
        if (shown_.remove(key))
            notifications_->withdraw(key);
    }
    arm();
}

// After a reload: every task as it is now, with what was announced this run
// kept, so that nothing is said twice.
void DueReminder::followAll()
{
    QSet<QString> keys;
    for (const TaskRow &task : tasks_->rows())
        keys.insert(task.key);
    for (const QString &key : schedule_.keys()) {
        if (!keys.contains(key))
            schedule_.removeTask(key);
    }
    for (auto shown = shown_.begin(); shown != shown_.end();) {
        if (keys.contains(shown.key())) {
            ++shown;
            continue;
        }
        // The key is read through the iterator, so this has to happen before the erase.
        notifications_->withdraw(shown.key());
        shown = shown_.erase(shown);
    }
    // For an empty list this is follow(0, -1): the loop does nothing, but the timer is still
    // re-armed or stopped.
    follow(0, int(tasks_->rows().size()) - 1);
}

void DueReminder::catchUp()
{
    QList<DueNotifications::DueTask> due;
    for (const QString &key : schedule_.takeDue(store_.now())) {
        const int row = tasks_->rowOf(key);
        if (row < 0)
            continue;
        const TaskRow &task = tasks_->rows().at(row);
        due.append({key, task.title, *task.due});
        // Recorded before announce(), so that an answer that came during that call would find the
        // entry to remove.
        shown_.insert(key, *task.due);
        tasks_->announceDueCame(key);
    }
    notifications_->announce(due, store_.now().date());
    arm();
}

void DueReminder::arm()
{
    const std::optional<QDateTime> next = schedule_.next();
    if (!next) {
        timer_.stop();
        return;
    }
    // An overdue moment gives 0, so the timer fires at the next turn of the event loop. The upper
    // bound is about 24.8 days: for a due 30 days ahead, catchUp() runs then and arms the rest.
    const qint64 wait = qBound<qint64>(0, store_.now().msecsTo(*next), kLongestWaitMs);
    timer_.start(int(wait));
}

void DueReminder::complete(const QString &key)
{
    // Removed first, so that follow(), on seeing the task completed, does not withdraw a
    // notification already answered.
    shown_.remove(key);
    changes_->setCompleted(key, true);
}

void DueReminder::snooze(const QString &key)
{
    shown_.remove(key);
    // Counted from the answer, not from the due: a task due at 09:00 and snoozed at 09:07 comes
    // again at 09:17.
    runReportingErrors([this, &key] { changes_->snooze(key, store_.now().addSecs(60 * kSnoozeMinutes)); });
}
