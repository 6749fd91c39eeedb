#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <set>
#include <utility>

// Which tasks fall due when, and which to announce: a task that is not
// completed is announced when its due time comes, unless the user acted on
// the reminder of that due already (its file says so, see TaskRecord), and
// again when a snooze of it ends, also one kept from an earlier run. Within
// a run each due and each snooze is announced once. Every change costs
// O(log n), so that a list of thousands follows its folder without a scan.
class DueSchedule {
public:
    // What the task is now: its due, whether it is completed, whether the
    // user acted on its due's reminder, and when a snooze ends. A task
    // without a due, or a completed one, is not announced. A due that
    // changed counts as new.
    void setTask(const QString &key, const std::optional<QDateTime> &due, bool completed, bool reminded = false,
                 const std::optional<QDateTime> &snoozedUntil = std::nullopt);
    void removeTask(const QString &key);
    void clear();

    // The tasks whose time came by `now` and that are announced now, in the
    // order of their times; each is taken off the schedule.
    QStringList takeDue(const QDateTime &now);
    // The earliest time still to come, if any.
    std::optional<QDateTime> next() const;

    // Every task it knows.
    QStringList keys() const { return tasks_.keys(); }
    // Whether a task is waiting to be announced (for tests and the benchmark).
    bool isPending(const QString &key) const;

private:
    struct Task {
        std::optional<QDateTime> due;
        bool completed = false;
        bool reminded = false;
        std::optional<QDateTime> snoozedUntil;
        // What this run announced of it already.
        std::optional<QDateTime> announcedDue;
        std::optional<QDateTime> announcedSnooze;
        std::optional<QDateTime> queuedAt; // its place in pending_
    };
    void requeue(const QString &key, Task &task);

    QHash<QString, Task> tasks_;
    std::set<std::pair<QDateTime, QString>> pending_;
};
