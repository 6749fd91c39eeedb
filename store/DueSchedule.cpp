/*
 * Tracks when each task's reminder is next to be given. Tasks are kept by key, and pending_ holds
 * time and key pairs in time order, so the earliest is at its front. A task's queuedAt mirrors its
 * pair there, and both must change together.
 */
#include "store/DueSchedule.h"

void DueSchedule::requeue(const QString &key, Task &task)
{
    // The pair can be found only by its old time, so it goes before queuedAt is reset.
    if (task.queuedAt)
        pending_.erase({*task.queuedAt, key});
    task.queuedAt.reset();
    if (!task.due || task.completed)
        return;
    // A snooze wins even over a due already announced. Due and announced at 9:00, then snoozed to
    // 9:10, a task is queued for 9:10.
    if (task.snoozedUntil)
        task.queuedAt = task.snoozedUntil;
    else if (task.announced != task.due)
        task.queuedAt = task.due;
    if (task.queuedAt)
        pending_.insert({*task.queuedAt, key});
}

void DueSchedule::setTask(const QString &key, const std::optional<QDateTime> &due, bool completed)
{
    Task &task = tasks_[key];
    if (task.due != due)
        task.snoozedUntil.reset(); // a new due: a snooze of the old one ends
    task.due = due;
    task.completed = completed;
    requeue(key, task);
}

void DueSchedule::removeTask(const QString &key)
{
    const auto found = tasks_.find(key);
    if (found == tasks_.end())
        return;
    if (found->queuedAt)
        pending_.erase({*found->queuedAt, key});
    tasks_.erase(found);
}

void DueSchedule::clear()
{
    tasks_.clear();
    pending_.clear();
}

QStringList DueSchedule::takeDue(const QDateTime &now)
{
    QStringList due;
    while (!pending_.empty() && pending_.begin()->first <= now) {
        const QString key = pending_.begin()->second;
        pending_.erase(pending_.begin());
        Task &task = tasks_[key];
        task.queuedAt.reset();
        task.snoozedUntil.reset();
        // Remembering the due announced keeps a later requeue from giving it again until the due
        // changes.
        task.announced = task.due;
        due.append(key);
    }
    return due;
}

std::optional<QDateTime> DueSchedule::next() const
{
    if (pending_.empty())
        return std::nullopt;
    return pending_.begin()->first;
}

void DueSchedule::snooze(const QString &key, const QDateTime &at)
{
    const auto found = tasks_.find(key);
    if (found == tasks_.end())
        return;
    found->snoozedUntil = at;
    requeue(key, *found);
}

bool DueSchedule::isPending(const QString &key) const
{
    const auto found = tasks_.constFind(key);
    return found != tasks_.cend() && found->queuedAt.has_value();
}
