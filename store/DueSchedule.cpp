/*
 * Keeps the tasks by key, and beside them a set of waiting times ordered by time, then key.
 * setTask() stores a task's state and requeues it; takeDue() takes entries off the front and notes
 * what was announced, so the same state set again queues nothing. A task's queuedAt must match its
 * entry in the set, since that time is needed to find the entry again.
 */
#include "store/DueSchedule.h"

void DueSchedule::requeue(const QString &key, Task &task)
{
    if (task.queuedAt)
        pending_.erase({*task.queuedAt, key});
    task.queuedAt.reset();
    if (!task.due || task.completed)
        return;
    // A snooze takes the place of the due, even of one already acted on. Once announced, it still
    // holds the due back while it stays set.
    if (task.snoozedUntil) {
        if (task.announcedSnooze != task.snoozedUntil)
            task.queuedAt = task.snoozedUntil;
    } else if (!task.reminded && task.announcedDue != task.due) {
        task.queuedAt = task.due;
    }
    if (task.queuedAt)
        pending_.insert({*task.queuedAt, key});
}

void DueSchedule::setTask(const QString &key, const std::optional<QDateTime> &due, bool completed, bool reminded,
                          const std::optional<QDateTime> &snoozedUntil)
{
    Task &task = tasks_[key];
    if (task.due != due) {
        // A new due is announced anew.
        task.announcedDue.reset();
        task.announcedSnooze.reset();
    }
    task.due = due;
    task.completed = completed;
    task.reminded = reminded;
    task.snoozedUntil = snoozedUntil;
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
    // Once in UTC: a local time is converted again at every comparison.
    const QDateTime moment = now.toUTC();
    QStringList due;
    while (!pending_.empty() && pending_.begin()->first <= moment) {
        const QString key = pending_.begin()->second;
        pending_.erase(pending_.begin());
        Task &task = tasks_[key];
        task.queuedAt.reset();
        // Both are noted whichever came up: with a due of 10:00 snoozed to 10:15, clearing the
        // snooze afterwards does not announce 10:00 again.
        task.announcedDue = task.due;
        task.announcedSnooze = task.snoozedUntil;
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

bool DueSchedule::isPending(const QString &key) const
{
    const auto found = tasks_.constFind(key);
    return found != tasks_.cend() && found->queuedAt.has_value();
}
